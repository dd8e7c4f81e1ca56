#!/bin/bash
# The release artefacts tried as a modder meets them (make dist-check):
#   - made twice, in two folders, and compared byte for byte; lintian on the Debian package
#   - the .deb installed with apt-get in minimal Debian 12 and 13 roots, used, removed
#   - the Linux archive unpacked and installed in minimal Debian 11, 12 and 13 roots, used
#   - the Windows zip unpacked and used under Wine, its export compared with the Linux one
#   - the web page: in SHA256SUMS, no path of this machine in it, its test run in headless
#     Chromium (tests/web/page_test.cjs) with the Linux archive's sample maker
#   - the source archive unpacked and built with make in a Debian root without dpkg-query and
#     apt-get (a missing library told by its upstream name), its make install and make
#     uninstall tried; and built once with clang and libc++
#   - each file's third-party notices; the Windows programs' resources read back; the desktop
#     entry and AppStream metadata validated; the Linux archive's installer at its edges
#     (tools/dist/install-check.sh) and its --uninstall in the roots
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

# --- Each file's third-party notices, all from tools/dist/third-party.list.
step "third-party notices"
python3 tools/dist/notices.py linux | cmp -s - "$scratch/$linux/THIRD-PARTY-NOTICES" ||
  fail "the Linux archive's THIRD-PARTY-NOTICES is not the list's"
unzip -p "$dist/$windows.zip" "$windows/THIRD-PARTY-NOTICES.txt" > "$scratch/windows-notices.txt" ||
  fail "THIRD-PARTY-NOTICES.txt is not in the zip"
if grep -q $'[^\r]$' "$scratch/windows-notices.txt"; then fail "THIRD-PARTY-NOTICES.txt has a line without CRLF"; fi
tr -d '\r' < "$scratch/windows-notices.txt" | cmp -s - <(python3 tools/dist/notices.py windows) ||
  fail "the zip's THIRD-PARTY-NOTICES.txt is not the list's"
python3 tools/dist/notices.py web --html > "$scratch/page-notices.html"
python3 -c 'import sys; sys.exit(open(sys.argv[2]).read().find(open(sys.argv[1]).read().rstrip("\n")) < 0)' \
  "$scratch/page-notices.html" "$dist/$page" || fail "$page does not carry the list's notices"
dpkg-deb -x "$dist/$deb" "$scratch/deb"
while IFS= read -r name; do
  grep -qF "$name" "$scratch/deb/usr/share/doc/vesk/copyright" || fail "the .deb's copyright does not name $name"
done < <(python3 tools/dist/notices.py --names deb)
for kind in linux windows web deb; do
  while IFS= read -r name; do
    grep -qF "| $name |" docs/third-party.md || fail "docs/third-party.md does not name $name"
  done < <(python3 tools/dist/notices.py --names "$kind")
done
echo "the archives' THIRD-PARTY-NOTICES, the page's notice and the .deb's copyright: all of the list"

# --- The desktop entry, icon and AppStream metadata, in the .deb and the Linux archive.
step "desktop entry and AppStream metadata"
app_id=org.example.vesk_edit
for tree in "$scratch/deb/usr" "$scratch/$linux"; do
  desktop-file-validate "$tree/share/applications/$app_id.desktop" || fail "desktop-file-validate in $tree"
  appstreamcli validate --no-net --strict "$tree/share/metainfo/$app_id.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log"; fail "appstreamcli validate in $tree"; }
  grep -q "version=\"$version\"" "$tree/share/metainfo/$app_id.metainfo.xml" || fail "the metadata's release is not $version"
  [ -f "$tree/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no SVG icon in $tree"
  for size in 16 32 48 64 128 256; do
    icon=$tree/share/icons/hicolor/${size}x$size/apps/$app_id.png
    python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24)
