#!/usr/bin/env python3
"""THIRD-PARTY-NOTICES of one release file, from tools/dist/third-party.list: for each component
that file holds, its name, version (that of the Debian package it is built from, as installed
here), how it is used, its licence and the licence's text (from the build system's copyright
files, so that the text is that of the version compiled in).

usage: notices.py FILE_KIND [--html]    FILE_KIND: linux, windows, web or deb
       notices.py --names FILE_KIND     the components' names, one a line
The notices go to standard output; --html escapes them for a <pre> of the page.
"""
import html
import os
import re
import subprocess
import sys

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "third-party.list")
KINDS = ("linux", "windows", "web", "deb")


def paragraphs(text):
    """Paragraphs of "Key: value" lines (continuation lines start with a space) as lists of
    (key, value) pairs: the form of this list and of Debian's copyright files."""
    found = []
    for block in re.split(r"\n[ \t]*\n", text):
        fields = []
        for line in block.split("\n"):
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
            elif ":" in line:
                key, value = line.split(":", 1)
                fields.append((key, value.strip()))
        if fields:
            found.append(fields)
    return found


def components():
    with open(LIST, encoding="utf-8") as f:
        return paragraphs(f.read())


def field(component, key):
    return next((value for k, value in component if k == key), "")


def debian_version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        sys.exit("notices.py: the version of %s cannot be had (dpkg-query -W %s)" % (package, package))


def upstream_version(version):
    version = version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.split(r"[~+]|\.dfsg", version)[0]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def dep5_text(copyright_path, patterns):
    """The copyright file's paragraphs whose Files: name one of the patterns, then the text of
    every stand-alone licence they name."""
    stanzas = paragraphs(read(copyright_path))
    # Stand-alone licence paragraphs with a text (not a bare name, whose text is elsewhere).
    licences = {field(s, "License").split("\n")[0].strip(): field(s, "License")
                for s in stanzas if "\n" in field(s, "License").strip() and not field(s, "Files")}
    out, named = [], []
    for stanza in stanzas:
        if not set(field(stanza, "Files").split()) & set(patterns):
            continue
        out.append("\n".join("%s: %s" % (k, v) for k, v in stanza if k in ("Files", "Copyright", "License")))
        expression = field(stanza, "License").split("\n")[0]
        named += [name for name in licences if re.search(r"(^|[\s(])%s($|[\s),])" % re.escape(name), expression)
                  and name not in named]
    if len(out) == 0:
        sys.exit("notices.py: no Files: %s in %s" % (" ".join(patterns), copyright_path))
    out += ["License: " + licences[name] for name in named]
    return "\n\n".join(out)


def part_text(source):
    path, first, after = (s.strip() for s in source.split("|"))
    lines = read(path).split("\n")
    start = next((i for i, line in enumerate(lines) if line.startswith(first)), None)
    end = next((i for i, line in enumerate(lines) if start is not None and i > start and line.startswith(after)), None)
    if start is None or end is None:
        sys.exit("notices.py: no text from %r to %r in %s" % (first, after, path))
    return "\n".join(lines[start:end]).strip()


def licence_text(component):
    package = field(component, "Package")
    texts = []
    for key, value in component:
        if key != "Text":
            continue
        how, _, rest = value.partition(" ")
        if how == "dep5":
            texts.append(dep5_text("/usr/share/doc/%s/copyright" % package, rest.split()))
        elif how == "file":
            texts.append(read(rest.strip()).strip())
        elif how == "part":
            texts.append(part_text(rest))
        else:
            sys.exit("notices.py: unknown Text: %s" % value)
    return "\n\n".join(texts)


def version_told(component):
    """The component's version, or for one that comes inside another project, that project's."""
    version = upstream_version(debian_version(field(component, "Package")))
    bundler = field(component, "Bundled-in")
    return "of %s %s" % (bundler, version) if bundler else version


def notices(kind):
    held = [c for c in components() if kind in field(c, "In").split()]
    rule = "=" * 78
    out = ["Third-party notices of the VESK Monster Editor (%s)" % {
               "linux": "the Linux archive", "windows": "the Windows programs", "web": "the web page",
               "deb": "the Debian package"}[kind],
           "",
           "The editor's own code is under the MIT licence (LICENSE). The programs hold this code of",
           "others, each under its own licence, whose text follows.",
           ""]
    out += ["  - %s %s: %s" % (field(c, "Name"), version_told(c), field(c, "Licence")) for c in held]
    for c in held:
        package = field(c, "Package")
        version = debian_version(package)
        out += ["", rule, "%s %s" % (field(c, "Name"), version_told(c)), rule,
                "Version:   %s (Debian package %s %s)" % (version_told(c), package, version),
                "Used as:   %s" % " ".join(field(c, "Use").split()),
                "Licence:   %s" % field(c, "Licence")]
        if field(c, "Copyright"):
            out.append("Copyright: %s" % field(c, "Copyright"))
        out += ["", licence_text(c)]
    # Lines without trailing blanks, and never two blank lines running (as the page's build,
    # emscripten, would leave them), so that every copy of the notices is the same text.
    text = "\n".join(line.rstrip() for line in "\n".join(out).split("\n"))
    return re.sub(r"\n{3,}", "\n\n", text) + "\n"


def main():
    args = sys.argv[1:]
    if args[:1] == ["--names"] and len(args) == 2 and args[1] in KINDS:
        print("\n".join(field(c, "Name") for c in components() if args[1] in field(c, "In").split()))
    elif args and args[0] in KINDS and args[1:] in ([], ["--html"]):
        text = notices(args[0])
        sys.stdout.write(html.escape(text) if args[1:] else text)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
