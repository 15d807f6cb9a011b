#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# mingw_syntax.sh CXX ROOT SOURCE...: every source compiles (syntax only) for
# Windows with MinGW's g++; prints each failure and fails when any did.
set -u
cxx=$1 root=$2
shift 2
failed=0
for source in "$@"; do
  # A header on its own: included into an empty source.
  if [[ $source == *.h ]]; then input=(-include "$source" -x c++ /dev/null); else input=("$source"); fi
  if ! out=$("$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -I "$root" "${input[@]}" 2>&1); then
    echo "FAIL: $source"
    echo "$out" | head -20
    failed=1
  elif [ -n "$out" ]; then
    echo "WARN: $source"
    echo "$out" | head -20
    failed=1
  fi
done
[ $failed = 0 ] && echo "$# sources compile for Windows"
exit $failed
