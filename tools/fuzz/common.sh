# Shared by the CI fuzz stage and tools/fuzz-long.sh: how the libFuzzer
# targets are built and run. The targets and their limits are listed once, in
# fuzz/CMakeLists.txt, which writes them to fuzz/targets.txt in the build
# folder. Source this from the repository root.

fuzz_build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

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

# Reads the built list into fuzz_targets and, per target, its dictionary,
# largest input in bytes and per-input time limit in seconds.
fuzz_load_targets() {
    fuzz_targets=()
    declare -gA fuzz_dict=() fuzz_max_len=() fuzz_timeout=()
    local target dict max_len timeout
    while read -r target dict max_len timeout; do
        fuzz_targets+=("$target")
        fuzz_dict[$target]=$dict
        fuzz_max_len[$target]=$max_len
        fuzz_timeout[$target]=$timeout
    done <"$fuzz_build_dir/fuzz/targets.txt"
}

fuzz_environment() {
    export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
    export LSAN_OPTIONS="suppressions=$PWD/tools/ci/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# Runs one target for the given number of seconds from its committed seeds
# plus a working corpus in the build folder (new inputs go there; the
# committed seeds stay as they are). Failing inputs go to $3-prefixed files.
# Needs fuzz_load_targets first.
#   fuzz_run TARGET SECONDS ARTIFACT_PREFIX [extra libFuzzer flags...]
fuzz_run() {
    local target=$1 seconds=$2 prefix=$3
    shift 3
    local seeds="fuzz/corpus/${target#fuzz_}"
    local work="$fuzz_build_dir/corpus/${target#fuzz_}"
    mkdir -p "$work"
    "$fuzz_build_dir/fuzz/$target" "$work" "$seeds" -dict="${fuzz_dict[$target]}" \
        -max_total_time="$seconds" -timeout="${fuzz_timeout[$target]}" -rss_limit_mb=2048 \
        -max_len="${fuzz_max_len[$target]}" -print_final_stats=1 -artifact_prefix="$prefix" "$@" \
        </dev/null
}
