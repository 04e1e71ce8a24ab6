#!/usr/bin/env bash
# Installs what is missing, checks the format, builds (build/), runs the whole suite
# headless, then builds the fuzzing targets in a second tree (build-fuzz/, clang with the
# address and undefined-behaviour sanitizers) and runs each a bounded number of times.
# Says a line as each stage begins, and its progress, never a minute apart; ctest's own
# closing lines after the test programs; a failing stage prints its log. The last line
# counts what ran, test programs and fuzzing targets together, also after a failure:
#   Summary: 56 passed, 0 failed
# Builds and tests run $CMAKE_BUILD_PARALLEL_LEVEL jobs at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"

# Each stage that runs tests adds a line "<passed> <failed>" to the tally.
SCRIBLET_TALLY=$(mktemp)
export SCRIBLET_TALLY
summary() {
  awk '{ passed += $1; failed += $2 } END { printf "Summary: %d passed, %d failed\n", passed, failed }' \
    "$SCRIBLET_TALLY"
  rm -f "$SCRIBLET_TALLY"
}
trap summary EXIT

scripts/deps.sh
# Every C++ file is formatted as .clang-format says (scripts/format.sh formats them).
echo "Checking the format of the C++ sources ..."
scripts/format.sh --check
scripts/build.sh --progress
scripts/test_programs.sh
# Bounded fuzzing runs of the file readers (built with clang's sanitizers).
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
