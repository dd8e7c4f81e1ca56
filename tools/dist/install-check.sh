#!/bin/bash
# The Linux archive's installer tried at its edges (dist-check, as root: it mounts, and runs a
# case as another user):
#   install-check.sh UNPACKED_ARCHIVE SCRATCH
# Each case says what it tried; the first that fails stops the run with a line saying why.
set -euo pipefail
archive=$(realpath "$1")
scratch=$2
installer=$archive/install.sh
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true; done
  mounts=()
}
trap cleanup EXIT
fail() { echo "install-check: FAILED: $*" >&2; exit 1; }
ok() { echo "install.sh: $*"; }

# tree DIR: every path under DIR with its type, mode and bytes' sum: what must not change.
tree() {
  (cd "$1" && find . -printf '%y %m %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2)
}
# run_installer EXPECTED_STATUS ARG...: the installer's output in $scratch/out, its status checked.
run_installer() {
  local expected=$1 status=0
  shift
  (cd "$scratch/cwd" && "$installer" "$@") >"$scratch/out" 2>&1 || status=$?
  [ "$status" = "$expected" ] || { cat "$scratch/out"; fail "install.sh $* ended with $status, not $expected"; }
}
# one_line: the failure was told in exactly one line.
one_line() {
  [ "$(wc -l < "$scratch/out")" = 1 ] || { cat "$scratch/out"; fail "$1: not one line"; }
}
mkdir -p "$scratch/cwd"

# --- Prefixes refused, each before anything is written.
for prefix in "" "relative/folder" "~nobody/x" "/" "//"; do
  run_installer 2 --prefix "$prefix"
  one_line "--prefix '$prefix'"
  [ -z "$(ls -A "$scratch/cwd")" ] || fail "--prefix '$prefix' wrote into the current folder"
done
grep -q "empty" <(cd "$scratch/cwd" && "$installer" --prefix "" 2>&1 || true) || fail "--prefix '' is not said to be empty"
ok "refused --prefix '', a relative one, ~user and /, each in one line, nothing written"

# --- ~ for the home folder, in either form of the option.
mkdir -p "$scratch/home"
for form in "--prefix=~/tilde" "--prefix ~/tilde2"; do
  # shellcheck disable=SC2086  # the form is two words or one
  (cd "$scratch/cwd" && HOME=$scratch/home "$installer" $form) >"$scratch/out" 2>&1 || { cat "$scratch/out"; fail "$form"; }
  target=$scratch/home/${form##*~/}
  [ -x "$target/bin/vesk-edit" ] || fail "$form did not install under \$HOME/${form##*~/}"
  [ ! -e "$scratch/cwd/~" ] || fail "$form made a folder named ~"
  grep -qF "under $target" "$scratch/out" || fail "$form says: $(cat "$scratch/out")"
done
ok "~/ is the home folder (--prefix=~/x and --prefix ~/x); no folder named ~"

# --- Install and uninstall leave the prefix as it was; what was there before stays.
p=$scratch/prefix
mkdir -p "$p/bin" "$p/share/man/man1"
echo "someone else's" > "$p/bin/other"
before=$(tree "$p")
run_installer 0 --prefix "$p"
for f in bin/vesk-edit bin/vesk-table bin/vesk-make-sample share/man/man1/vesk-table.1 \
         share/applications/org.example.vesk_edit.desktop share/doc/vesk/THIRD-PARTY-NOTICES \
         share/icons/hicolor/scalable/apps/org.example.vesk_edit.svg share/vesk/install-manifest; do
  [ -f "$p/$f" ] || fail "$f was not installed"
done
if find "$p" -name '.vesk-*' | grep -q .; then fail "temporary files left: $(find "$p" -name '.vesk-*')"; fi
run_installer 0 --prefix "$p"  # again, over itself
[ "$(grep -c '^f ' "$p/share/vesk/install-manifest")" = "$(sort -u "$p/share/vesk/install-manifest" | grep -c '^f ')" ] ||
  fail "the manifest lists a file twice after a second install"
run_installer 0 --uninstall --prefix "$p"
[ "$(tree "$p")" = "$before" ] || { diff <(echo "$before") <(tree "$p") || true; fail "uninstall did not leave the prefix as it was"; }
run_installer 1 --uninstall --prefix "$p"
one_line "a second --uninstall"
ok "installed twice and uninstalled: the prefix as it was, the other file kept; nothing to uninstall said in one line"

# --- A manifest whose last line has no newline: that file is removed too.
run_installer 0 --prefix "$p"
printf '%s' "$(cat "$p/share/vesk/install-manifest")" > "$p/share/vesk/install-manifest"
last=$(tail -n 1 "$p/share/vesk/install-manifest")
run_installer 0 --uninstall --prefix "$p"
[ ! -e "${last#[fd] }" ] || fail "the manifest's last line, without its newline, was not removed"
[ "$(tree "$p")" = "$before" ] || fail "uninstall from a manifest without its last newline"
ok "a manifest without a final newline: its last line removed too"

# --- Without permission: one line naming sudo and --prefix ~/.local; nothing changed.
q=$scratch/root-owned
mkdir -p "$q"
chmod 0755 "$scratch" "$q"
before=$(tree "$q")
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent "$installer" --prefix "$q" \
  >"$scratch/out" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$scratch/out"; fail "without permission, status $status"; }
one_line "without permission"
grep -q "sudo" "$scratch/out" && grep -qF -- "--prefix ~/.local" "$scratch/out" ||
  fail "without permission it says: $(cat "$scratch/out")"
[ "$(tree "$q")" = "$before" ] || fail "without permission, something was written"
ok "without permission: $(cat "$scratch/out")"

# --- A prefix that turns read-only part way (its share/ a read-only mount), over an earlier
# install: the failure in one line, and the earlier install whole, byte for byte.
r=$scratch/read-only-midway
run_installer 0 --prefix "$r"
echo "an older vesk-edit" > "$r/bin/vesk-edit"  # to tell the earlier files from the new ones
before=$(tree "$r")
mount --bind "$r/share/man" "$r/share/man" && mounts+=("$r/share/man")
mount -o remount,bind,ro "$r/share/man"
run_installer 1 --prefix "$r"
one_line "a read-only share/man"
grep -q "Read-only file system" "$scratch/out" || fail "a read-only share/man is told as: $(cat "$scratch/out")"
cleanup
[ "$(tree "$r")" = "$before" ] || { diff <(echo "$before") <(tree "$r") || true; fail "a failed install changed the earlier one"; }
ok "read-only part way: $(cat "$scratch/out"); the earlier install untouched"

# --- A file system that fills part way: nothing of the new install left, no folder made.
f=$scratch/full
mkdir -p "$f"
need=$(du -sk "$archive/bin" | cut -f1)
# Room for the programs, not for the rest (tmpfs counts each small file as a page or more).
mount -t tmpfs -o size=$((need + 16))k tmpfs "$f" && mounts+=("$f")
before=$(tree "$f")
run_installer 1 --prefix "$f/vesk"
one_line "a full file system"
grep -q "No space left on device" "$scratch/out" || fail "a full file system is told as: $(cat "$scratch/out")"
[ "$(tree "$f")" = "$before" ] || { tree "$f"; fail "a full file system kept part of an install"; }
cleanup
ok "full part way: $(cat "$scratch/out"); nothing left"

# --- An uninstall that cannot remove everything keeps the manifest, listing what is left.
u=$scratch/uninstall-midway
mkdir -p "$u"
before=$(tree "$u")
run_installer 0 --prefix "$u"
mount --bind "$u/bin" "$u/bin" && mounts+=("$u/bin")
mount -o remount,bind,ro "$u/bin"
run_installer 1 --uninstall --prefix "$u"
[ -f "$u/share/vesk/install-manifest" ] || fail "the manifest was removed though files were left"
grep -q "^f $u/bin/vesk-edit\$" "$u/share/vesk/install-manifest" || fail "the kept manifest does not list bin/vesk-edit"
if grep -q "^f $u/share/man" "$u/share/vesk/install-manifest"; then fail "the kept manifest lists files that were removed"; fi
cleanup
run_installer 0 --uninstall --prefix "$u"
[ "$(tree "$u")" = "$before" ] || fail "a second uninstall did not finish the first"
ok "an uninstall cut short keeps the manifest of what is left; a second one finishes it"

# --- A manifest that cannot be written whole: no half manifest, and nothing installed.
mf=$scratch/manifest-full
mkdir -p "$mf" "$scratch/manifest-prefix"
mount -t tmpfs -o size=4k tmpfs "$mf" && mounts+=("$mf")
head -c 4096 /dev/zero > "$mf/filler" 2>/dev/null || true
before=$(tree "$scratch/manifest-prefix")
run_installer 1 --prefix "$scratch/manifest-prefix" --manifest "$mf/install-manifest"
one_line "a manifest on a full file system"
[ ! -e "$mf/install-manifest" ] && [ -z "$(find "$mf" -name '.vesk-new.*')" ] || fail "a part of the manifest was left"
[ "$(tree "$scratch/manifest-prefix")" = "$before" ] || fail "files were installed without their manifest"
cleanup
ok "a manifest that cannot be written: $(cat "$scratch/out"); nothing installed"
