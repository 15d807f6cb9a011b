# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# shellcheck shell=bash
# The caches every build of ours shares, kept outside the repository, and
# the timing of each build. Sourced by the scripts that build (scripts/test,
# build-windows, ci-windows, build-web, package-deb, ci-sanitize, ci-fuzz)
# and by .ci/run.
#
# KESTO_CACHE (default /var/cache/kesto, or ~/.cache/kesto when that cannot
# be written) holds the compiler cache (ccache/), the browser build's
# libraries (web/build-libs) and the wine prefix (tests/win32/wine_lib.sh).
# With ccache installed, every CMake configure made from here on compiles
# through it (CMAKE_<LANG>_COMPILER_LAUNCHER, read by CMake when a build
# folder is configured the first time; Emscripten through
# EM_COMPILER_WRAPPER, scripts/build-web). Paths are hashed relative to the
# clone (CCACHE_BASEDIR), without the working directory, so that a clone
# elsewhere hits the same entries. CCACHE_DIR, CCACHE_MAXSIZE and
# CCACHE_BASEDIR may be set beforehand; KESTO_CCACHE=0 builds without it.

kesto_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z ${KESTO_CACHE:-} ]]; then
  KESTO_CACHE=/var/cache/kesto
  if ! mkdir -p "$KESTO_CACHE" 2>/dev/null || [[ ! -w $KESTO_CACHE ]]; then
    KESTO_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/kesto
  fi
fi
mkdir -p "$KESTO_CACHE"
export KESTO_CACHE

if [[ ${KESTO_CCACHE:-1} != 0 ]] && command -v ccache >/dev/null; then
  if [[ -z ${CCACHE_DIR:-} ]]; then
    export CCACHE_DIR=$KESTO_CACHE/ccache
    # A whole CI run stores about 63 MB (compressed): room for many
    # versions of every build before the oldest entries go.
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-1G}
  fi
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$kesto_root}
  export CCACHE_NOHASHDIR=1
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  kesto_ccache=1
else
  kesto_ccache=0
fi

# ccache's hits and misses so far, as "HITS MISSES" (0 0 without ccache).
kesto_ccache_counts() {
  if [[ $kesto_ccache == 1 ]]; then
    ccache --print-stats 2>/dev/null | awk -F'\t' '
      $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
      $1 == "cache_miss" { m += $2 }
      END { print h + 0, m + 0 }'
  else
    echo 0 0
  fi
}

# timed NAME COMMAND...: runs COMMAND in this shell, then prints its wall
# time and ccache's hits and misses during it on stderr, and adds them as a
# line "NAME<TAB>SECONDS<TAB>HITS<TAB>MISSES" to $KESTO_TIMES when that is
# set (.ci/run prints them all at the end). Returns COMMAND's status.
timed() {
  local name=$1 start end status=0 h0 m0 h1 m1
  shift
  read -r h0 m0 < <(kesto_ccache_counts)
  start=$(date +%s.%N)
  "$@" || status=$?
  end=$(date +%s.%N)
  read -r h1 m1 < <(kesto_ccache_counts)
  local seconds
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')
  echo "timed: $name: $seconds s, ccache $((h1 - h0)) hits, $((m1 - m0)) misses" >&2
  [[ -n ${KESTO_TIMES:-} ]] && printf '%s\t%s\t%s\t%s\n' "$name" "$seconds" "$((h1 - h0))" "$((m1 - m0))" >>"$KESTO_TIMES"
  return "$status"
}
