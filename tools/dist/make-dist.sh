#!/bin/bash
# The release artefacts of the commit checked out (HEAD), built from a copy of it (git archive)
# in WORK and put in OUT:
#   vesk_V_amd64.deb                   the Debian package (debian/, dpkg-buildpackage)
#   vesk-V-linux-x86_64.tar.gz         the programs linked statically, with install.sh
#   vesk-V-windows-x86_64.zip          the Windows programs, with a README.txt for Windows users
# Each holds the third-party notices of what it holds (tools/dist/third-party.list): the
# archives a THIRD-PARTY-NOTICES file, the page its notice, the .deb its copyright file.
#   vesk-V-web.html                    the editor as one web page (emscripten)
#   vesk-V.tar.gz                      the source (git archive)
#   SHA256SUMS
# Two runs on one commit give the same bytes, in any folders: every time stamp is the commit's
# (SOURCE_DATE_EPOCH), archive members are sorted and owned by root, and no build path is in a
# binary or the page.
#
#   make-dist.sh OUT WORK
# The page's build runs emscripten's JavaScript tools under node: NODE_PATH as make web has it
# (the Makefile's WEB_ENV) is passed on through the environment.
set -euo pipefail
out=$1
work=$2
source_tree=$(cd "$(dirname "$0")/../.." && pwd -P)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ "$(git -C "$source_tree" rev-parse --show-toplevel 2>/dev/null)" != "$source_tree" ] ||
   ! git -C "$source_tree" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "make-dist.sh: $source_tree is not a git checkout: the artefacts are made of a commit" >&2
  exit 1
fi
if [ -n "$(git -C "$source_tree" status --porcelain --untracked-files=no)" ]; then
  echo "make-dist.sh: note: uncommitted changes are not in the artefacts (they are made of HEAD)" >&2
fi
if ! command -v emcmake >/dev/null 2>&1; then
  echo "make-dist.sh: the web page needs emscripten (Debian package emscripten; make dist-deps installs it)" >&2
  exit 1
