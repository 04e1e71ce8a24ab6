#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
exec ctest --test-dir "${SCRIBLET_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
