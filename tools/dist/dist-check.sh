#!/bin/bash
# The release artefacts tried as a modder meets them (make dist-check):
#   - made twice, in two folders, and compared byte for byte; lintian on the Debian package
#   - the .deb installed with apt-get in minimal Debian 12 and 13 roots, used, removed
#   - the Linux archive unpacked and installed in minimal Debian 11, 12 and 13 roots, used
#   - the Windows zip unpacked and used under Wine, its export compared with the Linux one
#   - the web page: in SHA256SUMS, no path of this machine in it, its test run in headless
#     Chromium (tests/web/page_test.cjs) with the Linux archive's sample maker
#   - the source archive unpacked and built with make
# "Used" is: --version, a sample made, the editor run in a pseudo-terminal on it with one field
# edited and saved (vesk-package-edit-run, from the host), the table exported and compared with
# the host's export, the manual page rendered, the bash completion loaded and asked.
#
# The roots (debootstrap --variant=minbase, with man-db to render the page) are made once and
# kept in build/roots/; each run works on a copy. Without debootstrap or the Debian archive,
# the root steps are skipped, saying so in one line.
#
#   dist-check.sh EDIT_RUN [WEB_MODULES]
# EDIT_RUN: the built vesk-package-edit-run; WEB_MODULES: the web tests' node modules (make
# web-test-modules), by default build/web-test/node_modules.
set -euo pipefail
edit_run=$(realpath "$1")
web_modules=$(realpath -m "${2:-build/web-test/node_modules}")
source_tree=$(cd "$(dirname "$0")/../.." && pwd -P)
cd "$source_tree"
mirror=${VESK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
dist=build/dist
scratch=$source_tree/build/dist-check
roots=$source_tree/build/roots
version=$(sed -n 's/^project(vesk_edit VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
deb=vesk_${version}_amd64.deb
linux=vesk-$version-linux-x86_64
windows=vesk-$version-windows-x86_64
page=vesk-$version-web.html

# Every mount made is in this list, and undone on the way out, however the script ends.
mounts=()
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  mounts=()
}
trap unmount_all EXIT
trap 'exit 130' INT TERM

step() { echo "== $*"; }
fail() { echo "dist-check: FAILED: $*" >&2; exit 1; }

# clear DIR: removes DIR, first undoing whatever a run that was killed left mounted in it, and
# never going into another file system.
clear() {
  local m
  while read -r m; do
    umount "$m" 2>/dev/null || umount -l "$m" || true
  done < <(awk -v d="$1/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r)
  rm -rf --one-file-system "$1"
}

# The source tree's own checkout: not one that merely holds the folder it was unpacked in.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$source_tree" ] ||
   ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped make dist-check: not a git checkout (the release files are made of a commit)"
  exit 0
fi
clear "$scratch"
mkdir -p "$scratch"

# --- Made twice in two folders: the same bytes.
step "make dist, twice in two folders"
tools/dist/make-dist.sh "$dist" build/dist-work >/dev/null
tools/dist/make-dist.sh "$scratch/again" "$scratch/again-work" >/dev/null
for f in "$deb" "$linux.tar.gz" "$windows.zip" "$page" "vesk-$version.tar.gz" SHA256SUMS; do
  cmp "$dist/$f" "$scratch/again/$f" || fail "$f differs between two builds of one commit"
done
rm -rf "$scratch/again-work"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the artefacts"
echo "reproducible: the six files are byte-identical"

step "lintian $deb"
lintian_out=$(lintian --display-info --pedantic "$dist/$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
if printf '%s\n' "$lintian_out" | grep -q '^[EW]:'; then
  fail "lintian reports errors or warnings"
fi

# The reference the exports on the other systems are compared with: the host's Linux build.
tar -C "$scratch" -xzf "$dist/$linux.tar.gz"
host_table=$scratch/$linux/bin/vesk-table
"$scratch/$linux/bin/vesk-make-sample" "$scratch/reference.dat" >/dev/null
"$host_table" export -o "$scratch/reference.csv" "$scratch/reference.dat"

# --- The Windows zip under Wine.
step "$windows.zip under Wine"
if ! command -v wine >/dev/null 2>&1; then
  echo "skipped: wine is not installed"
else
  wdir=$scratch/windows
  mkdir -p "$wdir"
  (cd "$wdir" && unzip -q "$source_tree/$dist/$windows.zip")
  w=$wdir/$windows
  for f in vesk-edit.exe vesk-table.exe vesk-make-sample.exe README.txt LICENSE.txt; do
    [ -f "$w/$f" ] || fail "$f is not in the zip"
  done
  grep -q $'\r$' "$w/LICENSE.txt" || fail "LICENSE.txt has no CRLF line ends"
  if grep -q $'[^\r]$' "$w/README.txt"; then fail "README.txt has a line without CRLF"; fi
  prefix=$source_tree/build/windows/wine-prefix
  run_wine() { "$source_tree/cmake/wine-run.sh" --prefix "$prefix" "$@"; }
  run_wine "$w/vesk-edit.exe" --version | grep -q "$version" || fail "vesk-edit.exe --version"
  cp "$scratch/reference.dat" "$w/VENEMY.DAT"
  (cd "$w" && run_wine ./vesk-table.exe export -o export.csv VENEMY.DAT)
  cmp "$w/export.csv" "$scratch/reference.csv" || fail "vesk-table.exe's export differs from the Linux one"
  echo "vesk-table.exe export: the same bytes as the Linux build's"
  "$edit_run" --cd "$w" "$w/VENEMY.DAT" -- "$source_tree/cmake/wine-run.sh" --prefix "$prefix" \
    "$w/vesk-edit.exe" -N VENEMY.DAT || fail "vesk-edit.exe: the edit and save"
  (cd "$w" && run_wine ./vesk-make-sample.exe sample.dat >/dev/null)
  cmp "$w/sample.dat" "$scratch/reference.dat" || fail "vesk-make-sample.exe's sample differs from the Linux one"
fi

# --- The web page: a release file, holding nothing of this machine, working in Chromium.
step "$page"
grep -q "^[0-9a-f]\{64\}  $page\$" "$dist/SHA256SUMS" || fail "$page is not in SHA256SUMS"
emscripten=$(dirname "$(readlink -f "$(command -v emcc)")")
home=${HOME:-/}
tools/dist/no-build-path.sh "$source_tree"$'\n'"$emscripten"$'\n'"${home%/}" "$dist/$page" ||
  fail "$page holds a path of the build machine"
echo "no path of this machine in $page, nor in its WebAssembly"
if ! command -v node >/dev/null 2>&1; then
  echo "skipped $page in Chromium: no node (Debian package nodejs)"
else
  # The test exits 77, with one line saying why, without Chromium or its node modules.
  status=0
  NODE_PATH=$web_modules node tests/web/page_test.cjs "$dist/$page" "$scratch/$linux/bin/vesk-make-sample" \
    >"$scratch/page.log" 2>&1 || status=$?
  case $status in
    0) echo "works in headless Chromium: the sample tried, edited, saved and downloaded (tests/web/page_test.cjs)" ;;
    77) echo "skipped $page in Chromium: $(sed -n 's/^SKIPPED: //p' "$scratch/page.log" | head -1)" ;;
    *) cat "$scratch/page.log"; fail "$page in headless Chromium" ;;
  esac
