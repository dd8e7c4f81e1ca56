#!/bin/sh
# Writes the Debian changelog made from CHANGELOG.md's released entries, newest first:
#   debian-changelog.sh CHANGELOG.md > debian/changelog
# Each "## [X.Y.Z] - YYYY-MM-DD" is one Debian entry of version X.Y.Z dated that day at noon
# UTC; each item of its "### Kind" lists is one "* Kind: ..." line, wrapped at 76 columns.
# The Unreleased entry is left out.
set -eu
changelog=$1
maintainer="The VESK Monster Editor authors <vesk-authors@example.org>"

# One line per item, tab-separated: version, date, kind, text (continuation lines joined).
items=$(awk '
  function flush() { if (text != "") print version "\t" date "\t" kind "\t" text; text = "" }
  /^## \[/ {
    flush()
    version = $2; gsub(/[][]/, "", version)
    date = $4
    if (version == "Unreleased") version = ""
    next
  }
  /^### / { flush(); kind = substr($0, 5); next }
  /^- / { flush(); if (version != "") text = substr($0, 3); next }
  /^  +[^ ]/ { if (text != "") { line = $0; sub(/^ +/, "", line); text = text " " line }; next }
  /^$/ { flush() }
  END { flush() }
' "$changelog")

if [ -z "$items" ]; then
  echo "debian-changelog.sh: no released entries in $changelog" >&2
  exit 1
fi

printf '%s\n' "$items" | awk -F '\t' -v maintainer="$maintainer" '
  function close_entry() {
    if (current == "") return
    cmd = "date -u -R -d \"" current_date " 12:00:00\""
    cmd | getline stamp
    close(cmd)
    printf "\n -- %s  %s\n", maintainer, stamp
  }
  function wrapped(prefix, text,   words, n, i, line, out) {
    n = split(text, words, " ")
    line = prefix
    out = ""
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 76 && line != prefix) {
        out = out line "\n"
        line = "    "
      }
      line = (line == prefix || line == "    ") ? line words[i] : line " " words[i]
    }
    return out line
  }
  {
    if ($2 !~ /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/) {
      print "debian-changelog.sh: entry " $1 " has no date" > "/dev/stderr"
      exit 1
    }
    if ($1 != current) {
      if (current != "") { close_entry(); print "" }
      current = $1
      current_date = $2
      printf "vesk (%s) unstable; urgency=medium\n\n", current
    }
    text = $4
    gsub(/`/, "", text)
    print wrapped("  * " $3 ": ", text)
  }
  END { close_entry() }
'
