#!/usr/bin/env bash
# Configures (once) and builds everything into ./build. Quiet unless something fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIBLET_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  # A compiler cache, where the machine has one, makes rebuilds in several build folders cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -G Ninja -DSCRIBLET_WERROR=${SCRIBLET_WERROR:-ON} "${launcher[@]}" >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; exit 1; }
fi
log=$(mktemp)
if ! cmake --build "$build" >"$log" 2>&1; then
  cat "$log"; rm -f "$log"; exit 1
fi
rm -f "$log"
