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
# Each run is the program as ctest runs it (its command, environment, working folder
# and time-out), started directly, so runs of one program can overlap. The output of
# every failed run is kept and its path printed.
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
running=()
cleanup() {
  local pid
  for pid in "${busy[@]}" "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One line per program: its name, then the shell command that runs it as ctest does.
ctest_args=(--test-dir "$build" --show-only=json-v1)
[ -z "$regex" ] || ctest_args+=(-R "$regex")
# The layering probes are builds (cmake --build), not programs: they are left out, and
# several of them at once would share one build folder.
ctest "${ctest_args[@]}" | jq -r '
  .tests[] | select(.command[0] | test("(^|/)cmake$") | not) |
  (reduce (.properties // [])[] as $p ({}; .[$p.name] = $p.value)) as $props |
  .name + "\t"
  + "cd " + (($props.WORKING_DIRECTORY // ".") | @sh) + " && exec env "
  + (($props.ENVIRONMENT // []) | map(@sh) | join(" "))
  + " timeout -k 10 " + (($props.TIMEOUT // 1500) | tostring)
  + " " + (.command | map(@sh) | join(" "))' >"$work/programs"
mapfile -t programs < <(cut -f1 "$work/programs")
[ ${#programs[@]} -gt 0 ] || { echo "no test programs match" >&2; exit 2; }
declare -A command_of
while IFS=$'\t' read -r name command; do command_of[$name]=$command; done <"$work/programs"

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
    log="$work/$name.$run.log"
    (
      status=0
      bash -c "${command_of[$name]}" >"$log" 2>&1 </dev/null || status=$?
      echo "$status" >"$work/$name.$run.status"
    ) 2>/dev/null & # the shell's own word of a crash: the summary tells it
    running+=($!)
  done
done
# `wait -n` above has already reaped some of them; each run's status is in its file.
for pid in "${running[@]}"; do wait "$pid" 2>/dev/null || true; done
running=()
cleanup
busy=()

failed_runs=0
for name in "${programs[@]}"; do
  failures=0
  : >"$work/$name.cases"
  for run in $(seq "$runs"); do
    status=$(cat "$work/$name.$run.status" 2>/dev/null || echo "lost")
    log="$work/$name.$run.log"
    if [ "$status" = 0 ]; then
      rm -f "$log"
      continue
    fi
    failures=$((failures + 1))
    # GoogleTest names a failed case on a line of its own, again in its summary.
    cases=$(sed -n 's/^\[  FAILED  \] \([A-Za-z_0-9/]*\.[A-Za-z_0-9/]*\).*/\1/p' "$log" | sort -u)
    if [ -n "$cases" ]; then
      echo "$cases" >>"$work/$name.cases"
    elif [ "$status" = 124 ] || [ "$status" = 137 ]; then
      echo "(timed out)" >>"$work/$name.cases"
    else
      echo "(exit status $status, no case failed: a crash?)" >>"$work/$name.cases"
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
