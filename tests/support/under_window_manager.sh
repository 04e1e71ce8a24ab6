#!/usr/bin/env bash
# Runs COMMAND under an X server and a window manager of its own: Xvfb on a display
# number it picks itself (-displayfd, so runs side by side never share one) and openbox
# on it, both ended with the command. Exits with the command's status; 77 with a line on
# stderr when Xvfb or openbox is missing, or does not come up within its bound.
#
#   tests/support/under_window_manager.sh COMMAND [ARGS...]
set -uo pipefail

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "under_window_manager: $tool is not installed (Debian: xvfb, openbox)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/scriblet-wm.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Each tells through a pipe when it is ready: Xvfb its display's number, openbox by its
# start-up command. Read with a bound, never a sleep; each pipe is opened for reading and
# writing, so that the opening never waits for a writer that died.
mkfifo "$work/display" "$work/wm"
exec 4<>"$work/display" 5<>"$work/wm"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 4>&- 5>&- &
pids+=($!)
if ! read -r -t 20 -u 4 number || [ -z "$number" ]; then
  echo "under_window_manager: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

# Its own configuration folder and session: no user's openbox settings, no session
# manager.
XDG_CONFIG_HOME=$work/config openbox --sm-disable --startup "sh -c 'echo up >\"$work/wm\"'" \
  >"$work/openbox.log" 2>&1 4>&- 5>&- &
pids=("$!" "${pids[@]}") # ended before its display
if ! read -r -t 20 -u 5 _; then
  echo "under_window_manager: openbox did not start on $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

exec 4>&- 5>&-
"$@" &
command_pid=$!
pids=("$command_pid" "${pids[@]}")
wait "$command_pid"
status=$?
pids=("${pids[@]:1}")
exit "$status"
