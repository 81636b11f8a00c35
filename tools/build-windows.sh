#!/usr/bin/env bash
# Cross-builds the Windows host with MinGW-w64 (cmake/mingw-w64-x86_64.cmake)
# into OUTDIR, warnings as errors:
#   quillmarsh.exe            the host, with icon, manifest and version block
#   quillmarsh_engine.dll     the stand-in engine (a plain child window as the
#                             view; see engine/src/windows_standin)
#   drop_target_plugin.dll, url_launcher_plugin.dll
# The build folder is OUTDIR/cmake. Usage: tools/build-windows.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

cmake -S "$root" -B "$out/cmake" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQM_BUNDLE_DIR="$out" \
    -DQM_WERROR=ON >/dev/null
cmake --build "$out/cmake" -j"$(nproc)"
echo "built into $out"
