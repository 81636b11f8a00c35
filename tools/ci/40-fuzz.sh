#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time from its committed seed corpus. A crash, a sanitizer report, a
# hang over a second or a broken property fails the stage; the failing inputs
# are kept under $build_dir/artifacts.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${QM_FUZZ_SECONDS:-60}

sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS="-O1 -g $sanitize" \
    -DCMAKE_CXX_FLAGS="-O1 -g $sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQM_BUILD_FUZZERS=ON -DQM_BUILD_DESKTOP=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target qm_fuzzers -j"$(nproc)"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build_dir/artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts"
failed=()
for target in fuzz_document_text fuzz_extractors fuzz_favorites_import fuzz_favorites_store \
    fuzz_vendor_history; do
    seeds="fuzz/corpus/${target#fuzz_}"
    work="$build_dir/corpus/${target#fuzz_}"
    mkdir -p "$work"
    # Text inputs stay at 8 to 16 KiB so that the one-second limit catches
    # super-linear work and not merely the sanitizers' slowdown. The PDF engine
    # gets five: for a PDF whose embedded font is damaged it substitutes a
    # system CJK font and parses that (about 20 MB) on every open, which takes
    # over a second under the sanitizers (about 0.9 s in a release build).
    case "$target" in
    fuzz_document_text) dict=fuzz/dict/document_text.dict max_len=65536 timeout=5 ;;
    fuzz_extractors) dict=fuzz/dict/extractors.dict max_len=8192 timeout=1 ;;
    *) dict=fuzz/dict/json.dict max_len=16384 timeout=1 ;;
    esac
    echo "--- $target (${seconds}s) ---"
    # New inputs go to the first (working) folder; the committed seeds stay as they are.
    if ! "$build_dir/fuzz/$target" "$work" "$seeds" -dict="$dict" \
        -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        >"$artifacts/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$artifacts/$target.log"
    else
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
            "$artifacts/$target.log" || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]} (inputs in $artifacts)" >&2
    exit 1
fi
