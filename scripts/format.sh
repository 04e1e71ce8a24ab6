#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format, or with --check lists the
# files that are not formatted and fails. Only the files git tracks (and new ones it
# does not ignore) are read.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-format
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted (run scripts/format.sh):"
    printf '  %s\n' "${bad[@]}"
    exit 1
  fi
else
  printf '%s\0' "${files[@]}" | xargs -0 -r clang-format -i --style=file
fi
