#!/bin/bash
# make install and make uninstall tried in a built source tree (dist-check, as root: it mounts):
#   make-install-check.sh SOURCE_TREE SCRATCH
# A live install and a staged one of the same PREFIX, each uninstalled on its own; an uninstall
# that cannot remove everything, finished by a second one.
set -euo pipefail
tree=$1
s=$2
rm -rf "$s"
mkdir -p "$s"
fail() { echo "make-install-check: FAILED: $*" >&2; exit 1; }
mounted=
trap '[ -z "$mounted" ] || umount "$mounted" 2>/dev/null || true' EXIT
m() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$tree" "$@"; }
count() { find "$1" -type f 2>/dev/null | wc -l; }

m install PREFIX="$s/P" >/dev/null
live=$(count "$s/P")
[ "$live" -ge 13 ] || fail "make install PREFIX=$s/P put $live files in place"
m install DESTDIR="$s/stage" PREFIX="$s/P" >/dev/null
[ "$(count "$s/stage")" = "$live" ] || fail "the staged install holds $(count "$s/stage") files, not $live"
m uninstall DESTDIR="$s/stage" >/dev/null
[ ! -e "$s/stage" ] || { find "$s/stage"; fail "make uninstall DESTDIR=... left the staged files or folders"; }
[ "$(count "$s/P")" = "$live" ] || fail "make uninstall DESTDIR=... removed files of the live install"
echo "make uninstall DESTDIR=...: the staged files and folders gone, the $live live ones kept"
m uninstall >/dev/null
[ ! -e "$s/P" ] || { find "$s/P"; fail "make uninstall left files or folders of the live install"; }
if m uninstall >"$s/out" 2>&1; then fail "a second make uninstall succeeded"; fi
grep -q "put nothing into" "$s/out" || fail "a second make uninstall says: $(cat "$s/out")"
echo "make uninstall: the live install gone, folders and all; a second one says nothing is there"

# An uninstall cut short keeps its manifest, and a second one finishes the work.
m install PREFIX="$s/Q" >/dev/null
mount --bind "$s/Q/bin" "$s/Q/bin" && mounted=$s/Q/bin
mount -o remount,bind,ro "$s/Q/bin"
if m uninstall PREFIX="$s/Q" >"$s/out" 2>&1; then fail "an uninstall that could not remove bin/ succeeded"; fi
grep -q "Read-only file system" "$s/out" || fail "the uninstall cut short says: $(cat "$s/out")"
umount "$s/Q/bin" && mounted=
[ -x "$s/Q/bin/vesk-edit" ] || fail "bin/vesk-edit went though it could not be removed"
[ ! -e "$s/Q/share/man/man1/vesk-edit.1" ] || fail "the uninstall cut short did not remove what it could"
m uninstall PREFIX="$s/Q" >/dev/null || fail "the second uninstall"
[ ! -e "$s/Q" ] || { find "$s/Q"; fail "the second uninstall left files or folders"; }
echo "make uninstall cut short: its manifest kept, a second one finishes"
rm -rf "$s"
