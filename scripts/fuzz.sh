#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into their own folder (clang++, address and
# undefined-behaviour sanitizers) and runs each for a bounded number of runs over its
# seed corpus fuzz/corpus/<name>/. Fails when a target crashes. Says a line as the build
# begins, its progress (scripts/progress.sh), and a line as each target starts and ends.
# The configure log is kept in the build folder (configure.log).
#
#   SCRIBLET_FUZZ_RUNS   runs per target (default 20000)
#   SCRIBLET_FUZZ_BUILD  build folder (default build-fuzz)
#   CMAKE_BUILD_PARALLEL_LEVEL  build jobs at a time (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

# The compiler and its fuzzer and sanitizer runtimes; the rest comes from deps.sh.
scripts/deps.sh clang
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
scripts/deps.sh "libclang-rt-${clang_major}-dev"

build=${SCRIBLET_FUZZ_BUILD:-build-fuzz}
runs=${SCRIBLET_FUZZ_RUNS:-20000}
# As scripts/build.sh: CMake's own variable, one job per core unless it says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Every library the targets link is instrumented too (coverage for the fuzzer,
# sanitizer checks for the code under test).
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "Building the fuzzing targets in $build/ (clang, address and undefined-behaviour sanitizers) ..."
if [ ! -f "$build/build.ninja" ]; then
  mkdir -p "$build"
  if ! cmake -S . -B "$build" -G Ninja -DSCRIBLET_FUZZ=ON -DSCRIBLET_WERROR=OFF \
       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
       -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    # The next run configures afresh; the log stays for a look.
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    exit 1
  fi
fi
scripts/progress.sh "$log" cmake --build "$build" --target fuzzers || exit 1

work=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$work"' EXIT
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds=fuzz/corpus/${name%_fuzz}
  # New inputs go to a scratch folder, never into the checked-in seeds.
  mkdir -p "$work/$name/corpus" "$work/$name/crash"
  corpus=("$work/$name/corpus")
  [ -d "$seeds" ] && corpus+=("$seeds")
  echo "Fuzzing $name ($runs runs) ..."
  # Leak checks stay on: a reader that loses memory on a damaged file is a fault.
  if ! ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       QT_QPA_PLATFORM=offscreen \
       "$target" -runs="$runs" -timeout=20 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$name/crash/" "${corpus[@]}" >"$log" 2>&1; then
    echo "fuzz: $name failed"
    tail -n 60 "$log"
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name/crash/"* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz: failing inputs kept in $build/fuzz-artifacts/"
    status=1
  else
    # libFuzzer's last line: "Done 20000 runs in 12 second(s)".
    sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/  \1 runs in \2 s/p' "$log"
  fi
done
exit $status