sys.exit(d[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", d[16:24]) != (int(sys.argv[2]),) * 2)' "$icon" "$size" ||
      fail "$icon is not a ${size}x$size PNG"
  done
done
# The committed icons are what tools/dist/icons/make_icons.py draws from the font.
gzip -dc /usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz > "$scratch/font.pcf" && pcf2bdf "$scratch/font.pcf" > "$scratch/font.bdf"
python3 tools/dist/icons/make_icons.py "$scratch/font.bdf" "$scratch/icons"
for f in "$scratch/icons"/*; do
  cmp -s "$f" "tools/dist/icons/$(basename "$f")" || fail "tools/dist/icons/$(basename "$f") is not what make_icons.py draws"
done
echo "desktop-file-validate and appstreamcli validate --strict: clean; the icons as drawn, each PNG its size"

# --- The Linux archive's installer at its edges, on this system.
step "install.sh: prefixes, failures part way, uninstall"
tools/dist/install-check.sh "$scratch/$linux" "$scratch/install-check"

# --- The Windows zip under Wine.
step "$windows.zip under Wine"
if ! command -v wine >/dev/null 2>&1; then
  echo "skipped: wine is not installed"
else
  wdir=$scratch/windows
  mkdir -p "$wdir"
  (cd "$wdir" && unzip -q "$source_tree/$dist/$windows.zip")
  w=$wdir/$windows
  for f in vesk-edit.exe vesk-table.exe vesk-make-sample.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [ -f "$w/$f" ] || fail "$f is not in the zip"
  done
  grep -q $'\r$' "$w/LICENSE.txt" || fail "LICENSE.txt has no CRLF line ends"
  if grep -q $'[^\r]$' "$w/README.txt"; then fail "README.txt has a line without CRLF"; fi
  # README.txt is for Windows users: short, PowerShell's way to start a program and to check a
  # download, no make or apt.
  [ "$(wc -l < "$w/README.txt")" -le 120 ] || fail "README.txt runs to $(wc -l < "$w/README.txt") lines"
  for words in '.\vesk-edit.exe' 'Get-FileHash' "vesk-$version" 'VENEMY.DAT' 'exit status'; do
    grep -qF "$words" "$w/README.txt" || fail "README.txt does not say $words"
  done
  if grep -qiE 'apt-get|make check|\bwine\b' "$w/README.txt"; then fail "README.txt speaks of building on Linux"; fi
  /usr/bin/python3 tools/dist/pe-resources.py "$version" "$w"/*.exe || fail "the programs' resources"
  echo "the programs' version resources, icons and manifests read back; README.txt for Windows users"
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

# --- The source archive: the commit's files; built with clang and libc++ (no GNU-only library
# behaviour relied on); built with make in a Debian root without Debian's package tools (below).
step "vesk-$version.tar.gz: its files, and built with clang and libc++"
mkdir -p "$scratch/source"
tar -C "$scratch/source" -xzf "$dist/vesk-$version.tar.gz"
(cd "$scratch/source" && find "vesk-$version" -type f | sed "s|^vesk-$version/||" | sort) > "$scratch/archive.list"
git ls-files | sort > "$scratch/git.list"
cmp -s "$scratch/archive.list" "$scratch/git.list" || fail "the source archive holds other files than the commit"
libcxx=$scratch/libcxx
{ cmake -S "$scratch/source/vesk-$version" -B "$libcxx" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=OFF \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ &&
  cmake --build "$libcxx" -j "${JOBS:-$(nproc)}" --target vesk-edit vesk-table vesk-make-sample; } \
  >"$scratch/libcxx.log" 2>&1 || { tail -30 "$scratch/libcxx.log"; fail "the build with clang and libc++"; }
for program in app/vesk-edit tools/table/vesk-table tools/vesk-make-sample; do
  ldd "$libcxx/$program" | grep -q 'libc++\.so' || fail "$program is not linked with libc++"
  if ldd "$libcxx/$program" | grep -q 'libstdc++'; then fail "$program is linked with libstdc++ too"; fi
done
"$libcxx/app/vesk-edit" --version | grep -q "$version" || fail "vesk-edit --version, built with libc++"
"$libcxx/tools/vesk-make-sample" "$scratch/libcxx.dat" >/dev/null
cmp "$scratch/libcxx.dat" "$scratch/reference.dat" || fail "the libc++ build's sample differs"
"$libcxx/tools/table/vesk-table" export -o "$scratch/libcxx.csv" "$scratch/libcxx.dat"
cmp "$scratch/libcxx.csv" "$scratch/reference.csv" || fail "the libc++ build's export differs"
rm -rf "$libcxx"
echo "built with clang and libc++: the same sample and export as the release's"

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

# make in the unpacked source archive, and its make install and make uninstall, on this system:
# where the Debian roots cannot be had.
source_build_here() {
  step "vesk-$version.tar.gz built with make (on this system)"
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$scratch/source/vesk-$version" JOBS="${JOBS:-$(nproc)}" \
    >"$scratch/source.log" 2>&1 || { tail -30 "$scratch/source.log"; fail "make in the unpacked source archive"; }
  "$scratch/source/vesk-$version/build/release/app/vesk-edit" --version | grep -q "$version" ||
    fail "the source archive's vesk-edit --version"
  "$scratch/source/vesk-$version/tools/dist/make-install-check.sh" "$scratch/source/vesk-$version" "$scratch/make-install"
  rm -rf "$scratch/source"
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
  source_build_here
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

# --- The source archive built with make where Debian's package tools are not: a Debian 12
# root with the build's packages (made once, kept as roots/bookworm-build) and with dpkg-query
# and apt-get taken away, as on Fedora, Arch, macOS or a BSD.
build_root_ready() {
  [ -f "$roots/bookworm-build/.vesk-root" ] && return 0
  ready bookworm || return 1
  local tmp=$roots/bookworm-build.tmp packages
  packages=$(sed -n 's/^BUILD_PACKAGES := //p' Makefile)
  enter bookworm "$tmp"
  cp /etc/resolv.conf "$tmp/etc/resolv.conf" 2>/dev/null || true
  if ! chroot "$tmp" env DEBIAN_FRONTEND=noninteractive sh -c \
       "apt-get update -q && apt-get install -y -q --no-install-recommends $packages" >"$roots/bookworm-build.log" 2>&1; then
    unmount_all
    clear "$tmp"
    echo "skipped the build without dpkg and apt: the build packages could not be installed (see $roots/bookworm-build.log)"
    return 1
  fi
  chroot "$tmp" apt-get clean
  unmount_all
  touch "$tmp/.vesk-root"
  mv "$tmp" "$roots/bookworm-build"
}
if build_root_ready; then
  step "vesk-$version.tar.gz built with make in Debian 12 without dpkg-query and apt-get"
  root=$scratch/root-build
  enter bookworm-build "$root"
  in_root() {
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
  }
  tar -C "$root/tmp" -xzf "$dist/vesk-$version.tar.gz"
  tree=/tmp/vesk-$version
  for tool in dpkg-query apt-get; do mv "$root/usr/bin/$tool" "$root/usr/bin/$tool.hidden"; done
  if in_root sh -c 'command -v dpkg-query || command -v apt-get' >/dev/null; then fail "dpkg-query or apt-get is still there"; fi
  # A library missing is told by its upstream name, before anything is built.
  # (CLI11 as if not installed: its headers and its CMake package configuration, put where
  # CMake does not look.)
  mkdir -p "$root/root/hidden"
  mv "$root/usr/include/CLI" "$root/usr/share/cmake/CLI11" "$root/root/hidden/"
  if in_root make -C "$tree" JOBS="${JOBS:-$(nproc)}" >"$scratch/source.log" 2>&1; then
    fail "make without CLI11's headers succeeded"
  fi
  grep -q "No dpkg-query or apt-get here" "$scratch/source.log" || { cat "$scratch/source.log"; fail "make did not say it skips the packages"; }
  grep -q "CLI11 (https://github.com/CLIUtils/CLI11)" "$scratch/source.log" ||
    { cat "$scratch/source.log"; fail "make did not name the missing CLI11"; }
  mv "$root/root/hidden/CLI" "$root/usr/include/CLI"
  mv "$root/root/hidden/CLI11" "$root/usr/share/cmake/CLI11"
  rm -rf "$root$tree/build"
  in_root make -C "$tree" JOBS="${JOBS:-$(nproc)}" >"$scratch/source.log" 2>&1 ||
    { tail -30 "$scratch/source.log"; fail "make in the unpacked source archive without dpkg and apt"; }
  in_root "$tree/build/release/app/vesk-edit" --version | grep -q "$version" || fail "the source archive's vesk-edit --version"
  echo "built: make in vesk-$version/ without dpkg-query and apt-get; a missing CLI11 named as such"
  in_root bash "$tree/tools/dist/make-install-check.sh" "$tree" /tmp/make-install
  leave "$root"
  rm -rf "$scratch/source"
else
  source_build_here
fi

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
  files "$root" > "$scratch/before"
  chroot "$root" "/tmp/$linux/install.sh" >/dev/null || fail "install.sh in Debian $name"
  use "$root" /usr/local/bin
  rm -rf "$root/scratch"
  chroot "$root" "/tmp/$linux/install.sh" --prefix /opt/vesk >/dev/null || fail "install.sh --prefix in Debian $name"
  if [ ! -x "$root/opt/vesk/bin/vesk-table" ] || [ ! -f "$root/opt/vesk/share/man/man1/vesk-table.1" ]; then
    fail "install.sh --prefix /opt/vesk put nothing under /opt/vesk"
  fi
  chroot "$root" "/tmp/$linux/install.sh" --uninstall >/dev/null || fail "install.sh --uninstall in Debian $name"
  chroot "$root" "/tmp/$linux/install.sh" --uninstall --prefix /opt/vesk >/dev/null ||
    fail "install.sh --uninstall --prefix /opt/vesk in Debian $name"
  files "$root" > "$scratch/after"
  if ! diff "$scratch/before" "$scratch/after"; then fail "install.sh --uninstall left files behind in Debian $name"; fi
  echo "uninstalled from /usr/local and /opt/vesk: nothing left behind"
  leave "$root"
done
echo "dist-check: all passed"
