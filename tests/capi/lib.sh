# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# The checks of the examples of the mixer's two tasks, in every language,
# through SDL's disk driver (beside two_sounds of tests/mixpkg/lib.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../mixpkg/lib.sh"

# voices CAPTURE: "MOST SECONDS_AT_MOST FIRST LAST" for a disk capture of
# effects of level +8 each: the most voices heard at once (a stable sample
# of 8 x N), how long that many sounded, and the first and last second
# anything did.
voices() {
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t dat - | awk '
    /^;/ { next }
    {
      x = $2 * 128; v = int(x + (x < 0 ? -0.5 : 0.5))
      stable = (x - v < 0.2 && v - x < 0.2 && v >= 0 && v % 8 == 0 && v == p1 && v == p2)
      p2 = p1; p1 = v
      if (v != 0) { if (first == "") first = $1; last = $1 }
      if (!stable) next
      n = v / 8
      if (n > most) { most = n; at = 0 }
      if (n == most) at++
    }
    END { printf "%d %.3f %s %s\n", most, at / 44100, first == "" ? "-" : first, last == "" ? "-" : last }'
}

# eight_voices NAME COMMAND...: runs an effects example (60 frames at 30 Hz,
# an effect of 0.5 s each) through SDL's disk driver: at most eight voices
# at once, eight for most of the run, and sound for the run's 2.5 s.
eight_voices() {
  local name=$1 dir
  shift
  dir=$(mktemp -d)
  wave "$dir/effect.wav" 8 0.5
  (cd "$dir" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/capture.raw" WAVEMIX_INI="$dir/none.ini" \
     timeout 30 "$@" effect.wav)
  read -r most at first last < <(voices "$dir/capture.raw")
  rm -rf "$dir"
  echo "$name: at most $most voices, for $at s; sound from $first to $last s"
  expect "$name: eight voices at most" 'most == 8' -v most="$most" &&
  expect "$name: eight voices for over a second" 'at > 1.0' -v at="$at" &&
  expect "$name: sound for about 2.5 s" 'first != "-" && last - first > 2.3 && last - first < 2.8' \
    -v first="$first" -v last="$last"
}
