#!/usr/bin/env bash
# Configures (once) and builds into ./build (or $SCRIBLET_BUILD_DIR); the configure's and
# the build's logs are kept there (configure.log, build.log). When either fails, it prints
# the first error (scripts/failures.sh). The build runs $CMAKE_BUILD_PARALLEL_LEVEL jobs at
# a time (default: one per core).
#   scripts/build.sh             everything: the program, the tests and the benchmarks; quiet
#                                unless something fails
#   scripts/build.sh --progress  the same, saying what it does as it goes (./test.sh)
#   scripts/build.sh --program   only what the program needs, with its progress (./run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIBLET_BUILD_DIR:-build}
targets=()
tell=false
program=false
what="Scriblet, its tests and its benchmarks"
case "${1:-}" in
  --program) targets=(--target scriblet) tell=true what=Scriblet program=true ;;
  --progress) tell=true ;;
  '') ;;
  *) echo "usage: scripts/build.sh [--progress | --program]" >&2; exit 2 ;;
esac
say() { if $tell; then printf '%s\n' "$*"; fi; }
# CMake's own variable; left unset, ninja would run two jobs more than there are cores.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

if [ ! -f "$build/build.ninja" ]; then
  say "Configuring the build in $build/ ..."
  launcher=()
  # A compiler cache, where the machine has one, makes rebuilds in several build folders cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  mkdir -p "$build"
  configure=(cmake -S . -B "$build" -G Ninja -DSCRIBLET_WERROR="${SCRIBLET_WERROR:-ON}" "${launcher[@]}")
  if $tell; then
    scripts/progress.sh --step configuring "$build/configure.log" "${configure[@]}" || exit 1
  else
    "${configure[@]}" >"$build/configure.log" 2>&1 || { scripts/failures.sh configure "$build/configure.log"; exit 1; }
  fi
fi

log=$build/build.log
if ! $tell; then
  cmake --build "$build" >"$log" 2>&1 || { scripts/failures.sh build "$log"; exit 1; }
  exit 0
fi

# A line at every tenth of the way and after each quiet minute: a first build (minutes)
# is never silent, and an up-to-date one says so at once.
say "Building $what in $build/ (a first build takes several minutes) ..."
scripts/progress.sh "$log" cmake --build "$build" "${targets[@]}" || exit 1
# ./run.sh says why the program starts at once, or that it has just been built.
if $program; then
  if grep -q '^ninja: no work to do' "$log"; then say "Scriblet is up to date."; else say "Scriblet is built."; fi
fi
