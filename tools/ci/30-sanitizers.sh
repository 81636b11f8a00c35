#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the test that caused it).
# Its own build folder; -O1, line tables only and no benchmarks keep it within
# the CI budget.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${SANITIZER_BUILD_DIR:-build-sanitizers}

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS="-O1 -g1 $sanitize" \
    -DCMAKE_CXX_FLAGS="-O1 -g1 $sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" \
    -DQM_BUILD_BENCH=OFF -DQM_WERROR=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 1200
