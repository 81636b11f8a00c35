#!/usr/bin/env bash
# Builds the Debian package from the build folder ${BUILD_DIR:-build} and
# prints the absolute path of the .deb, the only line on standard output (the
# build's own output goes to standard error), so that
#   deb=$(bash tools/package.sh) && apt-get install -y "$deb"
# installs it. A folder that is not configured yet is configured first (with
# any arguments given here), without tests and benchmarks: the package holds
# neither, and building them would only cost time.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
        -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF "$@" >&2
fi
if ! grep -q '^QM_BUILD_DESKTOP:BOOL=ON' "$build_dir/CMakeCache.txt"; then
    echo "$build_dir is configured with QM_BUILD_DESKTOP=OFF: the package needs the desktop app" >&2
    exit 1
fi

# The package target builds everything first, then runs CPack (packaging/CMakeLists.txt).
# An older package of another version would match the name too: start clean.
rm -f "$build_dir"/quillmarsh_*.deb
cmake --build "$build_dir" --target package -j"$(nproc)" >&2

debs=("$build_dir"/quillmarsh_*.deb)
if [ ! -f "${debs[0]}" ]; then
    echo "no quillmarsh_*.deb in $build_dir after the package target" >&2
    exit 1
fi
realpath "${debs[0]}"
