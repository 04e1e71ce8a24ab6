#!/usr/bin/env bash
# The program started where no display can be reached: it says in one line that it needs
# a graphical desktop and ends at once with a failure status, rather than run on unseen
# (where a later launch on the desktop would hand over to it and show nothing).
#
#   no_display_test.sh PROGRAM
set -uo pipefail
program=${1:?usage: no_display_test.sh PROGRAM}
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

# An X display nobody serves: no socket of that number, named or abstract.
n=4242
while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; do
  n=$((n + 1))
done

# name | variables | the one line
while IFS='|' read -r name vars line; do
  mkdir -p "$work/$n-home/run"
  chmod 700 "$work/$n-home/run"
  started=$SECONDS
  # shellcheck disable=SC2086 # the variables are separate words
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/$n-home" \
    XDG_RUNTIME_DIR="$work/$n-home/run" SCRIBLET_HOME="$work/$n-home" $vars \
    timeout -k 5 20 "$program" 2>&1 </dev/null)
  status=$?
  [ "$status" != 0 ] || fail "$name: ended with 0"
  [ "$status" != 124 ] && [ "$status" != 137 ] || fail "$name: still running after 20 s"
  [ $((SECONDS - started)) -le 10 ] || fail "$name: took $((SECONDS - started)) s to end"
  [ "$out" = "$line" ] || fail "$name: said
$out
expected the one line
$line"
done <<CASES
neither DISPLAY nor WAYLAND_DISPLAY||Scriblet needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set.
a display that refuses|DISPLAY=:$n|Scriblet needs a graphical desktop: the display ":$n" cannot be reached.
a Wayland display nobody serves|WAYLAND_DISPLAY=scriblet-none-$n|Scriblet needs a graphical desktop: the display "scriblet-none-$n" cannot be reached.
CASES

finish
