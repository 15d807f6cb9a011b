#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# The mixer as a program outside the project meets it, on a built tree:
# - installs the KestoMixer package into a prefix and builds the examples'
#   sources the package installs (share/doc/kesto-mixer/examples) with its
#   own standalone project: mix_to_file writes both sounds where they play,
#   play_two's capture through SDL's disk driver holds both, effects is
#   heard on eight voices; and play_two.cpp again with pkg-config;
# - the mixer configures with the game off, and builds as a project of its
#   own (cmake -S mixer), without SDL2_ttf, SDL2_image or FluidSynth (nor
#   SDL2);
# - find_package(KestoMixer COMPONENTS mixer) works with SDL2 out of reach,
#   and mix_to_file builds and plays on it;
# - wavemix play of three files through the disk driver: their onsets lie
#   within 50 ms of each other.
# usage: check.sh BUILD   (exit 0 passed, 1 failed)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
source "$here/../capi/lib.sh"  # and lib.sh, which it sources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$work/game_off" -DKESTO_GAME=OFF >/dev/null
cmake -S "$root/mixer" -B "$work/mixer_alone" -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON >/dev/null
cmake --build "$work/mixer_alone" --target mixer >/dev/null
for cache in "$work/game_off/CMakeCache.txt" "$work/mixer_alone/CMakeCache.txt"; do
  if grep -Eiq 'SDL2_TTF|SDL2_IMAGE|FLUIDSYNTH' "$cache"; then
    echo "FAILED: $cache looks for the game's libraries" >&2
    exit 1
  fi
done
echo "ok: the mixer configures without the game's libraries and builds alone"

cmake --install "$build" --prefix "$work/prefix" --component kesto_mixer_dev >/dev/null
test -f "$work/prefix/include/kesto-mixer/WaveMix.h"
test -f "$work/prefix/share/doc/kesto-mixer/LICENSE"

test -f "$work/prefix/share/doc/kesto-mixer/mixer.md"
test -f "$work/prefix/share/doc/kesto-mixer/examples/WAVEMIX.INI"
examples=$work/prefix/share/doc/kesto-mixer/examples

# The core of the package with SDL2 out of reach: COMPONENTS mixer finds it,
# and mix_to_file, on its own device, needs nothing outside include/kesto-mixer/.
cmake -S "$examples/standalone" -B "$work/core_only" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON >/dev/null
cmake --build "$work/core_only" >/dev/null
if [ -e "$work/core_only/play_two" ]; then
  echo "FAILED: play_two built without SDL2" >&2
  exit 1
fi
mix_to_file() {
  cmake -DEXAMPLE="$1" -DFIRST="$root/assets/dat/katan.wav" -DSECOND="$root/assets/dat/yatta.wav" \
    -DOUT="$work/mix_to_file.wav" -P "$root/examples/CheckMixToFile.cmake"
}
mix_to_file "$work/core_only/mix_to_file"
echo "ok: find_package(KestoMixer COMPONENTS mixer) without SDL2; mix_to_file on it"

# Every example as installed, on the whole package.
cmake -S "$examples/standalone" -B "$work/find_package" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/find_package" >/dev/null
mix_to_file "$work/find_package/mix_to_file"
two_sounds find_package "$work/find_package/play_two"
eight_voices find_package_effects "$work/find_package/effects"

pcdir=$(dirname "$(find "$work/prefix" -name kesto-mixer.pc)")
export PKG_CONFIG_PATH="$pcdir${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
# shellcheck disable=SC2046
c++ -std=c++20 -o "$work/play_two_pc" "$root/examples/play_two.cpp" \
  $(pkg-config --cflags --libs kesto-mixer kesto-mixer-sdl)
two_sounds pkg-config "$work/play_two_pc"

# wavemix play: three files, +16, +32 and +64 for a second each.
wave "$work/a.wav" 16 1
wave "$work/b.wav" 32 1
wave "$work/c.wav" 64 1
(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/play.raw" WAVEMIX_INI="$work/none.ini" \
   timeout 30 "$build/wavemix" play a.wav b.wav c.wav)
read -r fa _ fb _ fc _ < <(levels "$work/play.raw")
echo "wavemix play onsets: $fa $fb $fc s"
expect "wavemix play starts its three files within 50 ms" \
  'a != "-" && b != "-" && c != "-" && (a > b ? a : b) - (a < b ? a : b) <= 0.05 && (a > c ? a : c) - (a < c ? a : c) <= 0.05 && (b > c ? b : c) - (b < c ? b : c) <= 0.05' \
  -v a="$fa" -v b="$fb" -v c="$fc"
