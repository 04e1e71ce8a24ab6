#!/usr/bin/env bash
# Runs the window-test programs (tests whose first line says "// scriblet-test: real
# window manager"): each on Qt's xcb platform under an Xvfb and openbox of its own, where
# windows are mapped, focused and stacked by a real window manager, later than the
# program asks. Says what scripts/test_programs.sh says of its run, and adds its line to
# ./test.sh's tally the same way. Needs Xvfb and openbox (Debian: xvfb, openbox).
#
#   scripts/window_tests.sh [BUILD]   BUILD: the build folder (default
#                                     $SCRIBLET_BUILD_DIR, else build)
exec "$(dirname "$0")/test_programs.sh" --window-manager "$@"