fi

# --- The source archive: built with make.
step "vesk-$version.tar.gz built with make"
mkdir -p "$scratch/source"
tar -C "$scratch/source" -xzf "$dist/vesk-$version.tar.gz"
(cd "$scratch/source" && find "vesk-$version" -type f | sed "s|^vesk-$version/||" | sort) > "$scratch/archive.list"
git ls-files | sort > "$scratch/git.list"
cmp -s "$scratch/archive.list" "$scratch/git.list" || fail "the source archive holds other files than the commit"
make -C "$scratch/source/vesk-$version" JOBS="${JOBS:-$(nproc)}" >"$scratch/source.log" 2>&1 ||
  { tail -30 "$scratch/source.log"; fail "make in the unpacked source archive"; }
"$scratch/source/vesk-$version/build/release/app/vesk-edit" --version | grep -q "$version" ||
  fail "the source archive's vesk-edit --version"
rm -rf "$scratch/source"
echo "built: make in vesk-$version/"

# --- Minimal Debian roots.
# root_ready NAME: the cached root of that release, made now if it is not there yet.
root_ready() {
  local name=$1
  [ -f "$roots/$name/.vesk-root" ] && return 0
  mkdir -p "$roots"
  clear "$roots/$name.tmp"
  if ! debootstrap --variant=minbase --include=man-db "$name" "$roots/$name.tmp" "$mirror" \
       >"$roots/$name.log" 2>&1; then
    echo "skipped Debian $name: debootstrap failed (see $roots/$name.log)"
    return 1
  fi
  touch "$roots/$name.tmp/.vesk-root"
  mv "$roots/$name.tmp" "$roots/$name"
}

# enter NAME WHERE: a fresh copy of the root, with /proc, /dev and /dev/pts mounted.
enter() {
  clear "$2"
  cp -a "$roots/$1" "$2"
  mount -t proc proc "$2/proc" && mounts+=("$2/proc")
  mount --bind /dev "$2/dev" && mounts+=("$2/dev")
  mount --bind /dev/pts "$2/dev/pts" && mounts+=("$2/dev/pts")
  for m in proc dev dev/pts; do
    mountpoint -q "$2/$m" || fail "could not mount $2/$m"
  done
}

