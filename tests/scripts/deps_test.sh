#!/usr/bin/env bash
# What the set-up says when a package is missing: scripts/deps.sh, and the commands that
# call it (./run.sh, scripts/format.sh, scripts/fuzz.sh). A missing package is installed
# with apt-get; when that fails, or there is neither root nor sudo, the command fails and
# its last lines say which step failed, with apt-get's own error lines.
# Runs a copy of run.sh and scripts/ with stand-ins first on PATH for apt-get (never the
# real one), sudo, cmake, clang, clang-format, git, and in some cases dpkg-query. Where
# the case allows, the real dpkg-query is asked, about a name that no machine has.
#
#   deps_test.sh SOURCE   SOURCE: the repository's root
set -uo pipefail
source_dir=${1:?usage: deps_test.sh SOURCE}
# shellcheck source=tests/scripts/checks.sh
source "$(dirname "$0")/checks.sh"

tree=$work/tree bin=$work/bin fake_dpkg=$work/dpkg no_sudo=$work/no-sudo
mkdir -p "$tree/scripts" "$tree/build/bin" "$bin" "$fake_dpkg" "$no_sudo"
cp "$source_dir/run.sh" "$tree/"
cp "$source_dir"/scripts/*.sh "$tree/scripts/"
chmod +x "$tree/run.sh" "$tree"/scripts/*.sh

absent=scriblet-no-such-package-at-all
if dpkg-query -W "$absent" >/dev/null 2>&1; then
  echo "FAIL: dpkg-query knows $absent, which this test takes for a name no machine has"
  exit 1
fi

# apt-get: STANDIN_APT=ok installs whatever it is given; =unknown knows no package it is
# asked to install; =locked finds the package lists held by another apt. Each call's
# arguments are added to $STANDIN_CALLS. Its errors go where the real one writes them.
cat >"$bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STANDIN_CALLS"
if [ "$1" = update ]; then
  if [ "$STANDIN_APT" = locked ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
    exit 100
  fi
  echo "Hit:1 http://deb.debian.org/debian bookworm InRelease"
  echo "Reading package lists..."
  exit 0
fi
printf 'Reading package lists...\nBuilding dependency tree...\nReading state information...\n'
packages=()
for a in "$@"; do [[ $a == -* || $a == install ]] || packages+=("$a"); done
if [ "$STANDIN_APT" = unknown ]; then
  for p in "${packages[@]}"; do echo "E: Unable to locate package $p" >&2; done
  exit 100
fi
echo "0 upgraded, ${#packages[@]} newly installed, 0 to remove and 0 not upgraded."
for p in "${packages[@]}"; do echo "Setting up $p (1.0-1) ..."; done
printf '%s\n' "${packages[@]}" >>"$STANDIN_INSTALLED"
STANDIN
# sudo: asks for the password on the terminal (see checks.sh), then runs the command.
standin_sudo "$bin"
# dpkg-query, where the case needs a package of Scriblet's missing (STANDIN_MISSING).
standin_dpkg_query "$fake_dpkg"
printf '#!/bin/sh\necho a.cpp\n' >"$bin/git"
printf '#!/bin/sh\nexit 0\n' >"$bin/clang-format"
printf '#!/bin/sh\nprintf "Debian clang version 14.0.6\\nTarget: x86_64-pc-linux-gnu\\nThread model: posix\\nInstalledDir: /usr/bin\\n"\n' >"$bin/clang"
# cmake: the configure fails, as it does where something is still missing, so that a run
# that went on past the install says so.
printf '#!/bin/sh\necho "CMake Error at CMakeLists.txt:1 (project): the stand-in configures nothing"\nexit 1\n' >"$bin/cmake"
# The program ./run.sh starts: it says that it was started.
printf '#!/bin/sh\necho "Scriblet started"\n' >"$tree/build/bin/scriblet"
touch "$tree/build/build.ninja"
chmod +x "$bin"/* "$fake_dpkg"/* "$tree/build/bin/scriblet"

# Neither root nor sudo: a PATH of the real tools deps.sh uses, without sudo, and an id
# that names an ordinary user.
for tool in bash env dpkg-query sed tr mktemp rm dirname tee cat awk wc tail timeout; do
  ln -s "$(command -v "$tool")" "$no_sudo/$tool"
done
cp "$bin/apt-get" "$no_sudo/"
cat >"$no_sudo/id" <<'STANDIN'
#!/bin/sh
case $1 in -u) echo 1000 ;; -un) echo user ;; *) echo "uid=1000(user) gid=1000(user) groups=1000(user)" ;; esac
STANDIN
chmod +x "$no_sudo/id"
# The same ordinary user beside the stand-ins, whoever runs the test: deps.sh goes
# through sudo, as on a desktop.
cp "$no_sudo/id" "$bin/id"

# name | command | PATH before the machine's (see below) | STANDIN_MISSING | STANDIN_APT |
# more variables | exit status (0, or !0) | lines among the last 6 ('~' between them) |
# the packages apt-get install was given | texts no line holds | the prompts sudo showed
#   PATH: real (the stand-ins, the real dpkg-query), fake (the stand-ins, dpkg-query
#   too), no-sudo (only the real tools and apt-get; no sudo, not root)
# The output goes where sudo asks for the password (the terminal), as on a screen.
while IFS='|' read -r name command path missing apt vars want_status lines installed absents prompts; do
  calls=$work/calls screen=$work/screen
  : >"$calls"
  : >"$screen"
  : >"$work/prompts"
  rm -f "$work/installed" "$work/stamp"
  case $path in
    real) search="$bin:$PATH" ;;
    fake) search="$bin:$fake_dpkg:$PATH" ;;
    no-sudo) search=$no_sudo ;;
  esac
  started=$SECONDS
  # shellcheck disable=SC2086 # the command's and the variables' words
  (cd "$tree" && env -i PATH="$search" HOME="$work" LANG=C.UTF-8 STANDIN_CALLS="$calls" \
    STANDIN_MISSING="$missing" STANDIN_APT="$apt" STANDIN_INSTALLED="$work/installed" \
    STANDIN_SUDO_STAMP="$work/stamp" STANDIN_TTY="$screen" STANDIN_PROMPTS="$work/prompts" \
    STANDIN_TYPING=0 $vars timeout 60 $command >>"$screen" 2>&1 </dev/null)
  status=$?
  out=$(cat "$screen")
  [ $((SECONDS - started)) -lt 30 ] || fail "$name: took $((SECONDS - started)) s (waiting at a prompt?)"
  [ "$(wc -l <"$work/prompts")" = "${prompts:-0}" ] ||
    fail "$name: sudo asked $(wc -l <"$work/prompts") times, expected ${prompts:-0}, in:
$out"
  if [ "$want_status" = 0 ]; then
    [ "$status" = 0 ] || fail "$name: ended with $status, expected 0, after:
$out"
  else
    [ "$status" != 0 ] || fail "$name: ended with 0, expected a failure, after:
$out"
  fi
  IFS='~' read -r -a wanted <<<"$lines"
  for line in "${wanted[@]}"; do
    tail -n 6 <<<"$out" | grep -qxF -- "$line" || fail "$name: no line \"$line\" among the last 6 of:
$out"
  done
  got=$(sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$calls")
  [ "$got" = "$installed" ] || fail "$name: apt-get install was given \"$got\", expected \"$installed\""
  IFS='~' read -r -a unwanted <<<"$absents"
  for text in "${unwanted[@]}"; do
    [ -z "$text" ] || ! grep -qF -- "$text" <<<"$out" || fail "$name: \"$text\" in:
$out"
  done
done <<CASES
a missing package installed|scripts/deps.sh $absent|real||ok||0|Installing: $absent|$absent|Setting up~Reading package lists~still|1
a package apt-get does not know|scripts/deps.sh $absent|real||unknown||!0|Installing the missing packages failed: sudo apt-get install -y -q --no-install-recommends $absent exited with status 100:~E: Unable to locate package $absent|$absent||1
the package lists held by another apt|scripts/deps.sh $absent|real||locked||!0|Updating the package lists failed: sudo apt-get update -q exited with status 100:~E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)~E: Unable to lock directory /var/lib/apt/lists/|||1
neither root nor sudo|scripts/deps.sh $absent|no-sudo||ok||!0|Installing the missing packages needs root, and there is no sudo here: run this again as root, or install sudo first (as root: apt-get install sudo).||command not found|0
a user in no sudoers list|scripts/deps.sh $absent|real||ok|STANDIN_SUDO=refused|!0|Sorry, user user may not run sudo on host.~user may not use sudo here. Ask whoever administers this machine to add you to the group sudo (as root: adduser user sudo; it holds from your next login), or run this again as root.||Reading package lists|0
nobody at the keyboard|scripts/deps.sh $absent|real||ok|STANDIN_KEYBOARD=away|!0|sudo: timed out reading password~sudo did not give root (above): run this again and type your password when asked, or run it as root.||Reading package lists~may not use sudo|1
a password given a while ago|scripts/deps.sh $absent|real||ok|STANDIN_KEYBOARD=away STANDIN_SUDO_STAMP=$tree/run.sh|0|Installing: $absent|$absent|password|0
a later stage, with nobody to ask|scripts/fuzz.sh|fake|clang|ok|STANDIN_KEYBOARD=away SCRIBLET_NO_PROMPT=1|!0|Missing: clang. Installing them needs your password, and this stage asks none (nobody may be at the keyboard).~Install them, then run this again: scripts/deps.sh clang||Configuring the fuzzing build|0
nothing missing|scripts/deps.sh|fake||unknown||0|||Installing|0
run.sh, its install failing|./run.sh|fake|libgpod-dev|unknown||!0|Installing the missing packages failed: sudo apt-get install -y -q --no-install-recommends libgpod-dev exited with status 100:~E: Unable to locate package libgpod-dev|libgpod-dev|Scriblet started~Configuring|1
run.sh, only what the program needs|./run.sh|fake|libgpod-dev clang jq xvfb|ok||!0||libgpod-dev||1
the whole run's packages, at once|scripts/deps.sh --all|fake|libgpod-dev clang libclang-rt-14-dev jq xvfb openbox|ok||0|Installing: libgpod-dev jq xvfb openbox clang libclang-rt-14-dev|libgpod-dev jq xvfb openbox clang libclang-rt-14-dev||1
format.sh, clang-format missing|scripts/format.sh --check|fake|clang-format|unknown||!0|E: Unable to locate package clang-format|clang-format||1
format.sh, clang-format installed|scripts/format.sh --check|fake|clang-format|ok||0|Installing: clang-format|clang-format||1
fuzz.sh, clang missing|scripts/fuzz.sh|fake|clang|unknown||!0|E: Unable to locate package clang|clang|Configuring the fuzzing build|1
fuzz.sh, its runtime and symbolizer installed|scripts/fuzz.sh|fake|libclang-rt-14-dev llvm-14|ok||!0|CMake Error at CMakeLists.txt:1 (project): the stand-in configures nothing|libclang-rt-14-dev llvm-14||1
CASES

finish
