#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# wavemix render's peak memory (/usr/bin/time -v, "Maximum resident set
# size") for long renders at the largest output format, 44100 Hz 8-bit
# stereo (88200 bytes a second: 10 hours are 3.2 GB): a 1 s tone played the
# whole time, one play per hour, and the device opened again after each, as
# its own byte count must stay under 2147483647 bytes (6 h 45 min) for the
# mixer to place plays against it.
#
# usage: render_rss.sh WAVEMIX [MINUTES...]   (default: 10 600)
#   WAVEMIX: the program (say build/wavemix, or an older build to compare).
#   The renders go to a scratch folder under $TMPDIR (/tmp), deleted after.
# Prints one line a render: minutes, exit status, bytes of sound, peak RSS,
# time. Exit 0, or 77 when /usr/bin/time or sox is missing.
set -uo pipefail

wavemix=$(realpath "${1:?usage: render_rss.sh WAVEMIX [MINUTES...]}")
shift
lengths=("$@")
((${#lengths[@]})) || lengths=(10 600)
[ -x /usr/bin/time ] || { echo "SKIP: /usr/bin/time is missing (Debian's time)"; exit 77; }
command -v sox >/dev/null || { echo "SKIP: sox is missing"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kesto-render-rss.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
sox -n -r 11025 -c 1 -b 8 -e unsigned-integer tone.wav synth 1 sine 440 vol 0.5
printf '[default]\n' >WAVEMIX.INI

for minutes in "${lengths[@]}"; do
  {
    echo "load tone tone.wav"
    echo "activate on"
    echo "open all"
    left=$minutes
    while ((left > 0)); do
      part=$((left < 60 ? left : 60))
      echo "play tone 0 loops $((part * 60 - 1))"
      echo "advance $((part * 60000 + 100))"
      echo "activate off"
      echo "activate on"
      left=$((left - part))
    done
  } >render.txt
  WAVEMIX_INI="$work/WAVEMIX.INI" /usr/bin/time -v -o time.txt "$wavemix" render --rate 44 --stereo render.txt out.wav 2>err.txt
  status=$?
  bytes=0
  [ -f out.wav ] && bytes=$(($(stat -c %s out.wav) - 44))
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
  echo "$minutes min: exit $status, $bytes bytes of sound, peak RSS ${rss:-?} kB, $wall$(head -c 300 err.txt | sed 's/^/; /' | tr '\n' ' ')"
  rm -f out.wav
done
