#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format, or with --check lists the
# files that are not formatted and fails (quiet when all are). Only the files git tracks
# (and new ones it does not ignore) are read.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-format
# git says why it cannot list them (no git, no clone); a list it could not make would pass.
listed=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h') || {
  echo "scripts/format.sh reads the C++ files git tracks, and git could not list them (above)." >&2
  exit 1
}
files=()
[ -z "$listed" ] || mapfile -t files <<<"$listed"
if [ "${1:-}" = "--check" ]; then
  present=()
  for f in "${files[@]}"; do [ ! -f "$f" ] || present+=("$f"); done
  # One clang-format for all of them (seconds, where one per file takes half a minute); it
  # names each file it would change in "file:line:column: error: code should be ...".
  report=$(printf '%s\0' "${present[@]}" | xargs -0 -r clang-format --dry-run --Werror --style=file 2>&1) \
    && exit 0
  mapfile -t bad < <(sed -n 's/:[0-9]*:[0-9]*: error: code should be clang-formatted.*//p' <<<"$report" | sort -u)
  if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted (run scripts/format.sh):"
    printf '  %s\n' "${bad[@]}"
  else
    # clang-format failed for another reason (its style file, say): in its own words, once.
    printf '%s\n' "$report" | awk '!seen[$0]++'
  fi
  exit 1
else
  printf '%s\0' "${files[@]}" | xargs -0 -r clang-format -i --style=file
fi
