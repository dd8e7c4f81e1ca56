#!/bin/sh
# Installs the VESK Monster Editor from this folder under a prefix: the programs, their manual
# pages, the shell completions, the desktop entry, icon and metadata, and the documents; or
# removes what it installed there.
#   ./install.sh [--prefix DIR]                (default /usr/local)
#   ./install.sh --uninstall [--prefix DIR]
# An install is whole or nothing: every file is first copied beside its place under a temporary
# name, and only when all are there are they renamed into place (the files they replace kept
# until then); a failure on the way removes what was copied and the folders made for it.
# What was installed, files and the folders made, is listed in PREFIX/share/vesk/install-manifest
# (written by rename too), which --uninstall reads: it removes only those files, then those
# folders that are empty, and keeps the manifest, holding what is left, until all of it is gone.
# make install and make uninstall use it too, from their own tree and with their own manifest:
#   install.sh --from TREE --manifest FILE --prefix DIR
#   install.sh --uninstall --manifest FILE --prefix DIR
set -u
LC_ALL=C
export LC_ALL
me=install.sh
usage="usage: ./install.sh [--prefix DIR] | ./install.sh --uninstall [--prefix DIR]   (default /usr/local)"

prefix=/usr/local
mode=install
from=$(cd "$(dirname "$0")" && pwd -P)
manifest=
while [ $# -gt 0 ]; do
  case $1 in
    --prefix | --from | --manifest)
      [ $# -ge 2 ] || { echo "$me: $1 needs a folder" >&2; exit 2; }
      case $1 in --prefix) prefix=$2 ;; --from) from=$2 ;; --manifest) manifest=$2 ;; esac
      shift 2 ;;
    --prefix=*) prefix=${1#--prefix=}; shift ;;
    --uninstall) mode=uninstall; shift ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$me: unknown argument: $1 ($usage)" >&2; exit 2 ;;
  esac
done

# --- The prefix: an absolute folder, ~ and ~/ for the home folder; nothing else is guessed.
case $prefix in
  "") echo "$me: the prefix is empty: name a folder, such as --prefix /usr/local or --prefix ~/.local" >&2
      exit 2 ;;
  "~" | "~/"*)
    if [ -z "${HOME:-}" ] || [ "${HOME#/}" = "$HOME" ]; then
      echo "$me: --prefix $prefix: HOME is not set to a folder to put for ~; write the folder out in full" >&2
      exit 2
    fi
    prefix=${HOME%/}${prefix#\~} ;;
  "~"*) echo "$me: --prefix $prefix: only ~ and ~/ (your own home folder) are understood; write the folder out in full" >&2
        exit 2 ;;