# leave ROOT: unmounts what enter mounted and removes the copy.
leave() {
  unmount_all
  if awk -v d="$1/" 'index($2, d) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    fail "something is still mounted under $1"
  fi
  clear "$1"
}

# files ROOT: every file and folder of the root but the package system's own records.
files() {
  (cd "$1" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/lib/dpkg \
      -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/log -o -path ./root \) -prune -o -print | sort)
}

# use ROOT BIN: what a modder does first, with the programs in BIN inside the root.
use() {
  local root=$1 bin=$2
  chroot "$root" "$bin/vesk-edit" --version | grep -q "$version" || fail "vesk-edit --version in $root"
  mkdir -p "$root/scratch"
  chroot "$root" "$bin/vesk-make-sample" /scratch/VENEMY.DAT >/dev/null || fail "vesk-make-sample in $root"
  cmp "$root/scratch/VENEMY.DAT" "$scratch/reference.dat" || fail "the sample differs from the host's"
  chroot "$root" "$bin/vesk-table" export -o /scratch/export.csv /scratch/VENEMY.DAT
  cmp "$root/scratch/export.csv" "$scratch/reference.csv" || fail "the export differs from the host's"
  "$edit_run" "$root/scratch/VENEMY.DAT" -- "$(command -v chroot)" "$root" "$bin/vesk-edit" -N /scratch/VENEMY.DAT ||
    fail "the edit and save in $root"
  chroot "$root" env MANWIDTH=80 man -P cat vesk-table 2>/dev/null | grep -q "^NAME" ||
    fail "man vesk-table in $root"
  local completion=${bin%/bin}/share/bash-completion/completions/vesk-table
  # shellcheck disable=SC2016  # expanded by the root's bash
  chroot "$root" bash -c 'source "$1" && COMP_WORDS=(vesk-table --vers) && COMP_CWORD=1 && _vesk_table &&
      [ "${COMPREPLY[*]}" = --version ]' bash "$completion" || fail "the bash completion in $root"
  echo "used in $root: --version, sample, export, edit and save, man, bash completion"
}

can_bootstrap=yes
if ! command -v debootstrap >/dev/null 2>&1; then
  can_bootstrap="no: debootstrap is not installed"
elif [ ! -f "$roots/bookworm/.vesk-root" ] &&
     ! /usr/lib/apt/apt-helper download-file "$mirror/dists/bookworm/Release" "$scratch/Release" >/dev/null 2>&1; then
  can_bootstrap="no: the Debian archive ($mirror) cannot be reached"
fi
if [ "$can_bootstrap" != yes ]; then
  echo "skipped the Debian roots (.deb and Linux archive on clean systems): $can_bootstrap"
  exit 0
fi

step "minimal Debian roots"
for name in bullseye bookworm trixie; do
  root_ready "$name" &
done
wait
ready() {
  [ -f "$roots/$1/.vesk-root" ] && return 0
  echo "skipped Debian $1: its root could not be made"
  return 1
}

for name in bookworm trixie; do
  step "$deb in a minimal Debian $name"
  ready "$name" || continue
  root=$scratch/root-$name-deb
  enter "$name" "$root"
  files "$root" > "$scratch/before"
  cp "$dist/$deb" "$root/tmp/"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt-get install ./$deb in Debian $name"; }
  use "$root" /usr/bin
  rm -rf "$root/scratch"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q vesk >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt-get remove vesk in Debian $name"; }
  files "$root" > "$scratch/after"
  if ! diff "$scratch/before" "$scratch/after"; then fail "apt-get remove left files behind in Debian $name"; fi
  # Gone from dpkg's records too, not left with its configuration files.
  # shellcheck disable=SC2016  # dpkg-query's own field
  status=$(chroot "$root" dpkg-query -W -f='${Status}' vesk 2>/dev/null || true)
  case $status in
    "" | *" not-installed") ;;
    *) fail "after apt-get remove, dpkg says of vesk in Debian $name: $status" ;;
  esac
  echo "removed: nothing left behind"
  leave "$root"
done

for name in bullseye bookworm trixie; do
  step "$linux.tar.gz in a minimal Debian $name"
  ready "$name" || continue
  root=$scratch/root-$name-tar
  enter "$name" "$root"
  tar -C "$root/tmp" -xzf "$dist/$linux.tar.gz"
  chroot "$root" "/tmp/$linux/install.sh" >/dev/null || fail "install.sh in Debian $name"
  use "$root" /usr/local/bin
  chroot "$root" "/tmp/$linux/install.sh" --prefix /opt/vesk >/dev/null || fail "install.sh --prefix in Debian $name"
  if [ ! -x "$root/opt/vesk/bin/vesk-table" ] || [ ! -f "$root/opt/vesk/share/man/man1/vesk-table.1" ]; then
    fail "install.sh --prefix /opt/vesk put nothing under /opt/vesk"
  fi
  leave "$root"
done
echo "dist-check: all passed"
