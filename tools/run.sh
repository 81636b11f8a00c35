#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop app.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [ -x build/bundle/quillmarsh ]; then
    exec build/bundle/quillmarsh "$@"
fi
exec build/bundle/quillmarsh-cli --help
