#!/usr/bin/env bash
# Turns a long stage's output into a few lines, each printed as soon as the stage reaches
# it, and a "still ..." line whenever it has printed nothing for a quiet interval, so the
# screen never goes a whole minute without a line.
#
#   <output> | scripts/progress.sh [KIND]
#   scripts/progress.sh [KIND] LOG COMMAND...
#       The second form runs COMMAND with its whole output into LOG and its progress as
#       below; when COMMAND fails, it prints the lines of LOG that say what failed and
#       where (scripts/failures.sh) and exits with COMMAND's status.
#
#   KIND     what the output is, and what comes of it:
#     (none)       ninja's (NINJA_STATUS='[%f/%t] ' in the second form): "  done of total
#                  files built" at each tenth of the way; "  still building: done of total"
#     --tests      ctest's: nothing while the programs run; "  still testing: k of N done".
#                  In the second form, at the end, ctest's own closing lines ("100% tests
#                  passed, 0 tests failed out of N", its total time, the failed programs)
#                  as ctest wrote them, after the failed programs' failures.
#     --fuzz       a libFuzzer target's: "  N runs in S s" at its end; "  still fuzzing: N
#                  runs" (the runs the target last reported)
#     --apt        apt-get's: nothing; "  still downloading: k of N packages", then
#                  "  still unpacking: k of N packages", "  still setting up: k of N
#                  packages" (before apt-get has counted them: "  still reading the
#                  package lists", "  still updating the package lists: k downloaded")
#     --step WHAT  any other command's (a configure): nothing; "  still WHAT"
#
#   SCRIBLET_QUIET_SECONDS  the quiet interval (default 55; a fraction such as 0.5 too)
#
# The shell reads the lines itself: an awk reading a pipe may hold a line back until a few
# kilobytes have piled up (Debian's mawk does), which would keep a status line waiting for
# the next ones.
set -uo pipefail

kind=build
what=
options=()
case ${1:-} in
  --tests | --fuzz | --apt) kind=${1#--} options=("$1"); shift ;;
  --step)
    kind=step what=${2:?usage: scripts/progress.sh --step WHAT [LOG COMMAND...]}
    options=(--step "$what")
    shift 2 ;;
esac

if [ $# -gt 0 ]; then
  log=$1
  shift
  NINJA_STATUS='[%f/%t] ' "$@" 2>&1 | tee "$log" | "$0" "${options[@]}"
  status=${PIPESTATUS[0]}
  failures=$(dirname "$0")/failures.sh
  if [ "$status" -ne 0 ]; then
    case $kind in
      build | tests | fuzz) "$failures" "$kind" "$log" ;;
      step) "$failures" configure "$log" ;;
      *) "$failures" other "$log" ;;
    esac
  elif [ "$kind" = tests ]; then
    sed -En '/^[0-9]+% tests passed/,$p' "$log"
  fi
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

done_steps=0 total=0 shown_tenth=0 partial='' at_end=false phase=
now_ms
last_said=$REPLY
say() {
  printf '%s\n' "$1"
  now_ms
  last_said=$REPLY
}

# The line said after a quiet interval.
still() {
  case $kind in
    build) if [ $total -gt 0 ]; then say "  still building: $done_steps of $total"; else say "  still building"; fi ;;
    tests) if [ $total -gt 0 ]; then say "  still testing: $done_steps of $total done"; else say "  still testing"; fi ;;
    fuzz) say "  still fuzzing: $done_steps runs" ;;
    apt)
      if [ -z "$phase" ]; then
        say "  still reading the package lists"
      elif [ $total -gt 0 ]; then
        say "  still $phase: $done_steps of $total packages"
      else
        say "  still updating the package lists: $done_steps downloaded"
      fi ;;
    step) say "  still $what" ;;
  esac
}

# ninja: a line at each tenth of the way. CMake's own steps before the build (checking the
# sources' folders, configuring again) are counted apart from it: they are no files, and
# the build's new total starts the tenths anew.
build_line() {
  [[ $1 =~ ^\[([0-9]+)/([0-9]+)\]\ *(.*) ]] || return 0
  local step=${BASH_REMATCH[1]} steps=${BASH_REMATCH[2]}
  [[ ${BASH_REMATCH[3]} =~ ^Re-(checking globbed directories|running CMake) ]] && return 0
  [ "$steps" -eq $total ] || shown_tenth=0
  done_steps=$step total=$steps
  [ $total -gt 0 ] || return 0
  local tenth=$((done_steps * 10 / total))
  if [ $tenth -gt $shown_tenth ]; then
    say "  $done_steps of $total files built"
    shown_tenth=$tenth
  fi
}

# ctest: "  3/49 Test  #7: name ....   Passed    0.52 sec" while the programs run.
tests_line() {
  if [[ $1 =~ ^\ *([0-9]+)/([0-9]+)\ +Test\ +# ]]; then
    done_steps=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
  fi
}

# libFuzzer: "#8192	pulse  cov: ..." as it goes, "Done 20000 runs in 12 second(s)" at the end.
fuzz_line() {
  if [[ $1 =~ ^#([0-9]+)[[:space:]] ]]; then
    done_steps=${BASH_REMATCH[1]}
  elif [[ $1 =~ ^Done\ ([0-9]+)\ runs\ in\ ([0-9]+)\ second ]]; then
    say "  ${BASH_REMATCH[1]} runs in ${BASH_REMATCH[2]} s"
  fi
}

# apt-get: "2 upgraded, 31 newly installed, ..." once it has counted the packages, then
# "Get:n ..." as each is downloaded (as each list, in an update), "Unpacking ..." as each
# is unpacked and "Setting up ..." as each is set up. Each phase counts from 0.
apt_line() {
  local now=
  case $1 in
    Get:*) now=downloading ;;
    "Unpacking "*) now=unpacking ;;
    "Setting up "*) now="setting up" ;;
    *)
      if [[ $1 =~ ^([0-9]+)\ upgraded,\ ([0-9]+)\ newly\ installed ]]; then
        total=$((BASH_REMATCH[1] + BASH_REMATCH[2]))
      fi
      return 0 ;;
  esac
  [ "$now" = "$phase" ] || { phase=$now done_steps=0; }
  done_steps=$((done_steps + 1))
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
    still
    continue
  else
    # The end of the input; a last line without its newline still counts.
    line=$partial$line
    at_end=true
    [ -n "$line" ] || break
  fi
  case $kind in
    build) build_line "$line" ;;
    tests) tests_line "$line" ;;
    fuzz) fuzz_line "$line" ;;
    apt) apt_line "$line" ;;
  esac
done
exit 0
