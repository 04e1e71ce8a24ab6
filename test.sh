#!/usr/bin/env bash
# Installs what is missing, checks the format, builds (build/), runs the whole suite
# headless, then builds the fuzzing targets in a second tree (build-fuzz/, clang with the
# address and undefined-behaviour sanitizers) and runs each a bounded number of times.
# Says a line as each stage begins, and the builds' progress; a failing stage prints its
# log. Builds and tests run $CMAKE_BUILD_PARALLEL_LEVEL jobs at a time (default: one per
# core).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Every C++ file is formatted as .clang-format says (scripts/format.sh formats them).
echo "Checking the format of the C++ sources ..."
scripts/format.sh --check
scripts/build.sh --progress

build=${SCRIBLET_BUILD_DIR:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
count=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
echo "Running the $count test programs, $jobs at a time ..."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$jobs" >"$log" 2>&1 \
  || { cat "$log"; exit 1; }

# Bounded fuzzing runs of the file readers (built with clang's sanitizers).
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
