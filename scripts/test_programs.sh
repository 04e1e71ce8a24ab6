#!/usr/bin/env bash
# Runs every test program of a build folder with ctest, headless, and says ctest's closing
# lines as ctest writes them ("100% tests passed, 0 tests failed out of N", the total test
# time, the programs that failed), with "still testing: k of N done" after each quiet
# interval (scripts/progress.sh). When programs fail, their failures come before those
# lines (scripts/failures.sh): the failed tests only, cut to each program's first failing
# assertion when they do not fit on a screen. ctest's whole output is kept in
# BUILD/test-programs.log. Adds a line "<passed> <failed>" of programs to the file
# $SCRIBLET_TALLY names, where it is set (./test.sh's summary).
#
#   scripts/test_programs.sh [--window-manager] [BUILD]
#     BUILD             the build folder (default $SCRIBLET_BUILD_DIR, else build)
#     --window-manager  the window-test programs (ctest label window_manager), which the
#                       run leaves out otherwise: each under an Xvfb and openbox of its
#                       own (scripts/window_tests.sh); the log is BUILD/window-tests.log
#   CMAKE_BUILD_PARALLEL_LEVEL  programs at a time (default: one per core)
set -uo pipefail
cd "$(dirname "$0")/.." || exit
kind="test programs"
select=(-LE window_manager)
log_name=test-programs.log
if [ "${1:-}" = --window-manager ]; then
  kind="window-test programs (Xvfb and openbox)"
  select=(-L window_manager)
  log_name=window-tests.log
  shift
fi
build=${1:-${SCRIBLET_BUILD_DIR:-build}}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

count=$(ctest --test-dir "$build" -N "${select[@]}" | sed -n 's/^Total Tests: //p')
echo "Running the ${count:-0} $kind, $jobs at a time ..."
log=$build/$log_name
QT_QPA_PLATFORM=offscreen scripts/progress.sh --tests "$log" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" "${select[@]}"
status=$?

# ctest's count where it closed; else the programs it said passed, the others failed.
closing=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
if [[ $closing =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  failed=${BASH_REMATCH[1]}
  passed=$((BASH_REMATCH[2] - failed))
else
  passed=$(grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* Passed ' "$log")
  failed=$((${count:-0} - passed))
  [ $failed -gt 0 ] || [ "$status" -eq 0 ] || failed=1
fi
[ -z "${SCRIBLET_TALLY:-}" ] || echo "$passed $failed" >>"$SCRIBLET_TALLY"
exit "$status"
