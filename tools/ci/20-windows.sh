#!/usr/bin/env bash
# The Windows host: MinGW-w64 cross build (warnings as errors), then a run
# under Wine in an X server, checked by tests/host/wine_host_check.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${BUILD_DIR:-build}/windows"
tools/build-windows.sh "$out"
timeout 900 tests/host/wine_host_check.sh "$out"
