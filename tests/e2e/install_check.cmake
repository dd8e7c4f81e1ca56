# Installs the build tree BUILD_DIR into the scratch prefix PREFIX and checks that every program,
# its manual page (with the version) and the shell completions are there. Run by CTest as cmake -P.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/vesk-edit bin/vesk-make-sample bin/vesk-table share/man/man1/vesk-edit.1
             share/man/man1/vesk-make-sample.1 share/man/man1/vesk-table.1
             share/bash-completion/completions/vesk-table share/bash-completion/completions/vesk-edit
             share/bash-completion/completions/vesk-make-sample share/zsh/vendor-completions/_vesk
             share/fish/vendor_completions.d/vesk-table.fish)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed pages carry the build's version.
file(STRINGS "${PREFIX}/share/man/man1/vesk-table.1" title LIMIT_COUNT 1)
if(NOT title MATCHES "vesk-table [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "the installed page has no version: ${title}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
