#!/usr/bin/env bash
# Installs the Debian packages that are missing, in one step, and only those:
#   scripts/deps.sh             what the program builds and runs with (./run.sh)
#   scripts/deps.sh --all       what the whole of ./test.sh needs besides: the test tools,
#                               the fuzzing build's clang with its sanitizer runtimes and
#                               llvm, the window tests' X server and window manager, jq
#   scripts/deps.sh PACKAGE...  the packages given
# Quiet when nothing is missing. Uses sudo when not run as root, and asks for the
# password, if sudo wants one, before anything else is said of the install: its prompt
# stands alone on its line. While it installs, a line after each quiet interval says how
# far apt-get is (scripts/progress.sh --apt). When it cannot install, it says which step
# failed with apt-get's own error lines, last.
#
#   SCRIBLET_NO_PROMPT=1  never ask for a password (./test.sh's stages after its install,
#                         where nobody may be at the keyboard): where sudo would ask, say
#                         what is missing and the command that installs it, and fail.
set -euo pipefail

# What configuring and building the whole tree needs (its tests and benchmarks are
# configured with it), and what the program draws with: the fonts (the styled text's
# tests print DejaVu Serif in italics, which only the -extra package has) and a theme of
# file icons.
program=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libxkbcommon-dev libboost-context-dev libpcre2-dev
  # libICE's headers: the session manager's broken connection (the framework) and its
  # stand-in (the tests).
  libice-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgpod-dev
  fonts-dejavu-core fonts-dejavu-extra adwaita-icon-theme
)
# What the rest of ./test.sh runs: the tests' private bus and mounts, the format check,
# the printed pages' reader, the stress runner's JSON, the window tests' X server, window
# manager and its tools, and the fuzzing build's compiler (its runtimes: see below).
whole_run=(
  dbus-daemon util-linux clang-format poppler-utils jq
  xvfb openbox x11-utils
  clang
)

here=$(dirname "$0")
all=false
case ${1:-} in
  --all) all=true packages=("${program[@]}" "${whole_run[@]}") ;;
  '') packages=("${program[@]}") ;;
  *) packages=("$@") ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "Installing the packages needs Debian's dpkg-query and apt-get: this is no Debian or Ubuntu system." >&2
  echo "Install these by hand, then run this again: ${packages[*]}" >&2
  exit 1
fi

# The sanitizer runtimes and the symbolizer go with the clang installed, or, before
# there is one, with the version Debian's clang package stands for (known once the
# package lists are there).
clang_extras() {
  local major
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1) || true
  [ -n "$major" ] ||
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1) || true
  [ -z "$major" ] || echo "libclang-rt-$major-dev llvm-$major"
}

# The packages among those given that are not installed, one query for all of them: it
# names those that are installed, and exits 1 when any is not (with "no packages found
# matching" for each), which here only means "missing".
missing_of() {
  local installed p
  installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true; } |
    sed -n 's/ install ok installed$//p' | tr '\n' ' ') "
  for p; do [[ $installed == *" $p "* ]] || echo "$p"; done
}

if $all; then
  # shellcheck disable=SC2207 # package names are single words
  packages+=($(clang_extras))
fi
mapfile -t missing < <(missing_of "${packages[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing: ${missing[*]}"
    echo "Installing the missing packages needs root, and there is no sudo here: run this again as root, or install sudo first (as root: apt-get install sudo)." >&2
    exit 1
  fi
  sudo=(sudo -n)
  if ! sudo -n true 2>/dev/null; then
    if [ -n "${SCRIBLET_NO_PROMPT:-}" ]; then
      echo "Missing: ${missing[*]}. Installing them needs your password, and this stage asks none (nobody may be at the keyboard)." >&2
      echo "Install them, then run this again: $here/deps.sh ${missing[*]}" >&2
      exit 1
    fi
    echo "Installing: ${missing[*]}"
    echo "This needs root: sudo asks for your password once, for the whole install."
    # sudo's prompt and its own words on the terminal, alone; they are kept to tell
    # a refusal from a mistyped password.
    refusal=$(mktemp)
    { sudo -v 2>&1 >&3 | tee "$refusal" >&2; } 3>&1 || true
    if ! sudo -n true 2>/dev/null; then
      if grep -qiE 'not in the sudoers|may not run sudo|not allowed to' "$refusal"; then
        echo "$(id -un) may not use sudo here. Ask whoever administers this machine to add you to the group sudo (as root: adduser $(id -un) sudo; it holds from your next login), or run this again as root." >&2
      else
        echo "sudo did not give root (above): run this again and type your password when asked, or run it as root." >&2
      fi
      rm -f "$refusal"
      exit 1
    fi
    rm -f "$refusal"
    said_what=true
  fi
fi
[ -n "${said_what:-}" ] || echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Each step with its output in the log, saying how far the install is after each quiet
# interval (scripts/progress.sh), so that a first install of several minutes is never a
# minute silent. When a step fails, a line names it, and the log's last lines follow, so
# that apt-get's own "E: ..." lines come last.
step() {
  local what=$1 status=0
  shift
  "${sudo[@]}" "$@" 2>&1 | tee "$log" | "$here/progress.sh" --apt || status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] && return 0
  # The command as one would type it again (sudo asking, if need be).
  echo "$what failed: ${sudo:+sudo }$* exited with status $status:"
  "$here/failures.sh" other "$log"
  exit 1
}
step "Updating the package lists" apt-get update -q
# Where clang itself was missing, its runtimes are named now that the lists are there.
if $all && [[ " ${missing[*]} " == *" clang "* ]]; then
  # shellcheck disable=SC2046 # package names are single words
  mapfile -t missing < <(missing_of "${missing[@]}" $(clang_extras) | awk '!seen[$0]++')
fi
step "Installing the missing packages" apt-get install -y -q --no-install-recommends "${missing[@]}"
