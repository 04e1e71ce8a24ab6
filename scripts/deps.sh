#!/usr/bin/env bash
# Installs the Debian packages Scriblet builds, tests and runs with (or the packages given
# as arguments), and only those that are missing. Quiet when nothing is missing; while it
# installs, a line every 55 seconds says how far it is. Uses sudo when not run as root.
# When it cannot install, it says which step failed with apt-get's own error lines, last.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libxkbcommon-dev libboost-context-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgpod-dev
  dbus-daemon util-linux clang-format
  poppler-utils
  # What the program and its tests draw with: the fonts (the styled text's tests print
  # DejaVu Serif in italics, which only the -extra package has) and a theme of file icons.
  fonts-dejavu-core fonts-dejavu-extra adwaita-icon-theme
)

[ $# -eq 0 ] || packages=("$@")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "Installing the packages needs Debian's dpkg-query and apt-get: this is no Debian or Ubuntu system." >&2
  echo "Install these by hand, then run this again: ${packages[*]}" >&2
  exit 1
fi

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
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing the missing packages needs root, and there is no sudo here: run this again as root, or install sudo first (as root: apt-get install sudo)." >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Each step with its output in the log, saying how far the install is after each quiet
# interval (scripts/progress.sh), so that a first install of several minutes is never a
# minute silent. When a step fails, a line names it, and the log's last lines follow, so
# that apt-get's own "E: ..." lines come last.
here=$(dirname "$0")
step() {
  local what=$1 status=0
  shift
  "${sudo[@]}" "$@" 2>&1 | tee "$log" | "$here/progress.sh" --apt || status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] && return 0
  echo "$what failed: ${sudo[*]}${sudo:+ }$* exited with status $status:"
  "$here/failures.sh" other "$log"
  exit 1
}
step "Updating the package lists" apt-get update -q
step "Installing the missing packages" apt-get install -y -q --no-install-recommends "${missing[@]}"
