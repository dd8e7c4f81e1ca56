#!/bin/bash
# Fails, naming the file and the path, if any FILE holds one of the PATHs: a program, or the web
# page together with the WebAssembly it carries as base64 (where a path would not show as text).
#
#   no-build-path.sh 'PATH...' FILE...        (the paths in one argument, one a line)
set -euo pipefail
patterns=()
while IFS= read -r path; do
  [ -z "$path" ] || patterns+=(-e "$path")
done <<<"$1"
shift
bytes=$(mktemp)
trap 'rm -f "$bytes"' EXIT

# The file's bytes, and for a page each data: URI in it decoded.
bytes_of() {
  cat "$1"
  case $1 in
    *.html)
      grep -ao 'base64,[A-Za-z0-9+/=]*' "$1" | sed 's/^base64,//' | while IFS= read -r data; do
        printf '%s' "$data" | base64 -d
      done ;;
  esac
}

status=0
for file in "$@"; do
  bytes_of "$file" > "$bytes"
  found=$(grep -aoF "${patterns[@]}" "$bytes" | sort -u || true)
  if [ -n "$found" ]; then
    printf '%s holds a path of the build machine: %s\n' "$file" "$found" >&2
    status=1
  fi
done
exit $status
