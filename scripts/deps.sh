#!/usr/bin/env bash
# Installs the Debian packages Scriblet builds and tests with (or the packages given as
# arguments), and only those that are missing. Quiet when nothing is missing; while it
# installs, a line every 55 seconds says how far it is. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libxkbcommon-dev libboost-context-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgpod-dev
  dbus-daemon util-linux clang-format
  poppler-utils
)

[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Runs "$@" with its output in the log, and says how far the install is at every interval
# of SCRIBLET_QUIET_SECONDS (whole seconds, default 55), so that a first install of
# several minutes is never a minute silent; prints the log when "$@" fails.
say_while() {
  "$@" >"$log" 2>&1 &
  local pid=$! waited=0 quiet=${SCRIBLET_QUIET_SECONDS:-55} total set_up
  [[ $quiet =~ ^[1-9][0-9]*$ ]] || quiet=55
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
    [ $((waited % quiet)) -eq 0 ] || continue
    total=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' "$log" | head -n 1)
    set_up=$(grep -c '^Setting up ' "$log" || true)
    if [ -n "$total" ]; then
      echo "  still installing: $set_up of $total packages set up"
    else
      echo "  still installing ..."
    fi
  done
  wait "$pid" || { cat "$log"; exit 1; }
}
say_while "${sudo[@]}" apt-get update -q
say_while "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
