# The layers, checked on the sources (cmake -DSOURCE_DIR=... -P layers_check.cmake): each folder
# includes only its own headers and those of the folders below it, and no system header for file
# or path calls outside platform/ and the consoles (terminal/). Tests, fuzz targets and their
# helpers may also use testing/, and system headers as they need.

# Lowest first.
set(layers pc platform terminal screen effects boxes fields data app tools web)
set(file_headers fcntl.h sys/stat.h unistd.h windows.h io.h fstream filesystem dirent.h sys/types.h)

set(problems "")
list(LENGTH layers layer_count)
math(EXPR last "${layer_count} - 1")
foreach(rank RANGE ${last})
  list(GET layers ${rank} folder)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source ${sources})
    string(REGEX MATCH "(_test|_test_util|_fuzz|_fuzz_support|_test_support)\\.(cpp|h)$" is_test ${source})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include [<\"]")
    foreach(line ${includes})
      if(line MATCHES "^#include \"([a-z_]+)/")
        set(used ${CMAKE_MATCH_1})
        list(FIND layers ${used} used_rank)
        if(used STREQUAL "testing" AND is_test)
          continue()
        endif()
        if(used_rank EQUAL -1 OR used_rank GREATER rank)
          string(APPEND problems "${source}: ${line} (a folder above ${folder}/)\n")
        endif()
      elseif(NOT is_test AND line MATCHES "^#include <([a-z/_.]+)>")
        list(FIND file_headers ${CMAKE_MATCH_1} header)
        if(header GREATER -1 AND NOT folder STREQUAL "platform" AND NOT folder STREQUAL "terminal")
          string(APPEND problems "${source}: ${line} (file calls belong in platform/)\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes against the layers:\n${problems}")
endif()
