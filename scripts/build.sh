#!/usr/bin/env bash
# Configures (once) and builds into ./build (or $SCRIBLET_BUILD_DIR).
#   scripts/build.sh            everything: the program, the tests and the benchmarks; quiet
#                               unless something fails
#   scripts/build.sh --program  only what the program needs, saying what it does as it goes
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIBLET_BUILD_DIR:-build}
targets=()
tell=false
if [ "${1:-}" = --program ]; then
  targets=(--target scriblet)
  tell=true
fi
say() { if $tell; then printf '%s\n' "$*"; fi; }

if [ ! -f "$build/build.ninja" ]; then
  say "Configuring the build in $build/ ..."
  launcher=()
  # A compiler cache, where the machine has one, makes rebuilds in several build folders cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -G Ninja -DSCRIBLET_WERROR=${SCRIBLET_WERROR:-ON} "${launcher[@]}" >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; exit 1; }
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! $tell; then
  cmake --build "$build" >"$log" 2>&1 || { cat "$log"; exit 1; }
  exit 0
fi

# Ninja's status line is "[done/total]"; a line is printed at every tenth of the way, so a
# first build (a few minutes) is never silent and an up-to-date one says so at once.
say "Building Scriblet in $build/ (a first build takes a few minutes) ..."
export NINJA_STATUS='[%f/%t] '
if ! cmake --build "$build" "${targets[@]}" 2>&1 | tee "$log" | awk '
  match($0, /^\[[0-9]+\/[0-9]+\]/) {
    split(substr($0, 2, RLENGTH - 2), n, "/")
    step = int(n[1] * 10 / n[2])
    if (step > last) { printf "  %d of %d files built\n", n[1], n[2]; fflush(); last = step }
  }'; then
  cat "$log"
  exit 1
fi
grep -q '^ninja: no work to do' "$log" && say "Scriblet is up to date." || say "Scriblet is built."