esac
case $prefix in
  /*) ;;
  *) echo "$me: the prefix must be an absolute folder (starting with /), not $prefix" >&2; exit 2 ;;
esac
while [ "${prefix%/}" != "$prefix" ]; do prefix=${prefix%/}; done
if [ -z "$prefix" ]; then
  echo "$me: --prefix / would put the programs in /bin and a new /share: use /usr/local, /opt/vesk or ~/.local" >&2
  exit 2
fi
if [ -e "$prefix" ] && [ ! -d "$prefix" ]; then
  echo "$me: the prefix $prefix is not a folder" >&2
  exit 2
fi
[ -n "$manifest" ] || manifest=$prefix/share/vesk/install-manifest

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-install.XXXXXX") || { echo "$me: no temporary folder" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# fail_line WHAT: the one line a failure is told in, from the error of the command that failed
# (in $work/error): without permission, how to get it; else the system's reason.
fail_line() {
  reason=$(sed -n '$s/.*: //p' "$work/error" 2>/dev/null)
  case $reason in
    *"Permission denied"* | *"Operation not permitted"*)
      if [ "$mode" = install ]; then
        echo "$me: no permission to $1: run it as root (sudo $0) or install for yourself with --prefix ~/.local" >&2
      else
        echo "$me: no permission to $1: run it as root (sudo $0 --uninstall)" >&2
      fi ;;
    *) if [ "$mode" = install ]; then
         echo "$me: could not $1: ${reason:-failed} (nothing was changed)" >&2
       else
         echo "$me: could not $1: ${reason:-failed}" >&2
       fi ;;
  esac
}

# write_manifest FILE: $work/manifest put in place as FILE by rename, so that no reader ever
# meets half a manifest. Pre: FILE's folder exists.
write_manifest() {
  tmp=$(dirname "$1")/.vesk-new.$(basename "$1")
  if ! cp "$work/manifest" "$tmp" 2>"$work/error" || ! chmod 0644 "$tmp" 2>"$work/error" ||
     ! mv -f "$tmp" "$1" 2>"$work/error"; then
    rm -f "$tmp"
    return 1
  fi
}

# manifest_lines KIND: the paths of that kind (f files, d folders) in the current manifest.
manifest_lines() {
  [ -f "$manifest" ] || return 0
  # The last line may lack its newline: read it too.
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in "$1 "*) printf '%s\n' "${line#"$1 "}" ;; esac
  done < "$manifest"
}

manifest_header="# VESK Monster Editor: installed under $prefix by install.sh (install.sh --uninstall removes it)"

# ======================================================================== uninstall
if [ "$mode" = uninstall ]; then
  if [ ! -f "$manifest" ]; then
    echo "$me: nothing that install.sh installed is under $prefix (no $manifest)" >&2
    exit 1
  fi
  : > "$work/left"
  manifest_lines f > "$work/files"
  manifest_lines d | sort -r > "$work/dirs"
  failed=
  while IFS= read -r f; do
    case $f in
      "$prefix"/*) ;;
      *) echo "$me: $manifest names $f, outside $prefix: left alone" >&2; printf 'f %s\n' "$f" >> "$work/left"
         failed=yes; continue ;;
    esac
    if [ -e "$f" ] || [ -L "$f" ]; then
      if ! rm -f "$f" 2>"$work/error" || [ -e "$f" ] || [ -L "$f" ]; then
        fail_line "remove $f"
        printf 'f %s\n' "$f" >> "$work/left"
        failed=yes
      fi
    fi
  done < "$work/files"
  if [ -n "$failed" ]; then
    # The manifest keeps what is left, so that another --uninstall finishes the work.
    { echo "$manifest_header"; cat "$work/left"; sed 's/^/d /' "$work/dirs"; } > "$work/manifest"
    write_manifest "$manifest" || fail_line "rewrite $manifest"
    echo "$me: not everything was removed; $manifest lists what is left" >&2
    exit 1
  fi
  rm -f "$manifest" 2>"$work/error" || { fail_line "remove $manifest"; exit 1; }
  # The folders the install made (the prefix and those above it among them), deepest first,
  # where nothing else has been put in them.
  while IFS= read -r d; do
    [ ! -d "$d" ] || rmdir "$d" 2>/dev/null || true
  done < "$work/dirs"
  echo "removed the VESK Monster Editor from $prefix"
  exit 0
fi

# ======================================================================== install
if [ ! -d "$from/bin" ]; then
  echo "$me: no programs in $from/bin: run the install.sh of an unpacked release" >&2
  exit 1
fi
# What goes where: "MODE SOURCE|TARGET" a line. The programs, everything under share/, and
# the documents beside this script into share/doc/vesk/.
(
  cd "$from" || exit 1
  find bin -type f | sort | sed 's|.*|0755 &|'
  [ ! -d share ] || find share -type f | sort | sed 's|.*|0644 &|'
) > "$work/sources" || { echo "$me: cannot read $from" >&2; exit 1; }
while read -r m rel; do
  printf '%s %s|%s\n' "$m" "$from/$rel" "$prefix/$rel"
done < "$work/sources" > "$work/plan"
for doc in README.md LICENSE THIRD-PARTY-NOTICES; do
  [ ! -f "$from/$doc" ] || printf '0644 %s|%s\n' "$from/$doc" "$prefix/share/doc/vesk/$doc" >> "$work/plan"
done

: > "$work/made"     # folders made, in the order made
: > "$work/staged"   # TARGET a line, its new bytes at .vesk-new.NAME beside it
: > "$work/moved"    # targets renamed into place so far
# undo: everything this run did taken back; the files it would have replaced stay as they were.
undo() {
  while IFS= read -r t; do
    old=$(dirname "$t")/.vesk-old.$(basename "$t")
    if [ -e "$old" ] || [ -L "$old" ]; then mv -f "$old" "$t"; else rm -f "$t"; fi
  done < "$work/moved"
  while IFS= read -r t; do
    rm -f "$(dirname "$t")/.vesk-new.$(basename "$t")" "$(dirname "$t")/.vesk-old.$(basename "$t")"
  done < "$work/staged"
  rm -f "$(dirname "$manifest")/.vesk-new.$(basename "$manifest")"
  sed '1!G;h;$!d' "$work/made" | while IFS= read -r d; do rmdir "$d" 2>/dev/null; done
}
# make_dir DIR: DIR and every folder above it that is missing, each listed in $work/made.
make_dir() {
  [ -d "$1" ] && return 0
  make_dir "$(dirname "$1")" || return 1
  if [ -e "$1" ] || [ -L "$1" ]; then
    echo "x: $1 is not a folder" > "$work/error"
    return 1
  fi
  mkdir "$1" 2>"$work/error" || return 1
  printf '%s\n' "$1" >> "$work/made"
}

# 1. Every file copied beside its place; the file it replaces linked aside.
while IFS='|' read -r ms t; do
  m=${ms%% *}
  s=${ms#* }
  dir=$(dirname "$t")
  new=$dir/.vesk-new.$(basename "$t")
  old=$dir/.vesk-old.$(basename "$t")
  if ! make_dir "$dir"; then fail_line "make the folder $dir"; undo; exit 1; fi
  if [ -d "$t" ]; then  # a folder, or a link to one, which a rename would go into
    echo "$me: could not install $t: a folder is in its place; nothing was installed" >&2
    undo; exit 1
  fi
  printf '%s\n' "$t" >> "$work/staged"
  if ! cp "$s" "$new" 2>"$work/error" || ! chmod "$m" "$new" 2>"$work/error" ||
     { { [ -e "$t" ] || [ -L "$t" ]; } && ! ln -P -f "$t" "$old" 2>"$work/error"; }; then
    fail_line "write in $dir"; undo; exit 1
  fi
done < "$work/plan"
if ! make_dir "$(dirname "$manifest")"; then fail_line "make the folder $(dirname "$manifest")"; undo; exit 1; fi

# 2. The manifest: this install's files and folders, with those of an earlier install here.
{
  echo "$manifest_header"
  { manifest_lines f; cut -d'|' -f2 "$work/plan"; } | sort -u | sed 's/^/f /'
  { manifest_lines d; cat "$work/made"; } | sort -u | sed 's/^/d /'
} > "$work/manifest"
new_manifest=$(dirname "$manifest")/.vesk-new.$(basename "$manifest")
if ! cp "$work/manifest" "$new_manifest" 2>"$work/error" || ! chmod 0644 "$new_manifest" 2>"$work/error"; then
  fail_line "write $new_manifest"; undo; exit 1
fi

# 3. Each file renamed into place, then the manifest; only then are the old files let go.
while IFS= read -r t; do
  if ! mv -f "$(dirname "$t")/.vesk-new.$(basename "$t")" "$t" 2>"$work/error"; then
    fail_line "put $t in place"; undo; exit 1
  fi
  printf '%s\n' "$t" >> "$work/moved"
done < "$work/staged"
if ! mv -f "$new_manifest" "$manifest" 2>"$work/error"; then
  fail_line "put $manifest in place"; undo; exit 1
fi
while IFS= read -r t; do rm -f "$(dirname "$t")/.vesk-old.$(basename "$t")"; done < "$work/staged"
if [ "$manifest" = "$prefix/share/vesk/install-manifest" ]; then
  echo "installed the VESK Monster Editor under $prefix (removed by: $0 --uninstall --prefix $prefix)"
else
  echo "installed the VESK Monster Editor under $prefix (listed in $manifest)"
fi
