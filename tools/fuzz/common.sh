# Shared by the CI fuzz stage and tools/fuzz-long.sh: how the libFuzzer
# targets are built and which limits each one runs with. Source it from the
# repository root.

fuzz_build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
fuzz_targets=(fuzz_document_text fuzz_extractors fuzz_favorites_import fuzz_favorites_store
    fuzz_vendor_history)

# Configures (clang, ASan + UBSan, coverage) and builds every fuzz target.
fuzz_build() {
    local sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE= \
        -DCMAKE_C_FLAGS="-O1 -g $sanitize" \
        -DCMAKE_CXX_FLAGS="-O1 -g $sanitize" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DQM_BUILD_FUZZERS=ON -DQM_BUILD_DESKTOP=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$fuzz_build_dir" --target qm_fuzzers -j"${FUZZ_JOBS:-$(nproc)}"
}

fuzz_environment() {
    export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
    export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# Runs one target for the given number of seconds from its committed seeds
# plus a working corpus in the build folder (new inputs go there; the
# committed seeds stay as they are). Failing inputs go to $2-prefixed files.
#   fuzz_run TARGET SECONDS ARTIFACT_PREFIX [extra libFuzzer flags...]
fuzz_run() {
    local target=$1 seconds=$2 prefix=$3
    shift 3
    local seeds="fuzz/corpus/${target#fuzz_}"
    local work="$fuzz_build_dir/corpus/${target#fuzz_}"
    mkdir -p "$work"
    # Text inputs stay at 8 to 16 KiB so that the one-second limit catches
    # super-linear work and not merely the sanitizers' slowdown. The PDF engine
    # gets five: for a PDF whose embedded font is damaged it substitutes a
    # system CJK font and parses that (about 20 MB) on every open, which takes
    # over a second under the sanitizers (about 0.9 s in a release build).
    local dict max_len timeout
    case "$target" in
    fuzz_document_text) dict=fuzz/dict/document_text.dict max_len=65536 timeout=5 ;;
    fuzz_extractors) dict=fuzz/dict/extractors.dict max_len=8192 timeout=1 ;;
    *) dict=fuzz/dict/json.dict max_len=16384 timeout=1 ;;
    esac
    "$fuzz_build_dir/fuzz/$target" "$work" "$seeds" -dict="$dict" \
        -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$prefix" "$@"
}
