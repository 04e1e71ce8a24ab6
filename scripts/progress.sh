#!/usr/bin/env bash
# Turns ninja's output into a few progress lines, each printed as soon as ninja reaches it.
#
#   <ninja output> | scripts/progress.sh
#       Reads ninja's status lines "[done/total] ..." (NINJA_STATUS='[%f/%t] ') and prints
#       "  done of total files built" at each tenth of the way, and "  still building: done of
#       total" when it has printed nothing for a quiet interval. Other lines are dropped.
#   scripts/progress.sh LOG COMMAND...
#       Runs COMMAND (a build) with that status format, its whole output into LOG and its
#       progress as above; when COMMAND fails, prints LOG and exits with COMMAND's status.
#
#   SCRIBLET_QUIET_SECONDS  the quiet interval (default 55, so that the screen never goes a
#                           whole minute without a line; a fraction such as 0.5 too)
#
# The shell reads the lines itself: an awk reading a pipe may hold a line back until a few
# kilobytes have piled up (Debian's mawk does), which would keep a status line waiting for
# the next ones.
set -uo pipefail

if [ $# -gt 0 ]; then
  log=$1
  shift
  NINJA_STATUS='[%f/%t] ' "$@" 2>&1 | tee "$log" | "$0"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || cat "$log"
  exit "$status"
fi

quiet=${SCRIBLET_QUIET_SECONDS:-55}
if ! [[ $quiet =~ ^([0-9]+)(\.([0-9]*))?$ ]]; then
  echo "SCRIBLET_QUIET_SECONDS must be a number of seconds, not '$quiet'" >&2
  exit 2
fi
fraction=${BASH_REMATCH[3]}000
quiet_ms=$((10#${BASH_REMATCH[1]} * 1000 + 10#${fraction:0:3}))
[ $quiet_ms -gt 0 ] || quiet_ms=1

# Milliseconds of the wall clock, from bash's own.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  REPLY=${t:0:-3}
}

done_steps=0 total=0 shown_tenth=0 partial='' at_end=false
now_ms
last_said=$REPLY
say() {
  printf '  %s\n' "$1"
  now_ms
  last_said=$REPLY
}

until $at_end; do
  now_ms
  left=$((last_said + quiet_ms - REPLY))
  [ $left -gt 0 ] || left=1
  printf -v wait '%d.%03d' $((left / 1000)) $((left % 1000))
  if IFS= read -r -t "$wait" line; then
    line=$partial$line
    partial=''
  elif [ $? -gt 128 ]; then
    # A time-out hands over what the line had so far; its rest comes with a later read.
    partial+=$line
    if [ $total -gt 0 ]; then say "still building: $done_steps of $total"; else say "still building"; fi
    continue
  else
    # The end of the input; a last line without its newline still counts.
    line=$partial$line
    at_end=true
  fi
  [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ *(.*) ]] || continue
  # CMake's own steps before the build (checking the sources' folders, configuring again)
  # are counted apart from it: they are no files, and the build's new total starts the
  # tenths anew.
  step=${BASH_REMATCH[1]} steps=${BASH_REMATCH[2]}
  [[ ${BASH_REMATCH[3]} =~ ^Re-(checking globbed directories|running CMake) ]] && continue
  [ "$steps" -eq $total ] || shown_tenth=0
  done_steps=$step total=$steps
  [ $total -gt 0 ] || continue
  tenth=$((done_steps * 10 / total))
  if [ $tenth -gt $shown_tenth ]; then
    say "$done_steps of $total files built"
    shown_tenth=$tenth
  fi
done
exit 0
