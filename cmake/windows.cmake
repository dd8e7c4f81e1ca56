# The Windows build (cmake/mingw-w64.cmake): what differs from the POSIX one.
#
# - GoogleTest builds from its sources (Debian's googletest, /usr/src/googletest), since no
#   Windows build of it is packaged.
# - The tests run under the cross-compiling emulator (Wine through wine-run.sh, with its prefix
#   in this build folder), one CTest test per test program.
# - Sources and tests named *_posix.cpp and *_posix_test.cpp stay out (the POSIX build leaves
#   out *_windows.cpp): among those tests, the ones that need children under another user or
#   killed part way, file modes, FIFOs, file-size limits, a pseudo-terminal or libvterm.

set(VESK_WINDOWS ON)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wine-prefix)
endif()

# The header-only libraries of the table tool, from the host's packages (nlohmann-json3-dev,
# libcli11-dev): their headers alone, without the rest of the host's /usr/include, behind a
# package configuration of our own that find_package takes.
set(VESK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(entry "nlohmann_json|nlohmann|nlohmann_json::nlohmann_json" "CLI11|CLI|CLI11::CLI11")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 package)
  list(GET entry 1 folder)
  list(GET entry 2 target)
  if(NOT EXISTS /usr/include/${folder})
    continue()  # not installed: find_package says so
  endif()
  file(MAKE_DIRECTORY ${VESK_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${VESK_HOST_HEADERS}/${folder} SYMBOLIC)
  set(config ${CMAKE_BINARY_DIR}/host-packages/${package})
  file(WRITE ${config}/${package}Config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VESK_HOST_HEADERS})\n"
       "endif()\n")
  file(WRITE ${config}/${package}ConfigVersion.cmake "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${config} CACHE PATH "" FORCE)
endforeach()

if(VESK_TESTS)
  set(VESK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources for the Windows build")
  if(NOT EXISTS ${VESK_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not at ${VESK_GTEST_SOURCE_DIR} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # GoogleTest's own sources are not held to this project's warning flags.
  add_subdirectory(${VESK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# vesk_windows_sources(list): drops the POSIX-only files from the named list of sources.
function(vesk_windows_sources list)
  set(kept ${${list}})
  list(FILTER kept EXCLUDE REGEX "_(posix|unix)(_test)?\\.cpp$")
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

# The terminal's tests name the pseudo-terminal harness (libvterm) for the tests that stay out
# above; the rest need nothing of it.
if(VESK_TESTS AND NOT TARGET vesk_testing_pty)
  add_library(vesk_testing_pty INTERFACE)
endif()

# vesk_windows_needs_no_dll(target): a test that the program imports only DLLs every Windows
# has, so that it runs with nothing beside it (cmake/windows-dlls.cmake reads its import table).
function(vesk_windows_needs_no_dll target)
  if(NOT VESK_TESTS)
    return()
  endif()
  find_program(VESK_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)
  add_test(NAME ${target}.imports_only_system_dlls
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${VESK_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                   -P ${CMAKE_SOURCE_DIR}/cmake/windows-dlls.cmake)
endfunction()

# vesk_windows_resources(target "description"): the program's version resource (product, file
# version of the one version, licence, description), its icon and its application manifest
# (Windows 10 and 11, long paths, UTF-8 as the process code page), compiled by mingw's windres
# from cmake/windows/program.rc.in and program.manifest.in.
enable_language(RC)
function(vesk_windows_resources target description)
  set(VESK_RC_PROGRAM ${target})
  set(VESK_RC_DESCRIPTION ${description})
  set(VESK_RC_ICON ${CMAKE_SOURCE_DIR}/tools/dist/icons/vesk-edit.ico)
  set(VESK_RC_MANIFEST ${CMAKE_BINARY_DIR}/resources/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/program.manifest.in ${VESK_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/program.rc.in ${CMAKE_BINARY_DIR}/resources/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/resources/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${VESK_RC_ICON} ${VESK_RC_MANIFEST})
endfunction()
