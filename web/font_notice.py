#!/usr/bin/env python3
"""Puts the font's copyright notice and licence (the SIL Open Font License, as Debian's
xfonts-terminus gives it in its copyright file) into the page, where the glyph table goes too.

usage: font_notice.py COPYRIGHT PAGE_IN.html PAGE_OUT.html
"""
import html
import sys

MARKER = "<!--font-licence-->"


def main():
    copyright_file, page_in, page_out = sys.argv[1:4]
    with open(copyright_file, encoding="utf-8") as f:
        text = f.read()
    start = text.find("Terminus Font is licensed")
    end = text.find("\n=====", start)
    if start < 0 or end < 0 or "SIL OPEN FONT LICENSE" not in text[start:end]:
        sys.exit("font_notice.py: no Open Font License notice in " + copyright_file)
    with open(page_in, encoding="utf-8") as f:
        page = f.read()
    if page.count(MARKER) != 1:
        sys.exit("font_notice.py: " + page_in + " needs one " + MARKER)
    page = page.replace(MARKER, html.escape(text[start:end].strip()))
    with open(page_out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
