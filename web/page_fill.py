#!/usr/bin/env python3
"""Fills the page's head and notice, where the glyph table and the program go too: the version
(<!--version-->, in the title and the notice), the icon as an inline favicon (<!--favicon-->,
the programs' own SVG icon as a data: URI) and the third-party notices of the code the page
holds (<!--third-party-notices-->, from tools/dist/third-party.list, the Terminus Font's Open
Font License among them).

usage: page_fill.py VERSION ICON.svg PAGE_IN.html PAGE_OUT.html
"""
import os
import subprocess
import sys
import urllib.parse

NOTICES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "dist", "notices.py")


def main():
    version, icon, page_in, page_out = sys.argv[1:5]
    with open(page_in, encoding="utf-8") as f:
        page = f.read()
    for marker in ("<!--favicon-->", "<!--third-party-notices-->"):
        if page.count(marker) != 1:
            sys.exit("page_fill.py: " + page_in + " needs one " + marker)
    if "<!--version-->" not in page:
        sys.exit("page_fill.py: " + page_in + " has no <!--version-->")
    with open(icon, encoding="utf-8") as f:
        svg = f.read()
    # The SVG element alone, its attributes in single quotes, the rest percent-encoded: a URI
    # that stays whole inside the double-quoted href.
    svg = " ".join(svg[svg.index("<svg"):].split()).replace('"', "'")
    favicon = "data:image/svg+xml," + urllib.parse.quote(svg, safe=" =:/'")
    notices = subprocess.run([sys.executable, NOTICES, "web", "--html"], capture_output=True, text=True)
    if notices.returncode != 0:
        sys.exit("page_fill.py: " + notices.stderr.strip())
    page = (page.replace("<!--version-->", version).replace("<!--favicon-->", favicon)
            .replace("<!--third-party-notices-->", notices.stdout.rstrip("\n")))
    with open(page_out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
