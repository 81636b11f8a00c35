#!/usr/bin/env bash
# Runs the MinGW-built host (from tools/build-windows.sh) under Wine in an X
# server and checks what the host promises, from the stand-in engine's
# observations: window rectangle at 96 DPI, hidden until the first frame and
# shown after it, the view covering the client area (also after a resize),
# the plug-ins registered in order, closing ends with 0, a failing engine
# gives "Failed to create view controller." and 1, the arguments arrive as
# UTF-8 without the program path, and the window opens where it was last
# closed (kept in the registry), on the screen even when that was far off it.
# Usage: tests/host/wine_host_check.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
wine=${WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

run_dir=$(mktemp -d)
export WINEPREFIX="$run_dir/prefix" WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver
cleanup() {
    timeout 20 "$wineserver" -k 2>/dev/null || true
    timeout 20 "$wineserver" -w 2>/dev/null || true
    rm -rf "$run_dir" 2>/dev/null || true
}
trap cleanup EXIT
cp "$build"/*.exe "$build"/*.dll "$run_dir/"
mkdir "$run_dir/data"

failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
has_line() { grep -qxF -- "$2" "$1"; }

# One X server for the whole check, started with -displayfd: it writes its
# display number once it accepts clients, so nothing waits on a fixed sleep
# (xvfb-run per call could give up on a server that a loaded machine started
# slowly, and the run then ended before the engine's first line).
start_x() {
    exec 9>"$run_dir/display"
    Xvfb -displayfd 9 -screen 0 1600x1200x24 -nolisten tcp >"$run_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 9>&-
    for _ in $(seq 600); do
        if [ -s "$run_dir/display" ]; then
            export DISPLAY=":$(tr -d '\n' <"$run_dir/display")"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the X server did not start:"
    cat "$run_dir/xvfb.log"
    return 1
}
xvfb_pid=
stop_x() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap 'cleanup; stop_x' EXIT
start_x

# Making a new prefix fails now and then on a fresh machine ("could not load
# kernel32.dll, status c0000135", while the first wineserver is still setting
# the prefix up). Once, with what Wine said, then again in a new prefix.
boot_prefix() {
    timeout 300 "$wine" wineboot -i >"$run_dir/wineboot.log" 2>&1 &&
        timeout 60 "$wineserver" -w
}
echo "wineboot"
if ! boot_prefix; then
    echo "wineboot failed; what Wine said:"
    cat "$run_dir/wineboot.log"
    echo "retrying wineboot once in a new prefix"
    timeout 20 "$wineserver" -k 2>/dev/null || true
    timeout 20 "$wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    boot_prefix || {
        cat "$run_dir/wineboot.log"
        exit 1
    }
fi

run_once() { # name, arguments...
    local name=$1
    shift
    local status=0
    rm -f "$run_dir/$name.log"
    (cd "$run_dir" && QM_STANDIN_LOG="$name.log" QM_STANDIN_CLOSE_AFTER_FRAME=1 \
        timeout 120 "$wine" ./quillmarsh.exe "$@" \
        >"$run_dir/$name.out" 2>"$run_dir/$name.err") || status=$?
    touch "$run_dir/$name.log"
    echo "$status" >"$run_dir/$name.status"
}

# A run whose program never reached the engine (no line in the engine's log)
# failed in Wine, not in the host: its output is printed and it runs once
# more. Every check reads the second run then.
run_host() { # name, arguments...
    local name=$1
    run_once "$@"
    if [ ! -s "$run_dir/$name.log" ] && [ "$(cat "$run_dir/$name.status")" != 0 ]; then
        echo "--- $name: exit $(cat "$run_dir/$name.status") before the engine started; Wine said:"
        cat "$run_dir/$name.out" "$run_dir/$name.err"
        echo "--- $name: running once more"
        timeout 60 "$wineserver" -w 2>/dev/null || true
        run_once "$@"
    fi
    tr -d '\r' <"$run_dir/$name.err" >"$run_dir/$name.err.txt"
    echo "--- $name: exit $(cat "$run_dir/$name.status")"
    cat "$run_dir/$name.log"
}

touch "$run_dir/data/app.so"
run_host normal a "b c" "領収書"
log="$run_dir/normal.log"
check "closing the window ends with 0" test "$(cat "$run_dir/normal.status")" = 0
check "monitor DPI is 96" has_line "$log" "dpi 96"
check "three arguments reach the engine, without the program path" \
    has_line "$log" 'engine app-library=data\app.so arguments=3'
check "plain argument" has_line "$log" "argument 0=[a]"
check "quoted argument with a space" has_line "$log" "argument 1=[b c]"
check "Japanese argument as UTF-8" has_line "$log" "argument 2=[領収書]"
check "hidden until the first frame, at (10, 10) 1280 x 720" \
    has_line "$log" "first-frame before-callback host-visible=0 host-rect=10 10 1280 720 view-covers-client=1"
check "shown after the first frame, view covering the client area" \
    has_line "$log" "first-frame after-callback host-visible=1 host-rect=10 10 1280 720 view-covers-client=1"
check "view still covers the client area after a resize" \
    has_line "$log" "after-resize host-visible=1 host-rect=10 10 900 500 view-covers-client=1"
check "plug-ins registered in order" \
    test "$(grep '^registrar ' "$log" | tr '\n' ,)" = "registrar DropTargetPlugin,registrar UrlLauncherPlugin,"
check "engine view controller made at the client size" \
    grep -qE '^controller [0-9]+x[0-9]+$' "$log"
check "view controller destroyed when the window closed" has_line "$log" "controller destroyed"

rm "$run_dir/data/app.so"
run_host failing
check "failing engine ends with 1" test "$(cat "$run_dir/failing.status")" = 1
check "failing engine prints the message" \
    has_line "$run_dir/failing.err.txt" "Failed to create view controller."
check "no frame and no window shown when the engine fails" \
    bash -c "! grep -q first-frame '$run_dir/failing.log'"

# The normal run was resized to 900 x 500 before it closed; the registry
# keeps that for the next start. A placement far off the 1600 x 1200 screen
# opens on it, at its size.
touch "$run_dir/data/app.so"
run_host restored
check "the next start opens where the last one was closed" \
    has_line "$run_dir/restored.log" \
    "first-frame before-callback host-visible=0 host-rect=10 10 900 500 view-covers-client=1"
"$wine" reg add 'HKCU\Software\quillmarsh\quillmarsh' /v WindowPlacement /t REG_SZ \
    /d "x=5000 y=4000 width=900 height=500 maximized=0" /f >/dev/null 2>&1
run_host off-screen
check "a placement far off the screen opens on it, at its size" \
    has_line "$run_dir/off-screen.log" \
    "first-frame before-callback host-visible=0 host-rect=700 700 900 500 view-covers-client=1"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all Wine checks passed"
