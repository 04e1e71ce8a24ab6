#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Every C++ file is formatted as .clang-format says (scripts/format.sh formats them).
scripts/format.sh --check
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${SCRIBLET_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
# Bounded fuzzing runs of the file readers (built with clang's sanitizers).
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
