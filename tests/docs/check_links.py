#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""Every relative link in the project's Markdown files points to a file that
exists, and a link with a #fragment to a heading of that file.

usage: check_links.py SOURCE_DIR
Prints each broken link as FILE:LINE: target (why) and exits 1 when there is
one. Build and output folders (build*, dist, node_modules, dot folders) are
not searched; links inside code (fenced blocks and `spans`) are not links.
"""
import os
import re
import sys
from urllib.parse import unquote

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def skipped(name):
    return name.startswith((".", "build")) or name in ("dist", "node_modules")


def markdown_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not skipped(d))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose_lines(path):
    """(line number, text) of the lines outside fenced and indented code."""
    fence = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            marker = re.match(r"^\s{0,3}(`{3,}|~{3,})", line)
            if marker:
                if fence is None:
                    fence = marker.group(1)[0]
                elif marker.group(1)[0] == fence:
                    fence = None
                continue
            if fence is None and not line.startswith(("    ", "\t")):
                yield number, line.rstrip("\n")


def anchors(path, cache={}):
    """The heading anchors a Markdown renderer gives the file (GitHub's rule)."""
    if path not in cache:
        seen, found = {}, set()
        for _, line in prose_lines(path):
            match = HEADING.match(line)
            if not match:
                continue
            text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", match.group(2)).replace("`", "")
            slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
        cache[path] = found
    return cache[path]


def problems(root):
    for path in markdown_files(root):
        for number, line in prose_lines(path):
            line = re.sub(r"(`+).*?\1", "", line)
            targets = [m.group(1) for m in LINK.finditer(line)]
            reference = REFERENCE.match(line)
            if reference:
                targets.append(reference.group(1))
            for target in targets:
                if SCHEME.match(target) or target.startswith("//"):
                    continue
                file_part, _, fragment = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(path), unquote(file_part))) if file_part else path
                where = f"{os.path.relpath(path, root)}:{number}: {target}"
                if not os.path.exists(linked):
                    yield f"{where} (no such file)"
                elif fragment and linked.endswith(".md") and unquote(fragment).lower() not in anchors(linked):
                    yield f"{where} (no such heading)"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    broken = list(problems(os.path.abspath(sys.argv[1])))
    for problem in broken:
        print(problem)
    if broken:
        print(f"{len(broken)} broken link(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
