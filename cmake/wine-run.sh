#!/bin/sh
# Runs a Windows program under Wine with a prefix of its own, made on first use: the tests'
# emulator for the cross build. The prefix is --prefix DIR, else $WINEPREFIX, else
# build/windows/wine-prefix of the source tree this script is in.
#   wine-run.sh [--prefix DIR] PROGRAM.exe ARG...
set -e
if [ "$1" = "--prefix" ]; then
  WINEPREFIX=$2
  shift 2
fi
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/windows/wine-prefix}"
export WINEPREFIX
export WINEDEBUG=-all
# No window is ever wanted: without DISPLAY Wine sets up and runs console programs headless.
unset DISPLAY WAYLAND_DISPLAY

if ! command -v wine >/dev/null 2>&1; then
  echo "wine-run.sh: wine is not installed (Debian packages wine and wine64)" >&2
  exit 127
fi

# The first run makes the prefix; concurrent test runs wait for it under one lock.
if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.vesk-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One Wine server for the whole run of tests, instead of one started and ended per program: it
# ends by itself a minute after the last program. It is started here, under the lock, so that
# programs started together find it running; and so are the system processes that Wine starts
# with the first program of a server (services, devices) and that live as long as it: they get
# nothing of the caller's, where they would otherwise hold the first program's output open, and
# keep a test runner waiting for it, for that minute.
(
  flock 9
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
