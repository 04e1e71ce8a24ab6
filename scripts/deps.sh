#!/usr/bin/env bash
# Installs the Debian packages Scriblet builds and tests with (or the packages given as
# arguments), and only those that are missing. Quiet when nothing is missing. Uses
# sudo when not run as root.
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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
