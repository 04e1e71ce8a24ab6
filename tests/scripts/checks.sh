# What the script tests share, sourced: a scratch folder ($work, removed at exit), `fail`
# to note a failed check, and `finish` to say the outcome and end with it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  [ $failures -eq 0 ] && echo "all passed" || echo "$failures failed"
  [ $failures -eq 0 ]
  exit
}

# standin_dpkg_query DIR: writes a dpkg-query into DIR for which the packages named in
# $STANDIN_MISSING (spaces or commas between) are not installed, unless an apt-get
# stand-in has installed them since (a line each in the file $STANDIN_INSTALLED, where
# it is set), and every other one is.
# As the real one, it says so on stderr for each missing package and exits 1.
standin_dpkg_query() {
  cat >"$1/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
shift 2
status=0
installed=" $(cat "${STANDIN_INSTALLED:-/dev/null}" 2>/dev/null | tr '\n' ' ') "
for p; do
  if [[ " ${STANDIN_MISSING//,/ } " == *" $p "* && $installed != *" $p "* ]]; then
    echo "dpkg-query: no packages found matching $p" >&2
    status=1
  else
    echo "$p install ok installed"
  fi
done
exit $status
STANDIN
  chmod +x "$1/dpkg-query"
}

# standin_sudo DIR: writes a sudo into DIR that answers as Debian's does for a user in
# group sudo with a password. It keeps the password it was given for a while (the file
# $STANDIN_SUDO_STAMP: while it is there, nothing is asked); -n never asks and fails
# with "a password is required"; -v only asks. It asks on the terminal, the file
# $STANDIN_TTY (each time also a line in $STANDIN_PROMPTS), and waits for a password:
#   STANDIN_KEYBOARD=typed  typed after STANDIN_TYPING seconds (default 1), each time
#                  =once   typed at the first prompt only; nobody answers a later one
#                  =away   nobody answers: after sudo's time-out (STANDIN_SUDO_TIMEOUT
#                          seconds, default 1, for the real one's minutes) it gives up
# STANDIN_SUDO=refused: the user is in no sudoers list: -v refuses at once, a command
# after the password. Runs the command as it is given, whoever runs the test.
standin_sudo() {
  cat >"$1/sudo" <<'STANDIN'
#!/usr/bin/env bash
ask=true validate=false
while [ $# -gt 0 ]; do
  case $1 in
    -n) ask=false ;;
    -v) validate=true ;;
    -*) ;;
    *) break ;;
  esac
  shift
done
if [ "${STANDIN_SUDO:-}" = refused ] && $validate; then
  echo "Sorry, user user may not run sudo on host." >&2
  exit 1
fi
if [ ! -f "$STANDIN_SUDO_STAMP" ]; then
  if ! $ask; then
    echo "sudo: a password is required" >&2
    exit 1
  fi
  printf '[sudo] password for user: ' >>"$STANDIN_TTY"
  echo prompt >>"$STANDIN_PROMPTS"
  asked=$(wc -l <"$STANDIN_PROMPTS")
  case ${STANDIN_KEYBOARD:-typed} in
    typed) answered=true ;;
    once) [ "$asked" = 1 ] && answered=true || answered=false ;;
    *) answered=false ;;
  esac
  if ! $answered; then
    sleep "${STANDIN_SUDO_TIMEOUT:-1}"
    printf '\n' >>"$STANDIN_TTY"
    echo "sudo: timed out reading password" >&2
    echo "sudo: a password is required" >&2
    exit 1
  fi
  sleep "${STANDIN_TYPING:-1}"
  printf '\n' >>"$STANDIN_TTY"
  if [ "${STANDIN_SUDO:-}" = refused ]; then
    echo "user is not in the sudoers file." >&2
    exit 1
  fi
  touch "$STANDIN_SUDO_STAMP"
fi
$validate && exit 0
exec "$@"
STANDIN
  chmod +x "$1/sudo"
}
