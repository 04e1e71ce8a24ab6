#!/usr/bin/env bash
# What ./test.sh tells of a run: ctest's closing lines, one line per fuzzing target, the
# "still ..." lines of a quiet stage and the summary as its last line, also after a failure.
# Runs a copy of test.sh and scripts/ whose set-up, format check and main build do
# nothing, with stand-ins for ctest, cmake, clang and two fuzzing targets first on PATH.
# A stand-in told to be quiet pauses for a second; the quiet interval is made shorter.
#
#   report_test.sh SOURCE   SOURCE: the repository's root
set -uo pipefail
source_dir=${1:?usage: report_test.sh SOURCE}
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

tree=$work/tree bin=$work/bin
mkdir -p "$tree/scripts" "$bin"
cp "$source_dir/test.sh" "$tree/"
cp "$source_dir"/scripts/*.sh "$tree/scripts/"
# The stages before the test programs; STANDIN_BUILD_FAILS fails the build.
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/format.sh"
printf '#!/bin/sh\n[ -z "$STANDIN_BUILD_FAILS" ] || { echo "a.cpp:1: error: boom"; exit 1; }\n' \
  >"$tree/scripts/build.sh"
chmod +x "$tree/test.sh" "$tree"/scripts/*.sh

# ctest: two programs; STANDIN_TEST_FAILS fails the second, STANDIN_QUIET pauses between.
cat >"$bin/ctest" <<'STANDIN'
#!/usr/bin/env bash
case " $* " in *" -N "*) echo "Total Tests: 2"; exit 0 ;; esac
echo "Test project /standin"
echo "    Start 1: first"
echo "1/2 Test #1: first ............   Passed    0.01 sec"
[ -z "$STANDIN_QUIET" ] || sleep 1
echo "    Start 2: second"
if [ -n "$STANDIN_TEST_FAILS" ]; then
  echo "2/2 Test #2: second ...........***Failed    0.01 sec"
  echo "second: expected 1, got 2"
  printf '\n50%% tests passed, 1 tests failed out of 2\n\nTotal Test time (real) =   0.03 sec\n'
  printf '\nThe following tests FAILED:\n\t  2 - second (Failed)\nErrors while running CTest\n'
  exit 8
fi
echo "2/2 Test #2: second ...........   Passed    0.01 sec"
printf '\n100%% tests passed, 0 tests failed out of 2\n\nTotal Test time (real) =   0.03 sec\n'
STANDIN
# cmake: configures (a pause with STANDIN_QUIET) and builds the fuzzing tree.
cat >"$bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
if [ "$1" = -S ]; then
  [ -z "$STANDIN_QUIET" ] || sleep 1
  touch "$4/build.ninja"
fi
echo "[1/1] Linking CXX executable fuzz/a_fuzz"
STANDIN
printf '#!/bin/sh\necho "clang version 14.0.6"\n' >"$bin/clang"
# Two fuzzing targets; STANDIN_FUZZ_FAILS crashes the second, STANDIN_QUIET pauses the first.
mkdir -p "$tree/build-fuzz/fuzz"
cat >"$tree/build-fuzz/fuzz/a_fuzz" <<'STANDIN'
#!/usr/bin/env bash
printf '#2\tINITED cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\n#1024\tpulse  cov: 10 ft: 10\n'
[ -z "$STANDIN_QUIET" ] || sleep 1
echo "Done 20000 runs in 1 second(s)"
STANDIN
cat >"$tree/build-fuzz/fuzz/b_fuzz" <<'STANDIN'
#!/usr/bin/env bash
if [ -n "$STANDIN_FUZZ_FAILS" ]; then echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"; exit 1; fi
echo "Done 20000 runs in 2 second(s)"
STANDIN
chmod +x "$bin"/* "$tree"/build-fuzz/fuzz/*

# run CASE VAR=value...: test.sh with the stand-ins; its output in $out, its status in $status.
run() {
  local name=$1
  shift
  rm -f "$tree/build-fuzz/build.ninja"
  out=$(cd "$tree" && env PATH="$bin:$PATH" SCRIBLET_QUIET_SECONDS=0.3 STANDIN_QUIET= \
    STANDIN_BUILD_FAILS= STANDIN_TEST_FAILS= STANDIN_FUZZ_FAILS= "$@" ./test.sh 2>&1 </dev/null)
  status=$?
  printf '%s\n' "$out" >"$work/$name.out"
}
# has CASE LINE...: each LINE is a whole line of the output.
has() {
  local name=$1 line
  shift
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || fail "$name: no line \"$line\" in:
$out"
  done
}
ends_with() { [ "$(tail -n 1 <<<"$out")" = "$2" ] || fail "$1: the last line is not \"$2\" in:
$out"; }

# name | variables | exit status (0, or !0 for any failure) | last line | lines the output holds ('~' between lines)
while IFS='|' read -r name vars want_status last lines; do
  # shellcheck disable=SC2086 # the variables are separate words
  run "$name" $vars
  if [ "$want_status" = 0 ]; then
    [ "$status" = 0 ] || fail "$name: test.sh ended with $status, expected 0"
  else
    [ "$status" != 0 ] || fail "$name: test.sh ended with 0, expected a failure"
  fi
  ends_with "$name" "$last"
  IFS='~' read -r -a wanted <<<"$lines"
  has "$name" "${wanted[@]}"
done <<'CASES'
passing|STANDIN_QUIET=|0|Summary: 4 passed, 0 failed|100% tests passed, 0 tests failed out of 2~Total Test time (real) =   0.03 sec~Fuzzing a_fuzz (20000 runs) ...~  20000 runs in 1 s~  20000 runs in 2 s
failing test program|STANDIN_TEST_FAILS=1|!0|Summary: 1 passed, 1 failed|50% tests passed, 1 tests failed out of 2~The following tests FAILED:~second: expected 1, got 2
failing fuzzing target|STANDIN_FUZZ_FAILS=1|!0|Summary: 3 passed, 1 failed|100% tests passed, 0 tests failed out of 2~fuzz: b_fuzz failed~==1==ERROR: AddressSanitizer: heap-buffer-overflow
failing build|STANDIN_BUILD_FAILS=1|!0|Summary: 0 passed, 0 failed|Checking the format of the C++ sources ...
quiet stages|STANDIN_QUIET=1|0|Summary: 4 passed, 0 failed|  still testing: 1 of 2 done~  still configuring~  still fuzzing: 1024 runs~  20000 runs in 1 s
CASES

# A failing stage runs nothing after it, and the closing lines come once.
run "after a failing build" STANDIN_BUILD_FAILS=1
! grep -q '^Running the' <<<"$out" || fail "the test programs ran after a failing build"
run "after a failing test program" STANDIN_TEST_FAILS=1
! grep -q '^Fuzzing' <<<"$out" || fail "fuzzing ran after a failing test program"
[ "$(grep -c '^50% tests passed' <<<"$out")" = 1 ] || fail "ctest's closing line not said once:
$out"
# A passing run prints none of ctest's per-program lines.
run "passing, quiet" STANDIN_QUIET=
! grep -q 'Test #1' <<<"$out" || fail "a passing run printed ctest's program lines"

finish
