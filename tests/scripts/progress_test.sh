#!/usr/bin/env bash
# The build's progress filter (scripts/progress.sh), fed ninja's output as a build writes
# it: each progress line has to come out before the next input line is written. The
# writer waits for the line (a bounded read of the filter's output) and fails when it does
# not come; an awk that holds piped input back would keep it waiting. Run with each awk
# the machine has first on PATH (Debian's mawk holds input back unless told otherwise).
#
#   progress_test.sh FILTER
set -uo pipefail
filter=${1:?usage: progress_test.sh FILTER}
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# start [VAR=value...] [-- ARG...]: the filter (given ARGs), as a coprocess whose input
# we write and output we read.
start() {
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  coproc FILTER { env -u SCRIBLET_QUIET_SECONDS "${vars[@]}" "$filter" "$@"; }
}
# put TEXT: writes TEXT (a line, or part of one) to the filter.
put() { printf '%b' "$1" >&"${FILTER[1]}"; }
# expect LINE WHAT: the filter's next output line is LINE, within a bound. Where the quiet
# interval is short, a "still ..." line may come first (this script was slow to write
# the next line): such lines are let by.
skip_quiet_lines=false
expect() {
  local got deadline=$((SECONDS + 10))
  while :; do
    if [ $SECONDS -ge $deadline ] || ! IFS= read -r -t 10 -u "${FILTER[0]}" got; then
      fail "$2: no line \"$1\" within 10 s"
      return 1
    fi
    [ "$got" != "$1" ] && $skip_quiet_lines && [[ $got == "  still "* ]] || break
  done
  [ "$got" = "$1" ] || { fail "$2: \"$got\", expected \"$1\""; return 1; }
}
stop() {
  local pid=$FILTER_PID
  exec {FILTER[1]}>&-
  wait "$pid"
}

# Each status line of a slow build, read as it is written, whichever awk is first on PATH.
awks=(default)
for a in mawk gawk "busybox awk"; do
  # shellcheck disable=SC2086 # "busybox awk" is a command and its argument
  $a 'BEGIN {}' </dev/null >/dev/null 2>&1 || continue
  dir="$work/${a%% *}"
  mkdir -p "$dir"
  printf '#!/bin/sh\nexec %s "$@"\n' "$a" >"$dir/awk"
  chmod +x "$dir/awk"
  awks+=("$a")
done
for a in "${awks[@]}"; do
  path=$PATH
  [ "$a" = default ] || path="$work/${a%% *}:$PATH"
  start PATH="$path"
  for k in 1 2 3 4 5 6 7 8 9 10; do
    # A compiler's own line between the status lines says nothing.
    put "warning: unused variable 'x'\n[$k/10] Building CXX object f$k.o\n"
    expect "  $k of 10 files built" "awk '$a', line $k of 10" || break
  done
  stop
done

# A line at each tenth of the way, none for CMake's own steps before the build.
expected="  3 of 25 files built
  5 of 25 files built
  8 of 25 files built
  10 of 25 files built
  13 of 25 files built
  15 of 25 files built
  18 of 25 files built
  20 of 25 files built
  23 of 25 files built
  25 of 25 files built"
got=$( (printf '[1/2] Re-checking globbed directories...\n[2/2] Re-running CMake...\n'
        for k in $(seq 25); do printf '[%d/25] Building CXX object f%d.o\n' "$k" "$k"; done) | "$filter")
[ "$got" = "$expected" ] || fail "tenths of 25: got
$got"

# After a quiet interval (made short here) it says where the build is, also while a line
# is only partly written.
skip_quiet_lines=true
start SCRIBLET_QUIET_SECONDS=0.3
put "[3/40] Building CXX object a.o\n"
expect "  still building: 3 of 40" "quiet after 3 of 40"
put "[4/40] Building CXX object b.o\n"
expect "  4 of 40 files built" "a tenth after a quiet interval"
put "[20/4"
expect "  still building: 4 of 40" "quiet within a line"
put "0] Building CXX object c.o\n"
expect "  20 of 40 files built" "the rest of the line"
stop

# An install says how far it is in each of apt-get's phases, its count moving in each:
# apt-get downloads all its packages, then unpacks them all, then sets them up, each
# phase taking minutes in a first install.
start SCRIBLET_QUIET_SECONDS=0.3 -- --apt
expect "  still reading the package lists" "quiet before apt-get's count"
put "Reading package lists...\n1 upgraded, 2 newly installed, 0 to remove and 0 not upgraded.\n"
while IFS='|' read -r input said; do
  put "$input\n"
  expect "$said" "after \"$input\""
done <<'PHASES'
Get:1 http://deb.debian.org/debian bookworm/main amd64 a amd64 1.0 [10.2 kB]|  still downloading: 1 of 3 packages
Get:2 http://deb.debian.org/debian bookworm/main amd64 b amd64 1.0 [2,048 kB]|  still downloading: 2 of 3 packages
Fetched 2,058 kB in 1s (2,058 kB/s)|  still downloading: 2 of 3 packages
Unpacking a (1.0) ...|  still unpacking: 1 of 3 packages
Unpacking b (1.0) ...|  still unpacking: 2 of 3 packages
Setting up a (1.0) ...|  still setting up: 1 of 3 packages
PHASES
stop
# The package lists' update: its files as they come, with no count before.
start SCRIBLET_QUIET_SECONDS=0.3 -- --apt
put "Get:1 http://deb.debian.org/debian bookworm InRelease [151 kB]\n"
expect "  still updating the package lists: 1 downloaded" "an update's first file"
stop

# Running a build: its progress on success, and with its status on failure, the lines
# of its log that say what failed.
while IFS='|' read -r status want_log; do
  out=$("$filter" "$work/log" sh -c "echo \"\$NINJA_STATUS\"; echo '[1/2] Building a.o'; echo 'a.cpp:1: error: boom'; exit $status")
  got_status=$?
  [ "$got_status" = "$status" ] || fail "a build ending with $status: the filter ended with $got_status"
  grep -qx '  1 of 2 files built' <<<"$out" || fail "a build ending with $status: no progress in: $out"
  grep -qx '\[%f/%t\] ' "$work/log" || fail "a build ending with $status: not ninja's done/total status in the log"
  if [ "$want_log" = yes ]; then
    grep -qx 'a.cpp:1: error: boom' <<<"$out" || fail "a failed build: no log in: $out"
  else
    ! grep -q 'error: boom' <<<"$out" || fail "a build that passed printed its log: $out"
  fi
done <<'CASES'
0|no
3|yes
CASES

echo "awks on PATH: ${awks[*]}"
finish
