#!/usr/bin/env bash
# Main build and the whole CTest suite (GUI tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600
