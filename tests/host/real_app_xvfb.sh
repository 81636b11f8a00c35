#!/usr/bin/env bash
# Starts the built quillmarsh with the real app library under an X server,
# waits for its window titled "quillmarsh", checks its geometry, closes it as
# a window manager would and expects exit code 0.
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
output=$(timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" bash "$home/session.sh" 2>&1) || {
    echo "$output"
    exit 1
}
echo "$output"
grep -qx "window title=quillmarsh geometry=1280x720+10+10" <<<"$output"
grep -qx "exit code 0" <<<"$output"
