#!/bin/sh
# make install and make uninstall:
#   make-install.sh install BUILD DESTDIR PREFIX
#   make-install.sh uninstall BUILD DESTDIR PREFIX PREFIX_GIVEN   (PREFIX_GIVEN: yes or no)
# The build's install tree (cmake --install into BUILD/install-tree) goes in through
# tools/dist/install.sh, as the Linux archive's does: whole or not at all. Each destination,
# DESTDIR and PREFIX together, has its manifest in BUILD/install-manifests/: the files as they
# were written (DESTDIR included) and the folders made for them, and beside it a .where file
# naming that DESTDIR and PREFIX. make uninstall takes the manifest of the DESTDIR and PREFIX it
# is given (without PREFIX, the one install into that DESTDIR), removes what it lists, and keeps
# it, holding what is left, until every file in it is gone.
set -eu
action=$1 build=$2 destdir=$3 prefix=$4 prefix_given=${5:-yes}
here=$(cd "$(dirname "$0")" && pwd -P)
manifests=$build/install-manifests

# The folder names as install.sh will take them: DESTDIR absolute, ~ in PREFIX for the home.
case $destdir in "" | /*) ;; *) destdir=$(pwd -P)/$destdir ;; esac
while [ "${destdir%/}" != "$destdir" ]; do destdir=${destdir%/}; done
case $prefix in "~" | "~/"*) prefix=${HOME%/}${prefix#\~} ;; esac
root=$destdir$prefix
key=$(printf '%s\n%s\n' "$destdir" "$prefix" | cksum | tr ' ' -)
manifest=$manifests/$key

# where_line FILE KEY: the value of KEY= in a .where file.
where_line() { sed -n "s/^$2=//p" "$1"; }

case $action in
  install)
    rm -rf "$build/install-tree"
    # make passes DESTDIR on in the environment, where cmake --install would take it.
    DESTDIR= cmake --install "$build" --prefix "$(pwd -P)/$build/install-tree" >/dev/null
    mkdir -p "$manifests"
    printf 'destdir=%s\nprefix=%s\nroot=%s\n' "$destdir" "$prefix" "$root" > "$manifest.where.new"
    mv -f "$manifest.where.new" "$manifest.where"
    "$here/install.sh" --from "$build/install-tree" --prefix "$root" --manifest "$manifest" ||
      { [ -f "$manifest" ] || rm -f "$manifest.where"; exit 1; }
    ;;
  uninstall)
    if [ "$prefix_given" = no ]; then
      # Without PREFIX: the one install into this DESTDIR, whatever its PREFIX.
      found=
      for w in "$manifests"/*.where; do
        [ -f "$w" ] && [ -f "${w%.where}" ] && [ "$(where_line "$w" destdir)" = "$destdir" ] || continue
        found="$found${found:+ }${w%.where}"
      done
      set -- $found
      if [ $# -gt 1 ]; then
        echo "make uninstall: make install put files into several places; name one:" >&2
        for m in "$@"; do
          echo "  make uninstall${destdir:+ DESTDIR=$destdir} PREFIX=$(where_line "$m.where" prefix)" >&2
        done
        exit 1
      fi
      [ $# -eq 0 ] || { manifest=$1; root=$(where_line "$manifest.where" root); }
    fi
    if [ ! -f "$manifest" ]; then
      echo "make uninstall: make install from $build put nothing into ${destdir:+DESTDIR=$destdir }PREFIX=$prefix" >&2
      exit 1
    fi
    "$here/install.sh" --uninstall --prefix "$root" --manifest "$manifest"
    rm -f "$manifest.where"
    ;;
  *) echo "make-install.sh: install or uninstall, not $action" >&2; exit 2 ;;
esac
