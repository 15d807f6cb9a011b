#!/usr/bin/env bash
# The mixer as a program outside the project meets it, on a built tree:
# - installs the KestoMixer package into a prefix and builds
#   examples/play_two.cpp against it twice, with find_package(KestoMixer)
#   (examples/standalone) and with pkg-config; each build plays two sounds
#   through SDL's disk driver and the capture must hold both;
# - the mixer configures with the game off, and builds as a project of its
#   own (cmake -S mixer), without SDL2_ttf, SDL2_image or FluidSynth (nor
#   SDL2);
# - find_package(KestoMixer COMPONENTS mixer) works with SDL2 out of reach;
# - wavemix play of three files through the disk driver: their onsets lie
#   within 50 ms of each other.
# usage: check.sh BUILD   (exit 0 passed, 1 failed)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
source "$here/lib.sh"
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

# The core of the package with SDL2 out of reach: COMPONENTS mixer finds it,
# and its headers include nothing outside include/kesto-mixer/.
mkdir -p "$work/core_only"
cat >"$work/core_only/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(core_only LANGUAGES CXX)
find_package(KestoMixer 1.0 REQUIRED COMPONENTS mixer)
if(TARGET KestoMixer::sdl)
  message(FATAL_ERROR "KestoMixer::sdl without SDL2")
endif()
add_executable(core_only main.cpp)
target_link_libraries(core_only PRIVATE KestoMixer::mixer)
CMAKE
cat >"$work/core_only/main.cpp" <<'CPP'
#include <kesto-mixer/WaveMix.h>
#include <kesto-mixer/device/WaveOut.h>
int main() {
  mixer::WaveMixSetHost(nullptr);
  return int(platform::mm::kNoError);
}
CPP
cmake -S "$work/core_only" -B "$work/core_only/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON >/dev/null
cmake --build "$work/core_only/build" >/dev/null
"$work/core_only/build/core_only"
echo "ok: find_package(KestoMixer COMPONENTS mixer) without SDL2"

cmake -S "$root/examples/standalone" -B "$work/find_package" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/find_package" >/dev/null
two_sounds find_package "$work/find_package/play_two"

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
