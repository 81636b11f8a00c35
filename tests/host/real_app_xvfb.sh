#!/usr/bin/env bash
# Starts the built quillmarsh with the real app library under an X server,
# waits for its window titled "quillmarsh", checks its geometry, closes it as
# a window manager would and expects exit code 0. One run per case, each on
# an X screen of its own size, all in one configuration folder: a run opens
# where the run before it was closed, fitted to its screen.
#   real_app_xvfb.sh BUNDLE_DIR PROBE
set -euo pipefail
bundle=$1
probe=$2
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run not installed"
    exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A save folder is already chosen, so the first-start folder dialog stays away.
mkdir -p "$home/config/quillmarsh" "$home/receipts"
printf '[General]\nsave_directory=%s\n' "$home/receipts" >"$home/config/quillmarsh/quillmarsh.ini"

cat >"$home/session.sh" <<SESSION
set -u
export XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb
"$bundle/quillmarsh" &
app=\$!
"$probe" quillmarsh 30 || { kill \$app; exit 3; }
status=0
timeout 20 tail --pid=\$app -f /dev/null || { echo "still running after close"; kill -9 \$app; exit 4; }
wait \$app || status=\$?
echo "exit code \$status"
exit \$status
SESSION

failures=0
# run_case NAME SCREEN STORED EXPECTED: STORED is written as the window's
# placement before the run; with "-" the one the last run left stays. No
# window manager runs, so the window has no frame around its client area.
run_case() {
    local name=$1 screen=$2 stored=$3 expected=$4 output
    [ "$stored" = - ] || printf '%s\n' "$stored" >"$home/config/quillmarsh/window.ini"
    output=$(timeout 90 xvfb-run -a -s "-screen 0 ${screen}x24" bash "$home/session.sh" 2>&1) || true
    if grep -qx "window title=quillmarsh geometry=$expected" <<<"$output" &&
        grep -qx "exit code 0" <<<"$output"; then
        echo "ok: $name"
    else
        echo "FAILED: $name: expected geometry=$expected and exit code 0, got:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

run_case "first start, where the program asks" 1600x900 - 1280x720+10+10
run_case "that place again, on a screen of the window's size" 1280x720 - 1280x720+0+0
run_case "a placement far off the screen keeps its size" 1600x900 \
    "x=5000 y=4000 width=700 height=500" 700x500+900+400
[ "$failures" -eq 0 ]
