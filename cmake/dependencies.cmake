# What the build needs of the system, looked for before anything is built, so that on any system
# (Debian or not: Fedora, Arch, macOS with Homebrew, a BSD) whatever is missing is told at once,
# all of it, by its upstream name. The Makefile installs Debian's packages; elsewhere this list
# is what to ask the system's package manager for. (The compiler is CMake's own first check.)
set(vesk_missing "")

# vesk_need(FOUND "what: where to get it"): one missing dependency noted unless FOUND.
macro(vesk_need found what)
  if(NOT ${found})
    list(APPEND vesk_missing "${what}")
  endif()
endmacro()

if(NOT VESK_WEB)
  find_package(nlohmann_json 3 QUIET)
  vesk_need(nlohmann_json_FOUND "nlohmann-json 3 (https://github.com/nlohmann/json): vesk-table's JSON (Debian nlohmann-json3-dev, Fedora json-devel, Arch nlohmann-json, Homebrew nlohmann-json)")
  find_package(CLI11 QUIET)
  vesk_need(CLI11_FOUND "CLI11 (https://github.com/CLIUtils/CLI11): vesk-table's command line (Debian libcli11-dev, Fedora cli11-devel, Arch cli11, Homebrew cli11)")
  if(NOT VESK_WINDOWS AND (VESK_TESTS OR VESK_BENCH))
    find_package(PkgConfig QUIET)
    vesk_need(PKG_CONFIG_FOUND "pkg-config (https://www.freedesktop.org/wiki/Software/pkg-config/): finds libvterm for the tests")
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
      vesk_need(VTERM_FOUND "libvterm (https://www.leonerd.org.uk/code/libvterm/): the tests' terminal emulator (Debian libvterm-dev)")
    endif()
  endif()
  if(NOT VESK_WINDOWS AND VESK_TESTS)
    find_package(GTest QUIET)
    vesk_need(GTest_FOUND "GoogleTest (https://github.com/google/googletest): the tests (Debian libgtest-dev and libgmock-dev)")
    find_package(ZLIB QUIET)
    vesk_need(ZLIB_FOUND "zlib (https://zlib.net): what the tests check the save journal's CRC-32 against (Debian zlib1g-dev, Fedora zlib-devel, Arch zlib, Homebrew zlib)")
  endif()
endif()

if(vesk_missing)
  list(JOIN vesk_missing "\n  - " listed)
  set(hint "")
  if(VESK_TESTS OR VESK_BENCH)
    set(hint "\nThe programs alone, without the tests and benchmarks: cmake -DVESK_TESTS=OFF -DVESK_BENCH=OFF")
  endif()
  message(FATAL_ERROR "Missing to build the VESK Monster Editor:\n  - ${listed}\n"
                      "Install them with the system's package manager, then run cmake again.${hint}")
endif()
