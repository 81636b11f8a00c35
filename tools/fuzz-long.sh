#!/usr/bin/env bash
# Runs one fuzz target for longer than CI's minute, with CI's settings:
#   tools/fuzz-long.sh TARGET MINUTES
# TARGET is a target name (fuzz_extractors) or its corpus name (extractors).
# Builds the targets first unless FUZZ_SKIP_BUILD=1. The log, the failing
# inputs and a summary (executions, coverage, peak memory, CPU time used) go to
# $FUZZ_BUILD_DIR/long/TARGET/; the exit status is the fuzzer's.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz/common.sh

if [ $# -ne 2 ] || ! [[ $2 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 TARGET MINUTES" >&2
    exit 2
fi
target=fuzz_${1#fuzz_}
minutes=$2
[ "${FUZZ_SKIP_BUILD:-0}" = 1 ] || fuzz_build
fuzz_load_targets
known=" ${fuzz_targets[*]} "
if [[ $known != *" $target "* ]]; then
    echo "unknown target $1 (known: ${fuzz_targets[*]})" >&2
    exit 2
fi

fuzz_environment
out="$fuzz_build_dir/long/$target"
mkdir -p "$out"
log="$out/fuzz.log"
echo "$target: ${minutes} min, log in $log"
started=$(date +%s)
status=0
# /usr/bin/time reports the CPU the run actually got: on a shared machine that
# can be far less than the wall-clock time.
/usr/bin/time -f 'cpu_user_s=%U cpu_system_s=%S wall_s=%e max_rss_kb=%M' -o "$out/time.txt" \
    bash -c "source tools/fuzz/common.sh; fuzz_load_targets; fuzz_run $target $((minutes * 60)) $out/" \
    >"$log" 2>&1 || status=$?
{
    echo "target=$target minutes=$minutes exit=$status started=$(date -d "@$started" -u +%FT%TZ)"
    cat "$out/time.txt"
    grep -E '^#[0-9]+' "$log" | tail -n 1
    grep -E '^stat::' "$log"
    ls "$out" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || echo "no failing inputs"
} | tee "$out/summary.txt"
exit "$status"
