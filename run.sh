#!/usr/bin/env bash
# Installs what is missing, builds what the program needs, and starts Scriblet.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh --program
exec build/bin/scriblet "$@"
