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
