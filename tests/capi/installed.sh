#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# The C interface as a C program outside the project meets it: the mixer's
# package installed into a prefix, the examples/c/play_two.c and effects.c
# it installs compiled by gcc as C99 with pkg-config's kesto-wavemix-sdl,
# linked on the SONAME, and played through SDL's disk driver (both sounds in
# the capture; the effects on eight voices).
# usage: installed.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" --component kesto_mixer_dev >/dev/null
pcdir=$(dirname "$(find "$work/prefix" -name kesto-wavemix-sdl.pc)")
export PKG_CONFIG_PATH="$pcdir"
# shellcheck disable=SC2046
gcc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/play_two" "$work/prefix/share/doc/kesto-mixer/examples/c/play_two.c" \
  $(pkg-config --cflags --libs kesto-wavemix-sdl)
needed=$(objdump -p "$work/play_two" | awk '/NEEDED/ && /kesto/ { print $2 }')
expect "play_two.c needs the SONAME" 'n == "libkesto-wavemix-sdl.so.1"' -v n="$needed"
LD_LIBRARY_PATH="$(pkg-config --variable=libdir kesto-wavemix-sdl)" two_sounds installed_play_two_c "$work/play_two"
# shellcheck disable=SC2046
gcc -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/effects" "$work/prefix/share/doc/kesto-mixer/examples/c/effects.c" \
  $(pkg-config --cflags --libs kesto-wavemix-sdl)
LD_LIBRARY_PATH="$(pkg-config --variable=libdir kesto-wavemix-sdl)" eight_voices installed_effects_c "$work/effects"
