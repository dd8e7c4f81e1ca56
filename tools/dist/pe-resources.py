#!/usr/bin/python3
"""Reads a Windows program's resources back and fails, saying what is wrong, unless it carries
the version resource (product, the given file version, a description, the licence), an icon and
the application manifest that make dist gives each .exe.

usage: pe-resources.py VERSION PROGRAM.exe...     (needs python3-pefile; Debian's python3)
"""
import sys
import xml.etree.ElementTree as ET

import pefile

WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def resources(pe, kind):
    """The data of every resource of that type (RT_ICON, RT_MANIFEST...), as bytes."""
    found = []
    tops = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for top in tops:
        if top.id != pefile.RESOURCE_TYPE[kind]:
            continue
        for name in top.directory.entries:
            for lang in name.directory.entries:
                found.append(pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size))
    return found


def problems(path, version):
    pe = pefile.PE(path)
    strings = version_strings(pe)
    wrong = []
    expected = {"ProductName": "VESK Monster Editor", "FileVersion": version, "ProductVersion": version}
    for key, value in expected.items():
        if strings.get(key) != value:
            wrong.append("%s is %r, not %r" % (key, strings.get(key), value))
    if not strings.get("FileDescription"):
        wrong.append("no FileDescription")
    if "MIT" not in strings.get("LegalCopyright", ""):
        wrong.append("LegalCopyright names no licence")
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    numbers = [int(n) for n in version.split(".")] + [0]
    if fixed is None or (fixed.FileVersionMS, fixed.FileVersionLS) != (
            numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]):
        wrong.append("the fixed file version is not %s.0" % version)
    if not resources(pe, "RT_GROUP_ICON") or not resources(pe, "RT_ICON"):
        wrong.append("no icon")
    manifests = resources(pe, "RT_MANIFEST")
    if len(manifests) != 1:
        wrong.append("%d application manifests, not 1" % len(manifests))
        return wrong
    root = ET.fromstring(manifests[0])
    if root.find(".//%ssupportedOS[@Id='%s']" % (COMPAT, WINDOWS_10)) is None:
        wrong.append("the manifest does not name Windows 10 and 11")
    settings = root.find("%sapplication/%swindowsSettings" % (ASM_V3, ASM_V3))
    long_paths = settings.find(SETTINGS_2016 + "longPathAware") if settings is not None else None
    code_page = settings.find(SETTINGS_2019 + "activeCodePage") if settings is not None else None
    if long_paths is None or long_paths.text != "true":
        wrong.append("the manifest is not long paths aware")
    if code_page is None or code_page.text != "UTF-8":
        wrong.append("the manifest does not make UTF-8 the process code page")
    level = root.find(".//%srequestedExecutionLevel" % ASM_V3)
    if level is None or level.get("level") != "asInvoker":
        wrong.append("the manifest does not run the program as its caller")
    return wrong


def main():
    version, programs = sys.argv[1], sys.argv[2:]
    failed = False
    for path in programs:
        for problem in problems(path, version):
            print("%s: %s" % (path, problem), file=sys.stderr)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
