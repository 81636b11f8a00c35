#!/usr/bin/env bash
# Closes the real app in each state, under Xvfb with the openbox window
# manager, driven with xdotool as a user would (Alt+F4 asks the window manager
# to close the window). Every run must end with exit code 0 and nothing on
# stderr but the app's own debug lines.
#   real_app_close_xvfb.sh BUNDLE_DIR PDF_WRITER [READING_RUNS]
set -euo pipefail
bundle=$1
writer=$2
readingRuns=${3:-20}
for tool in xvfb-run openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inbox"
QT_QPA_PLATFORM=offscreen "$writer" "$work/statement.pdf" 600 2>/dev/null
QT_QPA_PLATFORM=offscreen "$writer" "$work/receipt.pdf" 1 2>/dev/null

cat >"$work/session.sh" <<'SESSION'
set -u
work=$1 bundle=$2 readingRuns=$3 SHOT=${4:-} SHOTS=${5:-}
mkdir -m 700 -p "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
# Every Qt message is marked with its type, so warnings stand out from the
# app's debug lines.
export QT_MESSAGE_PATTERN='%{type}: %{message}'
openbox >/dev/null 2>&1 &
sleep 1
failures=0

# fresh_home NAME [with-save-folder]: a settings folder of its own per run.
fresh_home() {
    home="$work/home-$1"
    rm -rf "$home"
    mkdir -p "$home/config/quillmarsh" "$home/save"
    if [ "${2:-}" = with-save-folder ]; then
        printf '[General]\nsave_directory=%s\n' "$home/save" >"$home/config/quillmarsh/quillmarsh.ini"
    fi
}

start_app() {
    XDG_CONFIG_HOME="$home/config" "$bundle/quillmarsh" 2>"$home/stderr" &
    app=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^quillmarsh$' | head -1)
    xdotool windowactivate --sync "$wid"
}

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

wait_for_window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" >/dev/null; }

wait_until_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "window '$1' still shown"
    return 1
}

# Picks a file in the open-file dialog by typing its path into its file name
# field, which has the focus once the dialog is active.
pick_file() {
    click 320 120
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '領収書PDFを選択' | head -1)
    [ -n "$dialog" ] || { echo "no file dialog"; return; }
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$dialog" 2>/dev/null
        sleep 0.3
        xdotool key ctrl+a
        xdotool type --delay 2 "$1"
        xdotool key Return
        wait_until_gone '領収書PDFを選択' >/dev/null && return
    done
    echo "file dialog did not take the path"
}

# shot NAME: with SHOTS set (a folder), the window as it is now, for the docs.
shot() {
    [ -n "$SHOTS" ] && import -window "$wid" "$SHOTS/$1.png"
    return 0
}

# close_and_check CASE: Alt+F4 through the window manager, then the checks.
close_and_check() {
    local started ended status=0
    xdotool windowactivate --sync "$wid" 2>/dev/null
    started=$(date +%s%N)
    xdotool key alt+F4
    if ! timeout 30 tail --pid="$app" -f /dev/null; then
        echo "$1: still running 30 s after the close"
        if [ -n "${QM_DEBUG_HANGS:-}" ] && command -v gdb >/dev/null; then
            gdb -p "$app" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^#|^Thread' | head -80
            import -window root "$QM_DEBUG_HANGS/hang.png"
        fi
        kill -9 "$app"
    fi
    wait "$app" || status=$?
    ended=$(date +%s%N)
    local warnings
    warnings=$(grep -v '^debug: ' "$home/stderr" || true)
    echo "$1: exit $status, closed in $(((ended - started) / 1000000)) ms"
    if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
        [ -n "$warnings" ] && echo "$warnings" | sed 's/^/    stderr: /'
        failures=$((failures + 1))
    fi
}

for run in $(seq "$readingRuns"); do
    fresh_home "reading-$run" with-save-folder
    start_app
    pick_file "$work/statement.pdf"
    # Somewhere in the first 1.5 s of a read that takes several seconds.
    sleep "0.$((RANDOM % 15 + 1))"
    [ -n "${SHOT:-}" ] && import -window root "$SHOT"
    close_and_check "reading run $run"
done

# The app's own dialogs, shown inside the window. Positions are those of the
# default 1280x720 window.
fresh_home first-run
start_app
sleep 1
shot first-run
close_and_check "first-run dialog open"

fresh_home change-folder with-save-folder
start_app
click 585 87
sleep 1
shot change-folder
close_and_check "change-folder dialog open"

fresh_home picker with-save-folder
start_app
pick_file "$work/receipt.pdf"
sleep 4
click 565 571
sleep 1
shot vendor-picker
close_and_check "vendor picker open"

# Filing: the move that is under way finishes, then the app quits.
fresh_home filing with-save-folder
start_app
pick_file "$work/receipt.pdf"
sleep 4
height=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
click 320 $((height - 36))
close_and_check "filing"
filed=$(find "$home/save" -name '*.pdf' | wc -l)
if [ "$filed" -ne 1 ] || [ -e "$work/receipt.pdf" ]; then
    echo "filing: $filed filed document(s), source still there: $([ -e "$work/receipt.pdf" ] && echo yes || echo no)"
    failures=$((failures + 1))
fi

echo "failures: $failures"
SESSION

output=$(timeout 840 xvfb-run -a -s "-screen 0 1600x900x24" \
    bash "$work/session.sh" "$work" "$bundle" "$readingRuns" "${SHOT:-}" "${SHOTS:-}" 2>&1) || true
echo "$output"
grep -qx "failures: 0" <<<"$output"
