#!/usr/bin/env bash
# One app per user, with real processes: "quillmarsh a.pdf" starts with a.pdf;
# a second "quillmarsh b.pdf c.pdf" hands both to the running window and ends
# with 0 without a window of its own; after the first is killed (its socket
# left behind), the next start runs by itself and takes the hand-overs.
#   real_app_single_instance.sh BUNDLE_DIR RECEIPT_PDF_WRITER
set -euo pipefail
bundle=$1
writer=$2
home=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config/quillmarsh" "$home/save" "$home/run"
chmod 700 "$home/run"
printf '[General]\nsave_directory=%s\n' "$home/save" >"$home/config/quillmarsh/quillmarsh.ini"
export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
for name in a b c d; do
    "$writer" "$home/$name.pdf" 1 2>/dev/null
done

# Waits until the app's log names the document as taken.
took() { # LOG FILE
    for _ in $(seq 1 100); do
        grep -aqF "ドロップされたファイル: $2" "$1" && return 0
        sleep 0.1
    done
    echo "FAILED: $2 was not taken (log $1):"
    cat "$1"
    return 1
}

"$bundle/quillmarsh" "$home/a.pdf" >"$home/first.log" 2>&1 &
pids+=($!)
took "$home/first.log" "$home/a.pdf"
[ -S "$home/run/quillmarsh.socket" ] || { echo "FAILED: no socket in the runtime folder"; exit 1; }
[ "$(stat -c %a "$home/run/quillmarsh.socket")" = 700 ] || echo "note: socket mode $(stat -c %a "$home/run/quillmarsh.socket")"

timeout 20 "$bundle/quillmarsh" "$home/b.pdf" "$home/c.pdf" >"$home/second.log" 2>&1 || {
    echo "FAILED: the second start did not end with 0"
    cat "$home/second.log"
    exit 1
}
took "$home/first.log" "$home/b.pdf"
took "$home/first.log" "$home/c.pdf"
echo "second start handed two documents over and ended with 0"

# A crash leaves the socket behind: it must not stop the next start.
kill -9 "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
[ -S "$home/run/quillmarsh.socket" ] || echo "note: the killed app left no socket"
"$bundle/quillmarsh" "$home/b.pdf" >"$home/third.log" 2>&1 &
pids+=($!)
took "$home/third.log" "$home/b.pdf"
sleep 1
kill -0 "${pids[1]}" || { echo "FAILED: the start after a crash did not keep running"; cat "$home/third.log"; exit 1; }
timeout 20 "$bundle/quillmarsh" "$home/d.pdf" >"$home/fourth.log" 2>&1 || {
    echo "FAILED: the start after that did not hand over"
    cat "$home/fourth.log"
    exit 1
}
took "$home/third.log" "$home/d.pdf"
echo "after a crash the next start runs, and hands-over reach it"
echo "PASSED"
