#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time from its committed seed corpus. A crash, a sanitizer report, a
# hang over its time limit or a broken property fails the stage; the failing
# inputs are kept under $build_dir/artifacts. tools/fuzz-long.sh runs one
# target for longer with the same settings.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/fuzz/common.sh
seconds=${QM_FUZZ_SECONDS:-60}

fuzz_build
fuzz_load_targets
fuzz_environment
artifacts="$fuzz_build_dir/artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts"
failed=()
for target in "${fuzz_targets[@]}"; do
    echo "--- $target (${seconds}s) ---"
    if ! fuzz_run "$target" "$seconds" "$artifacts/$target-" >"$artifacts/$target.log" 2>&1; then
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
