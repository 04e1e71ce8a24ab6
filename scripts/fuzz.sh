#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into their own folder (clang++, address and
# undefined-behaviour sanitizers) and runs each for a bounded number of runs over its
# seed corpus fuzz/corpus/<name>/. Fails, and stops, at the first target that crashes.
# Says a line as the configure and the build begin, the build's progress
# (scripts/progress.sh), and a line as each target starts and ends, with its runs so far
# after each quiet interval. The logs are kept in the build folder (configure.log,
# build.log, fuzz-logs/<target>.log). When a target fails, it prints the sanitizer's
# report (scripts/failures.sh), then a last line naming the target, the input that failed
# (kept in fuzz-artifacts/) and the command that runs the target on it again. Adds a line
# "<passed> <failed>" of targets to the file $SCRIBLET_TALLY names, where it is set
# (./test.sh's summary); a build that fails adds none.
#
#   scripts/fuzz.sh                  builds the targets, then runs each
#   scripts/fuzz.sh --run TARGET...  runs the given target programs only
#
#   SCRIBLET_FUZZ_RUNS   runs per target (default 20000)
#   SCRIBLET_FUZZ_BUILD  build folder (default build-fuzz)
#   CMAKE_BUILD_PARALLEL_LEVEL  build jobs at a time (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SCRIBLET_FUZZ_BUILD:-build-fuzz}
runs=${SCRIBLET_FUZZ_RUNS:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_targets() {
  # The compiler and its fuzzer and sanitizer runtimes; the rest comes from deps.sh.
  scripts/deps.sh clang
  local clang_major
  clang_major=$(clang --version 2>&1 | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p') || true
  clang_major=${clang_major%%$'\n'*}
  if [ -z "$clang_major" ]; then
    echo "The fuzzing build needs clang, and \"clang --version\" names no version:" >&2
    clang --version >&2 || true
    exit 1
  fi
  # The runtimes, and the symbolizer that gives a sanitizer's frames their functions and
  # lines.
  scripts/deps.sh "libclang-rt-${clang_major}-dev" "llvm-${clang_major}"
  # As scripts/build.sh: CMake's own variable, one job per core unless it says otherwise.
  export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  # Every library the targets link is instrumented too (coverage for the fuzzer,
  # sanitizer checks for the code under test).
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  if [ ! -f "$build/build.ninja" ]; then
    echo "Configuring the fuzzing build in $build/ ..."
    mkdir -p "$build"
    if ! scripts/progress.sh --step configuring "$build/configure.log" \
         cmake -S . -B "$build" -G Ninja -DSCRIBLET_FUZZ=ON -DSCRIBLET_WERROR=OFF \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags"; then
      # The next run configures afresh; the log stays for a look.
      rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
      exit 1
    fi
  fi
  echo "Building the fuzzing targets in $build/ (clang, address and undefined-behaviour sanitizers) ..."
  scripts/progress.sh "$build/build.log" cmake --build "$build" --target fuzzers || exit 1
}

# run_target TARGET: one bounded run over the target's seeds; says its runs, or its end.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  local seeds=fuzz/corpus/${name%_fuzz}
  # New inputs go to a scratch folder, never into the checked-in seeds.
  mkdir -p "$work/$name/corpus" "$work/$name/crash"
  local corpus=("$work/$name/corpus")
  [ -d "$seeds" ] && corpus+=("$seeds")
  local log=$build/fuzz-logs/$name.log
  mkdir -p "$build/fuzz-logs"
  echo "Fuzzing $name ($runs runs) ..."
  # Leak checks stay on: a reader that loses memory on a damaged file is a fault.
  ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 scripts/progress.sh --fuzz "$log" \
    "$target" -runs="$runs" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$name/crash/" "${corpus[@]}" && return 0
  # libFuzzer names the input it wrote ("Test unit written to ...") in the scratch folder,
  # which goes at exit; the copy kept is named instead, in the line that ends the run.
  local input kept=
  mkdir -p "$build/fuzz-artifacts"
  for input in "$work/$name/crash/"*; do
    [ -f "$input" ] || continue
    cp "$input" "$build/fuzz-artifacts/"
    kept=$build/fuzz-artifacts/${input##*/}
  done
  if [ -n "$kept" ]; then
    last_word="$name failed; to run it again on the input that failed: $target $kept"
  else
    last_word="$name failed before it wrote an input; its whole log: $log"
  fi
  return 1
}

if [ "${1:-}" = --run ]; then
  shift
  targets=("$@")
else
  build_targets
  targets=("$build"/fuzz/*_fuzz)
fi

# A sanitizer names a frame's function and line through llvm-symbolizer, which Debian
# keeps beside its clang (llvm-N), and looks for under that bare name only.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && ! command -v llvm-symbolizer >/dev/null; then
  # The one beside this clang first (a glob sorts llvm-9 after llvm-14).
  clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1) || true
  for symbolizer in "/usr/lib/llvm-$clang_major/bin/llvm-symbolizer" /usr/lib/llvm-*/bin/llvm-symbolizer; do
    if [ -x "$symbolizer" ]; then
      export ASAN_SYMBOLIZER_PATH=$symbolizer
      break
    fi
  done
fi

# The run stops at the first target that fails, so that its report is the last thing on
# the screen, and the line above ./test.sh's summary names it and how to replay it.
runnable=()
for target in "${targets[@]}"; do [ ! -x "$target" ] || runnable+=("$target"); done
if [ ${#runnable[@]} -eq 0 ]; then
  echo "No fuzzing target to run: none of ${targets[*]} is a program." >&2
  exit 1
fi
passed=0 failed=0 last_word=
not_run=()
for target in "${runnable[@]}"; do
  if [ $failed -gt 0 ]; then
    not_run+=("$(basename "$target")")
  elif run_target "$target"; then
    passed=$((passed + 1))
  else
    failed=1
  fi
done
[ -z "${SCRIBLET_TALLY:-}" ] || echo "$passed $failed" >>"$SCRIBLET_TALLY"
[ $failed -eq 0 ] && exit 0
[ ${#not_run[@]} -eq 0 ] || echo "Not run after it: ${not_run[*]}"
echo "$last_word"
exit 1
