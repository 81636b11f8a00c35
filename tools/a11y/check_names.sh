#!/usr/bin/env bash
# Starts the app under a virtual display with the accessibility bus, loads a
# document and lists what a screen reader sees (AT-SPI): every focusable,
# showing control with its role and name. Fails when one has no name.
#   tools/a11y/check_names.sh BUNDLE_DIR DOCUMENT
# Needs xvfb, openbox, dbus, at-spi2-core and python3-pyatspi.
set -euo pipefail
bundle=$(cd "$1" && pwd)
document=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/quillmarsh" "$home/save"
printf '[General]\nsave_directory=%s\n' "$home/save" >"$home/config/quillmarsh/quillmarsh.ini"
cat >"$home/session.sh" <<SESSION
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$home/config"
/usr/libexec/at-spi-bus-launcher --launch-immediately & sleep 2
openbox & sleep 1
"$bundle/quillmarsh" "$document" >"$home/app.log" 2>&1 &
app=\$!
sleep 8
status=0
/usr/bin/python3 "$here/atspi_names.py" || status=\$?
kill "\$app" 2>/dev/null || true
exit \$status
SESSION
timeout 180 xvfb-run -a -s "-screen 0 1400x1000x24" dbus-run-session -- bash "$home/session.sh"
