# Installs the build tree BUILD_DIR into the scratch prefix PREFIX and checks that every program
# and its manual page are there. Run by CTest as cmake -P.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/vesk-edit bin/vesk-make-sample bin/vesk-table share/man/man1/vesk-edit.1
             share/man/man1/vesk-make-sample.1 share/man/man1/vesk-table.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
