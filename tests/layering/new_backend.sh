#!/bin/bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# Adding a backend takes its folder and one line: copies of the project's
# CMake tree and sources in a scratch folder, platform/null copied to
# platform/mine, "mine" added to the line that lists the backends, and
# nothing else changed; kesto then configures and builds with
# -DKESTO_PLATFORM=mine (no SDL) and plays a short headless script.
# usage: new_backend.sh SOURCE_DIR SCRATCH_DIR [COMPILER_LAUNCHER]
set -euo pipefail
src=$1
work=$2
launcher=${3:-}
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work/src"
# What a build of kesto reads (no tests, benchmarks or fuzzers).
for part in CMakeLists.txt cmake app assets game kesto.cpp mixer platform tools examples; do
  cp -r "$src/$part" "$work/src/"
done
cp -r "$work/src/platform/null" "$work/src/platform/mine"
line='^set(KESTO_BACKENDS '
[ "$(grep -c "$line" "$work/src/CMakeLists.txt")" = 1 ] || fail "no single line listing the backends"
sed -i "/$line/s/)\$/ mine)/" "$work/src/CMakeLists.txt"
# Exactly the one line and the new folder differ from the source tree.
changes=$(diff -r "$src/CMakeLists.txt" "$work/src/CMakeLists.txt" | grep -c '^[<>]' || true)
[ "$changes" = 2 ] || fail "the top CMakeLists.txt changed in $changes lines, not one"
grep -q '^set(KESTO_BACKENDS .* mine)$' "$work/src/CMakeLists.txt" || fail "mine is not listed"

cmake -S "$work/src" -B "$work/build" -DKESTO_PLATFORM=mine -DKESTO_TESTS=OFF -DKESTO_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" -j2 --target kesto stage_assets >"$work/build.log" 2>&1 \
  || { tail -40 "$work/build.log"; fail "build"; }
if grep -qi 'sdl2' "$work/build/CMakeCache.txt" && grep -q '^SDL2_DIR:PATH=/' "$work/build/CMakeCache.txt"; then
  fail "the new backend's build found SDL2"
fi

out=$(printf 'click 100 100\ntick 12\nstate\nclose\n' | "$work/build/kesto" --headless --seed 42 --folder "$work/build") \
  || fail "headless run: exit $?"
grep -q '"cue":"CueMusic"' <<<"$out" || fail "no music cue: $out"
[ "$(tail -n1 <<<"$out")" = '{"exit":0}' ] || fail "no exit line: $out"
# The template's window says why there is none.
if err=$("$work/build/kesto" 2>&1); then fail "the window started"; fi
grep -q 'no window' <<<"$err" || fail "window error: $err"
rm -rf "$work"
echo "ok: a backend from platform/null with one line changed"
