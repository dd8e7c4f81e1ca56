# The editor on Linux desktops: its menu entry (Terminal=true: the desktop opens a terminal for
# it), its icon in the hicolor theme (the SVG and the PNG sizes of tools/dist/icons/) and its
# AppStream metadata, installed with the programs (make install, the .deb, the Linux archive).
set(VESK_APP_ID org.example.vesk_edit)
set(desktop ${CMAKE_SOURCE_DIR}/tools/dist/desktop)
set(icons ${CMAKE_SOURCE_DIR}/tools/dist/icons)
configure_file(${desktop}/${VESK_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${VESK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop}/${VESK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/${VESK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${icons}/vesk-edit.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${VESK_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${icons}/vesk-edit-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${VESK_APP_ID}.png)
endforeach()
