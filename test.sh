#!/usr/bin/env bash
# Installs what is missing, checks the format, builds (build/), runs the whole suite
# headless, then builds the fuzzing targets in a second tree (build-fuzz/, clang with the
# address and undefined-behaviour sanitizers) and runs each a bounded number of times.
# Says a line as each stage begins, and its progress, never a minute apart; ctest's own
# closing lines after the test programs. A failing stage prints what failed and where (the
# first compiler error, the failed tests' assertions, a fuzzing target's sanitizer report
# and how to replay its input) and stops the run. The last line counts what ran, test
# programs and fuzzing targets together, also after a failure, where a stage that failed
# before it ran anything counts as one failure:
#   Summary: 62 passed, 0 failed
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

# stage WHAT COMMAND...: runs one stage, and ends the run when it fails. A stage that
# failed without adding to the tally (it failed before it ran anything) counts as one
# failure, and the line after its errors names it.
stage() {
  local what=$1 tallied
  shift
  tallied=$(wc -l <"$SCRIBLET_TALLY")
  "$@" && return 0
  if [ "$(wc -l <"$SCRIBLET_TALLY")" -eq "$tallied" ]; then
    echo "0 1" >>"$SCRIBLET_TALLY"
    echo "$what failed: see the errors above."
  fi
  exit 1
}

# Everything the whole run needs, in one install at its start: a password sudo asks for
# is asked now, while the user is at the keyboard. The later stages ask none: where they
# still find something missing, they say what to run and stop (scripts/deps.sh).
stage "The install of missing packages" scripts/deps.sh --all
export SCRIBLET_NO_PROMPT=1
# Every C++ file is formatted as .clang-format says (scripts/format.sh formats them).
echo "Checking the format of the C++ sources ..."
stage "The format check" scripts/format.sh --check
stage "The build" scripts/build.sh --progress
stage "The test programs" scripts/test_programs.sh
stage "The window tests" scripts/window_tests.sh
# Bounded fuzzing runs of the file readers (built with clang's sanitizers).
if [ -x scripts/fuzz.sh ]; then stage "The fuzzing build" scripts/fuzz.sh; fi
