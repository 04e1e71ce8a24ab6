#!/usr/bin/env bash
# What ./test.sh tells of a run: ctest's closing lines, one line per fuzzing target, the
# "still ..." lines of a quiet stage, and the summary as its last line, once, also after a
# failure. After a failure, its last 40 lines say what failed and where: the first compiler
# error, the failed test's assertion, a sanitizer's report and how to replay its input.
# Runs a copy of test.sh and scripts/ with stand-ins first on PATH for what they call
# (dpkg-query, apt-get, git, clang-format, cmake, ctest, clang) and two fuzzing targets.
# A stand-in told to be quiet pauses for a second; the quiet interval is made shorter.
#
#   report_test.sh SOURCE   SOURCE: the repository's root
set -uo pipefail
source_dir=${1:?usage: report_test.sh SOURCE}
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# A clone whose path holds a space and a "+", as a user's may.
tree="$work/my tree+" bin=$work/bin
mkdir -p "$tree/scripts" "$bin"
cp "$source_dir/test.sh" "$tree/"
cp "$source_dir"/scripts/*.sh "$tree/scripts/"
chmod +x "$tree/test.sh" "$tree"/scripts/*.sh
touch "$tree/a.cpp"

# The install: every package is there, unless STANDIN_MISSING names it, which apt-get
# installs, or with STANDIN_INSTALL_FAILS cannot find. Each answers as the real one: the
# missing package on dpkg-query's stderr and its exit status 1, apt-get's errors on its
# stderr and its exit status 100. sudo asks for the password (checks.sh); the build
# takes long enough for it to forget the password.
standin_dpkg_query "$bin"
cat >"$bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "Reading package lists..."
[ "$1" = update ] && exit 0
printf 'Building dependency tree...\nReading state information...\n'
if [ -n "$STANDIN_INSTALL_FAILS" ]; then
  echo "E: Unable to locate package ${*: -1}" >&2
  exit 100
fi
packages=()
for a in "$@"; do [[ $a == -* || $a == install ]] || packages+=("$a"); done
echo "0 upgraded, ${#packages[@]} newly installed, 0 to remove and 0 not upgraded."
for p in "${packages[@]}"; do echo "Setting up $p (1.0-1) ..."; done
printf '%s\n' "${packages[@]}" >>"$STANDIN_INSTALLED"
STANDIN
standin_sudo "$bin"
# An ordinary user, whoever runs the test: the install goes through sudo.
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || echo "uid=1000(user)"\n' >"$bin/id"
# The format check: one C++ file, badly formatted with STANDIN_FORMAT_FAILS.
printf '#!/bin/sh\necho a.cpp\n' >"$bin/git"
cat >"$bin/clang-format" <<'STANDIN'
#!/usr/bin/env bash
[ -z "$STANDIN_FORMAT_FAILS" ] && exit 0
echo "a.cpp:3:1: error: code should be clang-formatted [-Wclang-format-violations]" >&2
exit 1
STANDIN
printf '#!/bin/sh\nprintf "Debian clang version 14.0.6\\nTarget: x86_64-pc-linux-gnu\\nThread model: posix\\nInstalledDir: /usr/bin\\n"\n' >"$bin/clang"

# cmake: configures (a pause with STANDIN_QUIET) and builds. STANDIN_BUILD_FAILS fails the
# main build, STANDIN_FUZZ_BUILD_FAILS the fuzzing one, each with two failed steps among
# many others, the first with two errors.
cat >"$bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
rm -f "$STANDIN_SUDO_STAMP"
if [ "$1" = -S ]; then
  [ -z "$STANDIN_QUIET" ] || sleep 1
  touch "$4/build.ninja"
  exit 0
fi
if { [ "$2" = build ] && [ -n "$STANDIN_BUILD_FAILS" ]; } ||
   { [ "$2" = build-fuzz ] && [ -n "$STANDIN_FUZZ_BUILD_FAILS" ]; }; then
  for i in $(seq 1 200); do echo "[$i/530] Building CXX object lib/CMakeFiles/lib.dir/src/f$i.cpp.o"; done
  echo "FAILED: utilities/CMakeFiles/utilities.dir/src/Text.cpp.o "
  echo "/usr/bin/ccache /usr/bin/c++ -DQT_CORE_LIB $(printf -- '-I/src/include%d ' $(seq 1 80)) -c /src/utilities/src/Text.cpp"
  echo "/src/utilities/src/Text.cpp: In function 'int count(const std::string&)':"
  echo "/src/utilities/src/Text.cpp:12:3: error: expected ';' before 'return'"
  echo "   12 |   return n"
  echo "      |   ^~~~~~"
  echo "/src/utilities/src/Text.cpp:20:1: error: 'y' was not declared in this scope"
  echo "   20 | y"
  echo "      | ^"
  echo "[201/530] Building CXX object lib/CMakeFiles/lib.dir/src/g.cpp.o"
  echo "FAILED: notes_store/CMakeFiles/notes_store.dir/src/Reader.cpp.o "
  echo "/usr/bin/ccache /usr/bin/c++ -c /src/notes_store/src/Reader.cpp"
  for i in $(seq 1 60); do echo "/src/notes_store/src/Reader.cpp:$i:1: error: a later error"; done
  echo "ninja: build stopped: subcommand failed."
  exit 1
fi
echo "[1/1] Linking CXX executable fuzz/a_fuzz"
STANDIN

# ctest: 51 programs, program_1 ... program_50 and utilities_tests (the 36th), each of 40
# tests. STANDIN_TEST_FAILS=one fails one test of utilities_tests; =many fails 30 tests of
# both utilities_tests and program_12. STANDIN_QUIET pauses after the first program.
# The window-test programs (-L window_manager) are two more, which pass.
cat >"$bin/ctest" <<'STANDIN'
#!/usr/bin/env bash
if [[ " $* " == *" -L window_manager "* ]]; then
  case " $* " in *" -N "*) echo "Total Tests: 2"; exit 0 ;; esac
  printf 'Test project /standin\n'
  printf '%d/2 Test #%d: window_%d_tests ...........   Passed    0.01 sec\n' 1 52 1 2 53 2
  printf '\n100%% tests passed, 0 tests failed out of 2\n\nTotal Test time (real) =   0.02 sec\n'
  exit 0
fi
case " $* " in *" -N "*) echo "Total Tests: 51"; exit 0 ;; esac
# gtest's output of a program whose tests named in $2 (numbers) fail at $1's lines.
gtest() {
  echo "Running main() from ./googletest/src/gtest_main.cc"
  echo "[==========] Running 40 tests from 1 test suite."
  echo "[----------] 40 tests from TextTest"
  for t in $(seq 1 40); do
    echo "[ RUN      ] TextTest.Case$t"
    if [[ " $2 " == *" $t "* ]]; then
      echo "$1:$((t + 50)): Failure"
      echo "Expected equality of these values:"
      echo "  CountWords(\"a b\")"
      echo "    Which is: 3"
      echo "  2"
      echo "[  FAILED  ] TextTest.Case$t (0 ms)"
    else
      echo "a passing test's own line $t"
      echo "[       OK ] TextTest.Case$t (0 ms)"
    fi
  done
  echo "[==========] 40 tests from 1 test suite ran. (3 ms total)"
}
case $STANDIN_TEST_FAILS in
  one) failing=" 36 " cases=7 ;;
  many) failing=" 12 36 " cases=$(seq -s ' ' 7 36) ;;
  *) failing= ;;
esac
echo "Test project /standin"
for i in $(seq 1 51); do
  name=program_$i
  [ "$i" = 36 ] && name=utilities_tests
  echo "    Start $i: $name"
  if [[ $failing == *" $i "* ]]; then
    printf '%2d/51 Test #%d: %s ...........***Failed    0.01 sec\n' "$i" "$i" "$name"
    gtest "/src/tests/$name/Text_test.cpp" "$cases"
  else
    printf '%2d/51 Test #%d: %s ...........   Passed    0.01 sec\n' "$i" "$i" "$name"
  fi
  [ "$i" != 1 ] || [ -z "$STANDIN_QUIET" ] || sleep 1
done
if [ -n "$failing" ]; then
  count=$(wc -w <<<"$failing")
  printf '\n%d%% tests passed, %d tests failed out of 51\n' $(((51 - count) * 100 / 51)) "$count"
  printf '\nTotal Test time (real) =   0.03 sec\n\nThe following tests FAILED:\n'
  [[ $failing == *" 12 "* ]] && printf '\t 12 - program_12 (Failed)\n'
  printf '\t 36 - utilities_tests (Failed)\nErrors while running CTest\n'
  exit 8
fi
printf '\n100%% tests passed, 0 tests failed out of 51\n\nTotal Test time (real) =   0.03 sec\n'
STANDIN

# Three fuzzing targets; STANDIN_QUIET pauses the first. STANDIN_FUZZ_FAILS=asan or =ubsan
# makes the second find an input that fails, with that sanitizer's report as libFuzzer
# prints it (frames with the address, the whole signature, the module and its BuildId);
# given that input's path, it fails on it again.
mkdir -p "$tree/build-fuzz/fuzz"
cat >"$tree/build-fuzz/fuzz/a_fuzz" <<'STANDIN'
#!/usr/bin/env bash
printf '#2\tINITED cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\n#1024\tpulse  cov: 10 ft: 10\n'
[ -z "$STANDIN_QUIET" ] || sleep 1
echo "Done 20000 runs in 1 second(s)"
STANDIN
cat >"$tree/build-fuzz/fuzz/b_fuzz" <<'STANDIN'
#!/usr/bin/env bash
src=$(cd "$(dirname "$0")/../.." && pwd -P)
module="(/root/scriblet/build-fuzz/fuzz/b_fuzz+0x4f5a1b) (BuildId: 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b)"
signature="(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, unsigned long) const"
asan() {
  echo "================================================================="
  echo "==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000018 at pc 0x4f5a1b bp 0x7ffd sp 0x7ffc"
  echo "READ of size 9 at 0x602000000018 thread T0"
  for i in $(seq 0 11); do echo "    #$i 0x55d4c04f5a$i in scriblet::notes::Reader::Frame$i$signature $src/notes_store/src/Reader.cpp:$((i + 40)):5"; done
  echo "    #12 0x7f510a445304 in __libc_start_main csu/../csu/libc-start.c:360:3"
  echo "    #13 0x7f510a445249  (/lib/x86_64-linux-gnu/libc.so.6+0x27249) (BuildId: f87f3a7b85ecfce76226e7540bdc6dff59f799d7)"
  printf '\n0x602000000018 is located 0 bytes to the right of 8-byte region [0x602000000010,0x602000000018)\n'
  echo "allocated by thread T0 here:"
  echo "    #0 0x55d4c04e1b8e in malloc $module"
  for i in $(seq 1 7); do echo "    #$i 0x55d4c04e1b$i in scriblet::notes::Buffer::Alloc$i$signature $src/notes_store/src/Buffer.cpp:$((i + 10)):3"; done
  printf '\nSUMMARY: AddressSanitizer: heap-buffer-overflow %s in %s\n' "$src/notes_store/src/Reader.cpp:40:5" \
    "scriblet::notes::Reader::Frame0$signature"
  echo "Shadow bytes around the buggy address:"
  for i in $(seq 1 10); do echo "  0x0c047fff800$i: fa fa 00 fa fa fa 00 fa fa fa 00 fa fa fa 00 fa"; done
  echo "=>0x0c047fff8010: fa fa 00[fa]fa fa fa fa fa fa fa fa fa fa fa fa"
  echo "Shadow byte legend (one shadow byte represents 8 application bytes):"
  for i in $(seq 1 18); do echo "  Legend entry $i:     f$i"; done
  echo "==4242==ABORTING"
}
ubsan() {
  echo "$src/notes_store/src/Reader.cpp:88:17: runtime error: index 9 out of bounds for type 'char [8]'"
  for i in $(seq 0 9); do echo "    #$i 0x55d4c04f5b$i in scriblet::notes::Reader::Frame$i$signature $src/notes_store/src/Reader.cpp:$((i + 88)):17"; done
  echo "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior $src/notes_store/src/Reader.cpp:88:17 in "
}
if [ -f "$1" ]; then "$(cat "$1")"; exit 1; fi
if [ -n "$STANDIN_FUZZ_FAILS" ]; then
  prefix=
  for arg; do [[ $arg != -artifact_prefix=* ]] || prefix=${arg#-artifact_prefix=}; done
  for i in $(seq 1 12); do echo "INFO: a line before the run $i"; done
  printf '#2\tINITED cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\n'
  "$STANDIN_FUZZ_FAILS"
  echo "MS: 1 ChangeBit-; base unit: 0a1b"
  echo "0x41,0x42,"
  echo "$STANDIN_FUZZ_FAILS" >"${prefix}crash-9f86d081884c7d659a2feaa0c55ad015a3bf4f1b"
  echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-9f86d081884c7d659a2feaa0c55ad015a3bf4f1b"
  exit 1
fi
echo "Done 20000 runs in 2 second(s)"
STANDIN
cp "$tree/build-fuzz/fuzz/a_fuzz" "$tree/build-fuzz/fuzz/c_fuzz"
chmod +x "$bin"/* "$tree"/build-fuzz/fuzz/*

# run CASE VAR=value...: test.sh with the stand-ins; its output in $out, its status in
# $status. The output goes where sudo asks for the password (the terminal), as on a
# screen; sudo's prompts are counted in $work/prompts.
run() {
  local name=$1 screen=$work/$1.out
  shift
  rm -f "$tree/build-fuzz/build.ninja" "$tree"/build-fuzz/fuzz-artifacts/* "$work/installed" "$work/stamp"
  : >"$screen"
  : >"$work/prompts"
  # Only what the run is given: none of the caller's own settings (runs, jobs, folders).
  (cd "$tree" && env -i PATH="$bin:$PATH" HOME="$work" LANG=C.UTF-8 SCRIBLET_QUIET_SECONDS=0.3 STANDIN_QUIET= \
    STANDIN_MISSING= STANDIN_INSTALL_FAILS= STANDIN_FORMAT_FAILS= STANDIN_BUILD_FAILS= STANDIN_TEST_FAILS= \
    STANDIN_FUZZ_BUILD_FAILS= STANDIN_FUZZ_FAILS= STANDIN_INSTALLED="$work/installed" \
    STANDIN_SUDO_STAMP="$work/stamp" STANDIN_TTY="$screen" STANDIN_PROMPTS="$work/prompts" \
    "$@" timeout 120 ./test.sh >>"$screen" 2>&1 </dev/null)
  status=$?
  out=$(cat "$screen")
}
# in_last_screen CASE LINE...: each LINE is a whole line of the output's last 40.
in_last_screen() {
  local name=$1 line screen
  shift
  screen=$(tail -n 40 <<<"$out")
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$screen" || fail "$name: no line \"$line\" in the last 40 lines of:
$out"
  done
}
# last_rows: the lines of the output an 80-column terminal of 40 rows shows at its end,
# where a longer line takes as many rows as it fills.
last_rows() {
  awk '{ line[NR] = $0 }
    END {
      rows = 0
      for (i = NR; i >= 1; i--) {
        n = length(line[i]) > 80 ? int((length(line[i]) + 79) / 80) : 1
        if (rows + n > 40) break
        rows += n
      }
      for (i++; i <= NR; i++) print line[i]
    }' <<<"$out"
}
# absent CASE TEXT...: no line of the output holds TEXT.
absent() {
  local name=$1 text
  shift
  for text in "$@"; do
    ! grep -qF -- "$text" <<<"$out" || fail "$name: \"$text\" in:
$out"
  done
}

# extra_checks CASE: the checks of a case beyond the table's columns.
extra_checks() {
  case $1 in
    "failed test program")
      [ "$(grep -c '^98% tests passed' <<<"$out")" = 1 ] || fail "$1: ctest's closing line not said once:
$out" ;;
    "a package missing and installed")
      grep -qxF "Installing: libgpod-dev" <<<"$out" || fail "$1: no line \"Installing: libgpod-dev\" in:
$out" ;;
    "one password, at the start, for the whole run")
      # Asked once, at the start, sudo's prompt alone on its line: no progress line
      # while sudo waits for the password.
      [ "$(wc -l <"$work/prompts")" = 1 ] || fail "$1: sudo asked $(wc -l <"$work/prompts") times in:
$out"
      grep -qxF "[sudo] password for user: " <<<"$out" || fail "$1: sudo's prompt not alone on its line in:
$out"
      sed -n '/^\[sudo\] password/q;p' <<<"$out" | grep -q . &&
        ! sed -n '/^\[sudo\] password/q;p' <<<"$out" | grep -qE '^(Checking|Building|  still)' ||
        fail "$1: not asked before anything else ran in:
$out" ;;
    "failures that do not fit")
      # The line above the summary names the whole log, which holds every failure.
      local kept
      kept=$(tail -n 2 <<<"$out" | head -n 1)
      [[ $kept == *" build/test-programs.log" ]] || fail "$1: the line above the summary names no log: $kept"
      grep -qF "Text_test.cpp:86: Failure" "$tree/build/test-programs.log" ||
        fail "$1: build/test-programs.log lacks a failure cut from the screen" ;;
    "failed fuzzing target, "*)
      # The line above the summary names the target and the command that fails on the
      # kept input again.
      local above replay replayed
      above=$(tail -n 2 <<<"$out" | head -n 1)
      replay=${above#b_fuzz failed; to run it again on the input that failed: }
      [ "$replay" != "$above" ] || fail "$1: the line above the summary names no replay: $above"
      # shellcheck disable=SC2086 # the command's words
      replayed=$(cd "$tree" && $replay 2>&1)
      [[ $replayed == *"SUMMARY: "* ]] || fail "$1: the replay command \"$replay\" did not fail again: $replayed"
      # The report's first line and first frames fit on an 80-column terminal of 40 rows.
      local screen
      screen=$(last_rows)
      grep -qE '^(==[0-9]+==ERROR|.*runtime error)' <<<"$screen" || fail "$1: the report's first line is not in the last 40 rows of:
$out"
      grep -qE '^    #1 [^ ]+ notes_store/src/Reader.cpp:[0-9]+:[0-9]+$' <<<"$screen" || fail "$1: no short frame with its file and line in the last 40 rows of:
$out" ;;
  esac
}

# name | variables | exit status (0, or !0 for any failure) | last line | lines the last 40
# lines hold | texts no line holds ('~' between lines and texts)
while IFS='|' read -r name vars want_status last lines absents; do
  # shellcheck disable=SC2086 # the variables are separate words
  run "$name" $vars
  if [ "$want_status" = 0 ]; then
    [ "$status" = 0 ] || fail "$name: test.sh ended with $status, expected 0"
  else
    [ "$status" != 0 ] || fail "$name: test.sh ended with 0, expected a failure"
  fi
  [ "$(tail -n 1 <<<"$out")" = "$last" ] || fail "$name: the last line is not \"$last\" in:
$out"
  [ "$(grep -c '^Summary:' <<<"$out")" = 1 ] || fail "$name: the summary not said once in:
$out"
  IFS='~' read -r -a wanted <<<"$lines"
  in_last_screen "$name" "${wanted[@]}"
  IFS='~' read -r -a unwanted <<<"$absents"
  [ ${#unwanted[@]} -eq 0 ] || absent "$name" "${unwanted[@]}"
  extra_checks "$name"
done <<'CASES'
passing, with quiet stages|STANDIN_QUIET=1|0|Summary: 56 passed, 0 failed|100% tests passed, 0 tests failed out of 51~Total Test time (real) =   0.03 sec~100% tests passed, 0 tests failed out of 2~Fuzzing a_fuzz (20000 runs) ...~  20000 runs in 1 s~  20000 runs in 2 s~  still testing: 1 of 51 done~  still configuring~  still fuzzing: 1024 runs|Test #1:
a package missing and installed|STANDIN_MISSING=libgpod-dev|0|Summary: 56 passed, 0 failed|100% tests passed, 0 tests failed out of 51|E: 
one password, at the start, for the whole run|STANDIN_MISSING=libgpod-dev,clang STANDIN_KEYBOARD=once|0|Summary: 56 passed, 0 failed|Fuzzing a_fuzz (20000 runs) ...|E: ~timed out~[sudo] password for user:   still
failed install|STANDIN_MISSING=libgpod-dev STANDIN_INSTALL_FAILS=1|!0|Summary: 0 passed, 1 failed|Installing: libgpod-dev~Installing the missing packages failed: sudo apt-get install -y -q --no-install-recommends libgpod-dev exited with status 100:~E: Unable to locate package libgpod-dev~The install of missing packages failed: see the errors above.|Checking the format
failed format check|STANDIN_FORMAT_FAILS=1|!0|Summary: 0 passed, 1 failed|Not formatted (run scripts/format.sh):~  a.cpp~The format check failed: see the errors above.|Building
failed build|STANDIN_BUILD_FAILS=1|!0|Summary: 0 passed, 1 failed|FAILED: utilities/CMakeFiles/utilities.dir/src/Text.cpp.o ~/src/utilities/src/Text.cpp: In function 'int count(const std::string&)':~/src/utilities/src/Text.cpp:12:3: error: expected ';' before 'return'~The build failed: see the errors above.|-I/src/include1 ~a later error~Running the
failed test program|STANDIN_TEST_FAILS=one|!0|Summary: 50 passed, 1 failed|36/51 Test #36: utilities_tests ...........***Failed    0.01 sec~[ RUN      ] TextTest.Case7~/src/tests/utilities_tests/Text_test.cpp:57: Failure~Expected equality of these values:~    Which is: 3~[  FAILED  ] TextTest.Case7 (0 ms)~98% tests passed, 1 tests failed out of 51~The following tests FAILED:~	 36 - utilities_tests (Failed)|   Passed    0.01 sec~[       OK ]~a passing test's own line~TextTest.Case8~Fuzzing
failures that do not fit|STANDIN_TEST_FAILS=many|!0|Summary: 49 passed, 2 failed|12/51 Test #12: program_12 ...........***Failed    0.01 sec~/src/tests/program_12/Text_test.cpp:57: Failure~36/51 Test #36: utilities_tests ...........***Failed    0.01 sec~/src/tests/utilities_tests/Text_test.cpp:57: Failure~	 12 - program_12 (Failed)~	 36 - utilities_tests (Failed)|   Passed    0.01 sec~Text_test.cpp:86: Failure
failed fuzzing build|STANDIN_FUZZ_BUILD_FAILS=1|!0|Summary: 53 passed, 1 failed|100% tests passed, 0 tests failed out of 51~FAILED: utilities/CMakeFiles/utilities.dir/src/Text.cpp.o ~/src/utilities/src/Text.cpp:12:3: error: expected ';' before 'return'~The fuzzing build failed: see the errors above.|a later error~Fuzzing a_fuzz
failed fuzzing target, AddressSanitizer|STANDIN_FUZZ_FAILS=asan|!0|Summary: 54 passed, 1 failed|==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000018 at pc 0x4f5a1b bp 0x7ffd sp 0x7ffc~READ of size 9 at 0x602000000018 thread T0~    #0 scriblet::notes::Reader::Frame0() notes_store/src/Reader.cpp:40:5~    #0 malloc~    #1 scriblet::notes::Reader::Frame1() notes_store/src/Reader.cpp:41:5~    #12 __libc_start_main libc-start.c:360:3~    #13 (libc.so.6)~    #7 scriblet::notes::Buffer::Alloc7() notes_store/src/Buffer.cpp:17:3~SUMMARY: AddressSanitizer: heap-buffer-overflow notes_store/src/Reader.cpp:40:5 in scriblet::notes::Reader::Frame0()~Not run after it: c_fuzz|Shadow byte~Legend entry~Test unit written to~INFO: a line before~Fuzzing c_fuzz~BuildId~/root/scriblet
failed fuzzing target, UndefinedBehaviorSanitizer|STANDIN_FUZZ_FAILS=ubsan|!0|Summary: 54 passed, 1 failed|notes_store/src/Reader.cpp:88:17: runtime error: index 9 out of bounds for type 'char [8]'~    #9 scriblet::notes::Reader::Frame9() notes_store/src/Reader.cpp:97:17~SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior notes_store/src/Reader.cpp:88:17 in |Test unit written to~MS: 1~Fuzzing c_fuzz~basic_string
CASES

finish
