# The web build (emcmake, Debian's emscripten): the editor as one page, build/web/vesk-edit.html.
# What differs from the native builds:
#
# - Only the editor is built, with its console of web/ in place of terminal/; no tests, tools or
#   benchmarks (the page's tests drive it in Chromium from the native test build).
# - Sources named *_web.cpp stand where the native builds have *_posix.cpp, *_windows.cpp and
#   *_native.cpp (the file calls go to the page's memory file system).

set(VESK_WEB ON)
set(VESK_TESTS OFF)
set(VESK_BENCH OFF)
set(VESK_FUZZ OFF)
