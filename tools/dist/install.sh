#!/bin/sh
# Installs the VESK Monster Editor from this folder: the programs, their manual pages and the
# shell completions, under a prefix.
#   ./install.sh [--prefix DIR]      (default /usr/local)
set -eu
prefix=/usr/local
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) [ $# -ge 2 ] || { echo "install.sh: --prefix needs a folder" >&2; exit 2; }; prefix=$2; shift 2 ;;
    --prefix=*) prefix=${1#--prefix=}; shift ;;
    -h|--help) echo "usage: ./install.sh [--prefix DIR]   (default /usr/local)"; exit 0 ;;
    *) echo "install.sh: unknown argument: $1 (usage: ./install.sh [--prefix DIR])" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
for program in vesk-edit vesk-table vesk-make-sample; do
  install -D -m 0755 "$here/bin/$program" "$prefix/bin/$program"
  install -D -m 0644 "$here/share/man/man1/$program.1" "$prefix/share/man/man1/$program.1"
  install -D -m 0644 "$here/share/bash-completion/completions/$program" \
          "$prefix/share/bash-completion/completions/$program"
  install -D -m 0644 "$here/share/fish/vendor_completions.d/$program.fish" \
          "$prefix/share/fish/vendor_completions.d/$program.fish"
done
install -D -m 0644 "$here/share/zsh/vendor-completions/_vesk" "$prefix/share/zsh/vendor-completions/_vesk"
for doc in README.md LICENSE; do
  install -D -m 0644 "$here/$doc" "$prefix/share/doc/vesk/$doc"
done
echo "installed the VESK Monster Editor under $prefix"
