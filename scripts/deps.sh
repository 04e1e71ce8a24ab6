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

# One query for all of them: it names those that are installed. It exits 1 when any of them
# is not (with "no packages found matching" for each), which here only means "missing".
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/ install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Each step with its output in the log, saying how far the install is after each quiet
# interval (scripts/progress.sh), so that a first install of several minutes is never a
# minute silent; the log is printed when the step fails.
progress=$(dirname "$0")/progress.sh
"$progress" --apt "$log" "${sudo[@]}" apt-get update -q || exit 1
"$progress" --apt "$log" "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || exit 1
