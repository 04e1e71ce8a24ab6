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
# $STANDIN_MISSING are not installed and every other one is. As the real one, it says so
# on stderr for each missing package and exits 1.
standin_dpkg_query() {
  cat >"$1/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
shift 2
status=0
for p; do
  if [[ " $STANDIN_MISSING " == *" $p "* ]]; then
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
