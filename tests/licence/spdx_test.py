#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""scripts/spdx on a small git tree holding one file of each kind it meets:
what --check lists, the lines it writes (where, in which comment, with which
licence from the tree's copyright file), what it leaves alone, and that a
second run changes nothing.  Usage: spdx_test.py"""
import os
import subprocess
import sys
import tempfile
import unittest

SPDX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "spdx")
HOLDER = "SPDX-FileCopyrightText: 2026 the kesto authors"

COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: fixture

Files: *
Copyright: 2026 the kesto authors
License: Zlib

Files: assets/art/*
 docs/shot.png
Copyright: 2026 the kesto authors
License: CC-BY-4.0

Files: *.md
 packaging/linux/copyright
Copyright: 2026 the kesto authors
License: Zlib

License: Zlib
 text

License: CC-BY-4.0
 text
"""

# name: (content, the lines expected first after a run, or None for "left as it is")
HEADED = {
    "run": (b"#!/usr/bin/env bash\necho hi\n",
            [b"#!/usr/bin/env bash\n", b"# " + HOLDER.encode() + b"\n", b"# SPDX-License-Identifier: Zlib\n", b"echo hi\n"]),
    "tool.py": (b"#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n\"\"\"Doc.\"\"\"\n",
                [b"#!/usr/bin/env python3\n", b"# -*- coding: utf-8 -*-\n", b"# " + HOLDER.encode() + b"\n",
                 b"# SPDX-License-Identifier: Zlib\n", b"\"\"\"Doc.\"\"\"\n"]),
    "src/a.cpp": (b"int a;\r\n", [b"// " + HOLDER.encode() + b"\r\n", b"// SPDX-License-Identifier: Zlib\r\n", b"int a;\r\n"]),
    "src/bom.h": (b"\xef\xbb\xbf#pragma once\n",
                  [b"\xef\xbb\xbf// " + HOLDER.encode() + b"\n", b"// SPDX-License-Identifier: Zlib\n", b"#pragma once\n"]),
    "page.html": (b"<!doctype html>\n<html></html>\n",
                  [b"<!doctype html>\n", b"<!-- " + HOLDER.encode() + b" -->\n",
                   b"<!-- SPDX-License-Identifier: Zlib -->\n", b"<html></html>\n"]),
    "meta.xml.in": (b"<?xml version=\"1.0\"?>\n<c/>",
                    [b"<?xml version=\"1.0\"?>\n", b"<!-- " + HOLDER.encode() + b" -->\n",
                     b"<!-- SPDX-License-Identifier: Zlib -->\n", b"<c/>"]),
    "page.css": (b"p {}\n", [b"/* " + HOLDER.encode() + b" */\n", b"/* SPDX-License-Identifier: Zlib */\n", b"p {}\n"]),
    "game.6": (b".TH GAME 6\n", [b'.\\" ' + HOLDER.encode() + b"\n", b'.\\" SPDX-License-Identifier: Zlib\n', b".TH GAME 6\n"]),
    "CMakeLists.txt": (b"project(x)\n", [b"# " + HOLDER.encode() + b"\n", b"# SPDX-License-Identifier: Zlib\n", b"project(x)\n"]),
    # Code among the assets takes the licence the copyright file gives it.
    "assets/art/make.py": (b"print(1)\n", [b"# " + HOLDER.encode() + b"\n", b"# SPDX-License-Identifier: CC-BY-4.0\n", b"print(1)\n"]),
}
LEFT = {
    "assets/art/pic.bmp": b"BM\x00\x01",          # named by the assets' stanza
    "docs/shot.png": b"\x89PNG",
    "README.md": b"# fixture\n",                    # named by a stanza of its own
    "pic2.png": b"\x89PNG2",                        # a .license beside it
    "pic2.png.license": HOLDER.encode() + b"\nSPDX-License-Identifier: CC-BY-4.0\n",
    "done.sh": b"#!/bin/sh\n# " + HOLDER.encode() + b"\n# SPDX-License-Identifier: Zlib\n",
    "build/out.cpp": b"int b;\n",                   # ignored by git
}
UNSETTLED = {
    "stray.bin": b"\x00\x01",                       # only the catch-all matches it
    "wrong.sh": b"#!/bin/sh\n# SPDX-License-Identifier: MIT\n",
}


def run(root, *args):
    p = subprocess.run([sys.executable, SPDX, "--root", root, *args], capture_output=True, text=True)
    listed = {line.split(":")[0].strip() for line in p.stderr.splitlines() if line.startswith("  ")}
    return p.returncode, listed


class SpdxTool(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        files = {name: content for name, (content, _) in HEADED.items()}
        files.update(LEFT)
        files.update(UNSETTLED)
        files["packaging/linux/copyright"] = COPYRIGHT.encode()
        files[".gitignore"] = b"# " + HOLDER.encode() + b"\n# SPDX-License-Identifier: Zlib\n/build/\n"
        for name, content in files.items():
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        subprocess.run(["git", "init", "-q", self.root], check=True)
        # Tracked and new files alike; src/a.cpp stays untracked.
        subprocess.run(["git", "-C", self.root, "add", "--", *[n for n in files if n != "src/a.cpp" and not n.startswith("build/")]], check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def snapshot(self):
        out = {}
        for folder, _, names in os.walk(self.root):
            if ".git" in folder.split(os.sep):
                continue
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    out[os.path.relpath(os.path.join(folder, name), self.root)] = f.read()
        return out

    def test_check_writes_lines_once_and_leaves_the_rest(self):
        before = self.snapshot()
        self.assertEqual(run(self.root, "--check"), (1, set(HEADED) | set(UNSETTLED)))
        self.assertEqual(self.snapshot(), before, "--check wrote something")

        self.assertEqual(run(self.root), (1, set(UNSETTLED)))
        after = self.snapshot()
        for name, (_, first_lines) in HEADED.items():
            with self.subTest(name=name):
                self.assertEqual(after[name].splitlines(keepends=True), first_lines)
        for name in [*LEFT, *UNSETTLED]:
            self.assertEqual(after[name], before[name], name)

        self.assertEqual(run(self.root), (1, set(UNSETTLED)))
        self.assertEqual(self.snapshot(), after, "a second run changed files")
        self.assertEqual(run(self.root, "--check"), (1, set(UNSETTLED)))

        for name in UNSETTLED:
            os.remove(os.path.join(self.root, name))
        self.assertEqual(run(self.root, "--check"), (0, set()))


if __name__ == "__main__":
    unittest.main()
