#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# The Python binding as a user gets it: pip installs it from a copy of
# bindings/python into a folder of its own, and pytest runs its tests there
# on the library given; then its examples play the two tasks through SDL's
# disk driver on the SDL library, when given.
#   run.sh LIBRARY [SDL_LIBRARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/../.." && pwd)
python=/usr/bin/python3  # Debian's, with its pytest and setuptools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here" "$work/src"
rm -rf "$work/src/build" "$work/src/"*.egg-info
"$python" -m pip install --quiet --root-user-action=ignore --no-build-isolation --no-deps --no-index --target "$work/site" "$work/src"
export PYTHONPATH="$work/site"
(cd "$work" && KESTO_WAVEMIX_LIBRARY="$1" "$python" -m pytest -q -p no:cacheprovider "$work/src/tests")
if [ -n "${2:-}" ]; then
  export KESTO_WAVEMIX_LIBRARY="$2"
  source "$root/tests/capi/lib.sh"
  for example in play_two effects; do
    printf '#!/bin/sh\nexec %s %s "$@"\n' "$python" "$work/src/examples/$example.py" >"$work/$example"
    chmod +x "$work/$example"
  done
  two_sounds play_two.py "$work/play_two"
  eight_voices effects.py "$work/effects"
fi
