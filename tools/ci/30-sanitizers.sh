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
    -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

# Leaks inside system libraries that live for the whole process (font
# configuration, the GL loader) and the few kilobytes that Qt's PDF module loses
# inside PDFium for each document it cannot open, and the gesture recognizer
# that QScroller::grabGesture allocates for each PDF view, are not ours to fix;
# everything else counts.
suppressions="$build_dir/lsan.supp"
cat >"$suppressions" <<'SUPP'
leak:libfontconfig.so
leak:libQt6Pdf.so
leak:QScroller::grabGesture
leak:libdbus-1.so
leak:libglib-2.0.so
leak:libGLX_mesa.so
leak:libEGL_mesa.so
SUPP

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$(realpath "$suppressions"):print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 1200
