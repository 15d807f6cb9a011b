#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""Writes DIST/sw.js from web/sw.js: the list of every file under DIST (the
page's address "./" for index.html too) and a digest of their contents, which
names the worker's cache.  The licences (LICENSE, THIRD-PARTY.md, licences/)
are served but not kept: the game needs none of them.  Usage: offline.py DIST"""
import hashlib
import json
import pathlib
import sys

dist = pathlib.Path(sys.argv[1])
kept = lambda p: p.parts[0] != "licences" and p.as_posix() not in ("sw.js", "LICENSE", "THIRD-PARTY.md")
files = sorted(p.relative_to(dist).as_posix() for p in dist.rglob("*") if p.is_file() and kept(p.relative_to(dist)))
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + hashlib.sha256((dist / name).read_bytes()).digest())
template = (pathlib.Path(__file__).resolve().parent / "sw.js").read_text(encoding="utf-8")
sw = template.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
(dist / "sw.js").write_text(sw, encoding="utf-8")
