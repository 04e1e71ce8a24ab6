#!/usr/bin/env bash
# Runs, as root, the test programs that check what a user may not read or write once
# more as an ordinary user (nobody), so that both of their ways are run: as root they
# hand their files to another user, as an ordinary user they meet them through
# namespaces of their own (tests/support/ChildProcess.h). ctest runs them, with their
# whole environment, from a folder of nobody's that takes in the build's tests. Where a
# folder above the clone keeps others out (/root), nobody sees the clone through a
# private mount namespace in which that folder is an open, empty one holding the clone
# alone. Adds a line "<passed> <failed>" of programs to the file $SCRIBLET_TALLY names,
# where it is set (./test.sh's summary).
#
#   scripts/unprivileged_tests.sh [BUILD]   BUILD: the build folder (default
#                                           $SCRIBLET_BUILD_DIR, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=$(cd "${1:-${SCRIBLET_BUILD_DIR:-build}}" && pwd -P)
# The programs whose tests run a body as another user: a file of such tests is a program
# of its own (it forks), tests/<folder>/.../<File>_test.cpp giving <folder>_<File>_test_tests
# (tests/platform/<stand-in>/ giving platform_<stand-in>_...).
names=()
while IFS= read -r file; do
  rel=${file#tests/}
  area=${rel%%/*}
  [ "$area" != platform ] || { area=${rel#platform/}; area=platform_${area%%/*}; }
  stem=$(basename "$file" .cpp)
  names+=("${area}_${stem}_tests")
done < <(grep -rl --include='*_test.cpp' 'RunAsUnprivilegedUser' tests | sort)
programs="^($(IFS='|'; echo "${names[*]}"))\$"

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/unprivileged_tests.sh runs as root (CI): an ordinary user's ./test.sh runs these tests as itself." >&2
  exit 2
fi

# The folder nobody runs ctest from, and the temporary folder its tests write in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/home/run" "$work/tmp"
chmod 700 "$work/home/run"
chown -R nobody:nogroup "$work"
printf 'subdirs("%s")\n' "$build" >"$work/CTestTestfile.cmake"

# The highest folder above the clone that others may not enter, if any.
closed=
dir=$root
while [ "$dir" != / ]; do
  dir=$(dirname "$dir")
  [ "$((8#$(stat -c %a "$dir") & 1))" -eq 1 ] || closed=$dir
done

# The mounts below reach no one else. In a chroot "/" is no mount point and cannot be
# made private: there the namespace's own propagation is kept, where none of its
# mounts shares with another namespace.
propagation=private
if ! unshare --mount --propagation private true 2>/dev/null; then
  if grep -q ' shared:' /proc/self/mountinfo; then
    echo "scripts/unprivileged_tests.sh cannot keep its mounts to itself here: \"/\" cannot be made private, and mounts are shared." >&2
    exit 1
  fi
  propagation=unchanged
fi

echo "Running the tests of what another user may not read or write as the user nobody ..."
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation "$propagation" bash -c '
  set -e
  root=$1 closed=$2 work=$3 programs=$4
  if [ -n "$closed" ]; then
    mkdir -p "$work/clone"
    mount --bind "$root" "$work/clone"
    mount -t tmpfs -o mode=0755 tmpfs "$closed"
    mkdir -p "$root"
    mount --move "$work/clone" "$root"
  fi
  cd "$work"
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
    env HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" TMPDIR="$work/tmp" PATH="$PATH" \
    LANG=C.UTF-8 ctest --test-dir "$work" -R "$programs" --output-on-failure' \
  run "$root" "$closed" "$work" "$programs" >"$work/ctest.log" 2>&1 && status=0 || status=$?
sed -En '/(Failed|Exception|Timeout|Not Run)/p; /^\[  FAILED  \]|Failure$/p; /^[0-9]+% tests passed/,$p' "$work/ctest.log"

closing=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/ctest.log" | tail -n 1) || true
if [[ $closing =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  failed=${BASH_REMATCH[1]} passed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
else
  cat "$work/ctest.log"
  failed=1 passed=0
fi
[ -z "${SCRIBLET_TALLY:-}" ] || echo "$passed $failed" >>"$SCRIBLET_TALLY"
exit "$status"
