#!/usr/bin/env bash
# Installs what is needed, then runs every test stage in tools/ci/
# (in name order). Stops at the first failing stage.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
for stage in tools/ci/*.sh; do
    echo "=== ${stage} ==="
    bash "$stage"
done