fi
version=$(sed -n 's/^project(vesk_edit VERSION \([0-9][0-9.]*\) .*/\1/p' "$source_tree/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "make-dist.sh: no version in CMakeLists.txt" >&2
  exit 1
fi
SOURCE_DATE_EPOCH=$(git -C "$source_tree" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C.UTF-8
umask 022

rm -rf "$work"
mkdir -p "$out" "$work"
out=$(cd "$out" && pwd)
work=$(cd "$work" && pwd)
rm -f "$out"/vesk_*_amd64.deb "$out"/vesk-*.tar.gz "$out"/vesk-*.zip "$out"/vesk-*-web.html "$out/SHA256SUMS"

# tar_gz DIR NAME FILE: DIR/NAME as a gzipped tar that depends on nothing but the files' bytes.
tar_gz() {
  tar -C "$1" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" --format=gnu \
      -cf - "$2" | gzip -9n > "$3"
}

# The source, and the tree everything else is built from.
echo "== source archive"
git -C "$source_tree" archive --format=tar --prefix="vesk-$version/" HEAD | gzip -9n > "$out/vesk-$version.tar.gz"
tar -C "$work" -xzf "$out/vesk-$version.tar.gz"
src=$work/vesk-$version

# The web page is built alongside the other artefacts: much of its build is emscripten's link
# and optimisation, on one core, so that beside the rest it adds little. A run that stops early
# waits for it, leaving nothing running.
echo "== web page (built alongside the others)"
build_page() {
  emcmake cmake -S "$src" -B "$work/web" -DCMAKE_BUILD_TYPE=Release -DVESK_DIST=ON &&
    cmake --build "$work/web" -j "$jobs" --target vesk-edit
}
build_page >"$work/web.log" 2>&1 &
page_build=$!
trap 'wait "$page_build" 2>/dev/null || true' EXIT

echo "== Debian package"
mkdir -p "$work/deb"
cp -a "$src" "$work/deb/vesk-$version"
"$src/tools/dist/debian-changelog.sh" "$src/CHANGELOG.md" > "$work/deb/vesk-$version/debian/changelog"
newest=$(sed -n '1s/^vesk (\(.*\)) .*/\1/p' "$work/deb/vesk-$version/debian/changelog")
if [ "$newest" != "$version" ]; then
  echo "make-dist.sh: CHANGELOG.md's newest release is $newest, CMakeLists.txt's version $version" >&2
  exit 1
fi
(cd "$work/deb/vesk-$version" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc >"$work/deb/build.log" 2>&1) || {
  tail -40 "$work/deb/build.log" >&2
  exit 1
}
cp "$work/deb/vesk_${version}_amd64.deb" "$out/"

echo "== Linux archive (static)"
cmake -S "$src" -B "$work/static" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_BENCH=OFF \
      -DVESK_STATIC=ON -DVESK_DIST=ON >"$work/static.log"
cmake --build "$work/static" -j "$jobs" >>"$work/static.log" 2>&1 || { tail -40 "$work/static.log" >&2; exit 1; }
linux=vesk-$version-linux-x86_64
stage=$work/stage/$linux
cmake --install "$work/static" --prefix "$stage" >>"$work/static.log"
for program in vesk-edit vesk-table vesk-make-sample; do
  # Linked fully static, and with nothing that glibc would still load at run time (NSS).
  if ! file "$stage/bin/$program" | grep -q "statically linked"; then
    echo "make-dist.sh: $program is not linked statically" >&2
    exit 1
  fi
  if nm "$stage/bin/$program" | grep -Eq ' U |__nss_|getpwnam|getpwuid|getgrnam|getaddrinfo|gethostbyname'; then
    echo "make-dist.sh: $program calls into NSS or has undefined symbols" >&2
    exit 1
  fi
  strip --strip-all "$stage/bin/$program"
done
cp "$src/LICENSE" "$src/README.md" "$stage/"
python3 "$src/tools/dist/notices.py" linux > "$stage/THIRD-PARTY-NOTICES"
cp "$src/tools/dist/install.sh" "$stage/install.sh"
chmod 0755 "$stage/install.sh"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
tar_gz "$work/stage" "$linux" "$out/$linux.tar.gz"

echo "== Windows zip"
cmake -S "$src" -B "$work/windows" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF -DVESK_DIST=ON >"$work/windows.log"
cmake --build "$work/windows" -j "$jobs" >>"$work/windows.log" 2>&1 || { tail -40 "$work/windows.log" >&2; exit 1; }
windows=vesk-$version-windows-x86_64
wstage=$work/wstage/$windows
mkdir -p "$wstage"
cp "$work/windows/app/vesk-edit.exe" "$work/windows/tools/vesk-make-sample.exe" \
   "$work/windows/tools/table/vesk-table.exe" "$wstage/"
for program in "$wstage"/*.exe; do
  x86_64-w64-mingw32-strip --strip-all "$program"
  cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM="$program" -P "$src/cmake/windows-dlls.cmake" >/dev/null
done
# Text files as Windows' own tools show them: CRLF line ends, .txt names.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$src/docs/windows-readme.txt" > "$wstage/README.txt"
sed 's/$/\r/' "$src/LICENSE" > "$wstage/LICENSE.txt"
python3 "$src/tools/dist/notices.py" windows | sed 's/$/\r/' > "$wstage/THIRD-PARTY-NOTICES.txt"
find "$work/wstage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work/wstage" && find "$windows" | sort | zip -X -9 -q -D "$out/$windows.zip" -@)

echo "== web page"
if ! wait "$page_build"; then
  tail -40 "$work/web.log" >&2
  echo "make-dist.sh: the web page did not build (see $work/web.log; emscripten's tools need" \
       "NODE_PATH=/usr/share/nodejs under a node not from Debian, which make dist sets)" >&2
  exit 1
fi
page=vesk-$version-web.html
cp "$work/web/vesk-edit.html" "$out/$page"

# No build path in any program, the Debian package's included, nor in the page.
dpkg-deb -x "$out/vesk_${version}_amd64.deb" "$work/deb-contents"
"$src/tools/dist/no-build-path.sh" "$work"$'\n'"$source_tree" \
  "$work"/deb-contents/usr/bin/* "$stage"/bin/* "$wstage"/*.exe "$out/$page"

echo "== SHA256SUMS"
(cd "$out" && sha256sum "vesk_${version}_amd64.deb" "$linux.tar.gz" "$windows.zip" "$page" "vesk-$version.tar.gz" \
  > SHA256SUMS)
ls -l "$out"
