#!/usr/bin/env bash
# Runs every test program of a build folder many times at once, beside busy loops that
# keep each core loaded, to bring out the tests that depend on timing. Prints, for each
# program, how many of its runs failed and which test cases failed in them; exits
# non-zero when any run failed. Takes long: ./test.sh does not call it.
#
#   scripts/stress.sh [-n RUNS] [-j JOBS] [-R REGEX] [BUILD]
#     RUNS   runs of each program (default 20)
#     JOBS   runs at the same time (default: the number of cores)
#     REGEX  only the programs whose ctest name matches (ctest's -R)
#     BUILD  the build folder (default $SCRIBLET_BUILD_DIR, else build)
#
# Each run is ctest's own run of the program (its command, its whole environment with
# the modifications, its working folder and time-out), from a folder of the run's own
# that takes in the build's tests, so that runs of one program can overlap without
# sharing ctest's logs. A run fails as ctest fails it (a failed case, a crash, its
# time-out). The output of every failed run is kept and its path printed. Whatever a run
# started ends with it, also when the stress run is stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20
jobs=$(nproc)
regex=
while getopts "n:j:R:" option; do
  case $option in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    R) regex=$OPTARG ;;
    *) sed -n '7,11p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-${SCRIBLET_BUILD_DIR:-build}}
[[ $runs =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS and JOBS are counts" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build: build first" >&2; exit 2; }

scripts/deps.sh jq

work=$(mktemp -d "${TMPDIR:-/tmp}/scriblet-stress.XXXXXX")
busy=()
# Each run is a process group of its own (setsid): ended whole, with what it started.
# Only the jobs still running are ended: the id of one that has ended may be another's.
cleanup() {
  local pid
  for pid in $(jobs -rp); do
    if [[ " ${busy[*]} " == *" $pid "* ]]; then
      kill "$pid" 2>/dev/null || true
    else
      kill -KILL -- "-$pid" 2>/dev/null || true
    fi
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The programs' names. The layering probes are builds (cmake --build), not programs: they
# are left out, and several of them at once would share one build folder.
ctest_args=(--test-dir "$build" --show-only=json-v1)
[ -z "$regex" ] || ctest_args+=(-R "$regex")
mapfile -t programs < <(ctest "${ctest_args[@]}" |
  jq -r '.tests[] | select(.command[0] | test("(^|/)cmake$") | not) | .name')
[ ${#programs[@]} -gt 0 ] || { echo "no test programs match" >&2; exit 2; }
tests_file=$(cd "$build" && pwd -P)/CTestTestfile.cmake

# The load: one busy loop per core, for as long as the runs last.
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done

echo "stress: ${#programs[@]} programs x $runs runs, $jobs at a time, beside $(nproc) busy loops"
start=$SECONDS
# The runs of the programs interleaved, so that each program meets every other one.
for run in $(seq "$runs"); do
  for name in "${programs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge $((jobs + ${#busy[@]})) ]; do wait -n || true; done
    log="$work/$name.$run.log" here="$work/$name.$run"
    mkdir -p "$here"
    printf 'subdirs("%s")\n' "$(dirname "$tests_file")" >"$here/CTestTestfile.cmake"
    # shellcheck disable=SC2016 # expanded by the run's own shell
    setsid bash -c 'status=0
      ctest --test-dir "$1" -R "^$2\$" --output-on-failure >"$3" 2>&1 </dev/null || status=$?
      echo "$status" >"$1.status"' run "$here" "$name" "$log" &
  done
done
# Each run's status is in its file.
for pid in $(jobs -rp); do [[ " ${busy[*]} " == *" $pid "* ]] || wait "$pid" 2>/dev/null || true; done
cleanup
busy=()

failed_runs=0
for name in "${programs[@]}"; do
  failures=0
  : >"$work/$name.cases"
  for run in $(seq "$runs"); do
    status=$(cat "$work/$name.$run.status" 2>/dev/null || echo "lost")
    log="$work/$name.$run.log"
    rm -rf "${work:?}/$name.$run"
    # ctest fails the run also where the program ran no test at all.
    if [ "$status" = 0 ] && grep -qE '^100% tests passed, 0 tests failed out of 1$' "$log"; then
      rm -f "$log"
      continue
    fi
    failures=$((failures + 1))
    # GoogleTest names a failed case on a line of its own, again in its summary; ctest
    # says how a program ended that failed otherwise ("***Timeout", "***Exception: ...").
    cases=$(sed -n 's/^\[  FAILED  \] \([A-Za-z_0-9/]*\.[A-Za-z_0-9/]*\).*/\1/p' "$log" | sort -u)
    ended=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: [^ ]* \.*\**\([A-Za-z][^0-9]*[A-Za-z]\) .*/\1/p' "$log" | head -n 1)
    if [ -n "$cases" ]; then
      echo "$cases" >>"$work/$name.cases"
    elif [ -n "$ended" ] && [ "$ended" != Passed ]; then
      echo "($ended)" >>"$work/$name.cases"
    else
      echo "(ctest's status $status, no case failed)" >>"$work/$name.cases"
    fi
    echo "    $log" >>"$work/$name.logs"
  done
  if [ "$failures" -gt 0 ]; then
    failed_runs=$((failed_runs + failures))
    echo "$name: $failures of $runs runs failed"
    sort "$work/$name.cases" | uniq -c | sort -rn | sed 's/^ */    /'
    echo "  logs:"
    cat "$work/$name.logs"
  fi
done

echo "stress: $((SECONDS - start)) s, $failed_runs failed runs"
if [ "$failed_runs" -gt 0 ]; then
  trap - EXIT
  exit 1
fi
rm -rf "$work"
