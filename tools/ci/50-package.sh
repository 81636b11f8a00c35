#!/usr/bin/env bash
# The Debian package: built in a folder of its own with Debian's hardening
# flags, installed with apt-get as a user would, then checked as installed,
# with the build folder's bundle moved aside so that nothing can come from
# it: the layout and RUNPATHs, quillmarsh-cli on a receipt and on a scan,
# the app under Xvfb (a receipt read by the reader process and filed, the
# window closed, exit 0), the desktop entry, the metainfo, the man pages,
# the completion and lintian. Last, apt-get purge must leave none of the
# package's files behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${PACKAGE_BUILD_DIR:-build-package}
fixture=tests/extraction/fixtures/non_embedded_japanese_fonts.pdf
metainfo=/usr/share/metainfo/io.github.quillmarsh.quillmarsh.metainfo.xml
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
bundle_aside=false
cleanup() {
    if $bundle_aside; then
        mv "$build_dir/bundle.aside" "$build_dir/bundle"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# ---- build ------------------------------------------------------------------

# The hardening of a Debian build (fortify, stack protector, relro, bind-now);
# -O2 comes from dpkg-buildflags too, -g does not: CPack strips the binaries.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
    -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
    -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
deb=$(BUILD_DIR="$build_dir" tools/package.sh)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Version\|Depends\|Recommends\|Installed-Size\):/  \1:/p'

# ---- install ----------------------------------------------------------------

# A package of the same version already installed would be left as it is.
if dpkg-query -W quillmarsh >/dev/null 2>&1; then
    apt-get purge -y -qq quillmarsh >/dev/null
fi
apt-get install -y -qq "$deb" >/dev/null
dpkg -L quillmarsh | sort >"$build_dir/package-files.txt"
echo "installed $(grep -c . "$build_dir/package-files.txt") paths (list: $build_dir/package-files.txt)"

# Everything below runs from the installed files only: with the bundle aside,
# a program that still looked in the build folder (the recognition module's
# build path is its last fallback) fails instead of passing unnoticed.
mv "$build_dir/bundle" "$build_dir/bundle.aside"
bundle_aside=true

# ---- layout -----------------------------------------------------------------

for path in /usr/bin/quillmarsh-cli /usr/lib/quillmarsh/quillmarsh \
    /usr/lib/quillmarsh/quillmarsh-reader /usr/lib/quillmarsh/qm_ocr.so \
    /usr/lib/quillmarsh/data/app.so /usr/lib/quillmarsh/libquillmarsh_engine.so \
    /usr/lib/quillmarsh/libqm_win32.so /usr/lib/quillmarsh/libdrop_target_plugin.so \
    /usr/lib/quillmarsh/liburl_launcher_plugin.so /usr/share/applications/quillmarsh.desktop \
    "$metainfo" /usr/share/icons/hicolor/scalable/apps/quillmarsh.svg \
    /usr/share/icons/hicolor/48x48/apps/quillmarsh.png /usr/share/man/man1/quillmarsh.1.gz \
    /usr/share/man/man1/quillmarsh-cli.1.gz /usr/share/bash-completion/completions/quillmarsh-cli \
    /usr/share/doc/quillmarsh/copyright /usr/share/doc/quillmarsh/changelog.Debian.gz; do
    [ -f "$path" ] || fail "$path is not installed"
done
[ "$(readlink /usr/bin/quillmarsh)" = ../lib/quillmarsh/quillmarsh ] ||
    fail "/usr/bin/quillmarsh is not the link ../lib/quillmarsh/quillmarsh"

# Only the program and the libraries beside it may carry a RUNPATH, $ORIGIN;
# every library must resolve, and none from a build folder.
while read -r path; do
    if [ -L "$path" ] || [ ! -f "$path" ] || ! readelf -h "$path" >/dev/null 2>&1; then
        continue
    fi
    runpath=$(readelf -d "$path" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    # shellcheck disable=SC2016 # the literal $ORIGIN, as the dynamic section holds it
    case $runpath in
    '' | '$ORIGIN') ;;
    *) fail "$path has RUNPATH $runpath" ;;
    esac
    libraries=$(ldd "$path" 2>&1 || true)
    if grep -q 'not found' <<<"$libraries"; then
        fail "$path: $(grep 'not found' <<<"$libraries" | tr -s '\t\n' ' ')"
    fi
    if grep -q "$PWD" <<<"$libraries"; then
        fail "$path loads a library from the source or build tree"
    fi
done <"$build_dir/package-files.txt"

# ---- quillmarsh-cli -----------------------------------------------------------

# A settings store of its own; recognition must find the models where the
# Debian packages put them, not where the environment says.
export XDG_CONFIG_HOME="$work/config"
unset TESSDATA_PREFIX QM_READER_PATH
version=$(dpkg-query -W -f='${Version}' quillmarsh)
cli_version=$(/usr/bin/quillmarsh-cli --version)
[[ $cli_version == "${version%-*}"+* ]] ||
    fail "quillmarsh-cli --version says $cli_version, the package is $version"

# check_extract LABEL EXPECTATION ARGS...: one JSON line, checked in Python.
check_extract() {
    local label=$1 expectation=$2 output status=0
    shift 2
    output=$(/usr/bin/quillmarsh-cli extract "$@" 2>"$work/cli-stderr") || status=$?
    echo "extract $label: exit $status, $(sed 's/"message":"[^"]*"/"message":…/' <<<"$output" | cut -c1-200)"
    python3 - "$output" "$expectation" <<'PYTHON' || fail "extract $label: $(cat "$work/cli-stderr")"
import json, sys
line = json.loads(sys.argv[1])
ocr = line.get("ocr", {})
if not eval(sys.argv[2], {}, {"r": line, "ocr": ocr}):
    sys.exit(f"expected {sys.argv[2]}")
PYTHON
}

# Text in the standard Japanese fonts, not embedded: read through poppler-data.
check_extract "text PDF" \
    'r["status"] == "ok" and r["dates"] == ["20240501"] and r["amounts"][:1] == ["1078"] and r["vendor"] == "Xserver"' \
    "$fixture"
# The same receipt as a 300 dpi grey scan, as an image-only PDF and as a PNG:
# recognised by the module in /usr/lib/quillmarsh with the jpn+eng models.
pdftoppm -r 300 -gray -png -singlefile "$fixture" "$work/scan"
img2pdf "$work/scan.png" -o "$work/scan.pdf"
check_extract "scan without recognition" 'r["status"] == "no_text" and "ocr" not in r' \
    --no-ocr "$work/scan.pdf"
check_extract "scanned PDF" 'r["status"] == "ok" and ocr.get("pages") == 1 and "1078" in r["amounts"]' \
    "$work/scan.pdf"
check_extract "scan as PNG" 'r["status"] == "ok" and ocr.get("pages") == 1 and "1078" in r["amounts"]' \
    "$work/scan.png"

# ---- the app under Xvfb -------------------------------------------------------

# As tests/host/real_app_close_xvfb.sh drives the bundle: openbox, xdotool,
# the open button at (320, 120), the file button 36 px above the bottom.
# Started as /usr/bin/quillmarsh, the link: the reader that reads the receipt
# must be found beside the real program.
mkdir -p "$work/gui/config/quillmarsh" "$work/gui/save" "$work/gui/inbox"
cp "$fixture" "$work/gui/inbox/receipt.pdf"
printf '[General]\nsave_directory=%s\n' "$work/gui/save" >"$work/gui/config/quillmarsh/quillmarsh.ini"
cat >"$work/gui/session.sh" <<'SESSION'
set -u
gui=$1
mkdir -m 700 -p "$gui/runtime"
export XDG_RUNTIME_DIR="$gui/runtime" XDG_CONFIG_HOME="$gui/config" QT_QPA_PLATFORM=xcb
export QT_MESSAGE_PATTERN='%{type}: %{message}'
openbox >/dev/null 2>&1 &
sleep 1
/usr/bin/quillmarsh >"$gui/stdout" 2>"$gui/stderr" &
app=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^quillmarsh$' | head -1)
[ -n "$wid" ] || { echo "no window"; kill -9 $app; exit 3; }
echo "window shown"
xdotool windowactivate --sync "$wid"
xdotool mousemove --window "$wid" 320 120 click 1
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '領収書PDFを選択' | head -1)
if [ -n "$dialog" ]; then
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$dialog" 2>/dev/null
        sleep 0.3
        xdotool key ctrl+a
        xdotool type --delay 2 "$gui/inbox/receipt.pdf"
        xdotool key Return
        sleep 0.5
        xdotool search --onlyvisible --name '領収書PDFを選択' >/dev/null 2>&1 || break
    done
else
    echo "no file dialog"
fi
sleep 4
height=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
xdotool mousemove --window "$wid" 320 $((height - 36)) click 1
for _ in $(seq 100); do
    [ -n "$(find "$gui/save" -name '*.pdf' -print -quit)" ] && break
    sleep 0.2
done
xdotool windowactivate --sync "$wid" 2>/dev/null
xdotool key alt+F4
timeout 30 tail --pid=$app -f /dev/null || { echo "still running 30 s after the close"; kill -9 $app; }
status=0
wait $app || status=$?
echo "exit code $status"
SESSION
gui_output=$(timeout 180 xvfb-run -a -s "-screen 0 1600x900x24" bash "$work/gui/session.sh" "$work/gui" 2>&1) || true
echo "$gui_output" | sed 's/^/app: /'
grep -qx "window shown" <<<"$gui_output" || fail "the app showed no window"
grep -qx "exit code 0" <<<"$gui_output" || fail "the app did not exit with 0"
filed=$(cd "$work/gui/save" && find . -name '*.pdf' | sed 's|^\./||')
echo "app: filed: ${filed:-nothing}"
[[ $filed == 2024/05/20240501_1078_* ]] ||
    fail "the receipt was not read and filed (is quillmarsh-reader found beside the program?)"
warnings=$(grep -v '^debug: ' "$work/gui/stderr" || true)
[ -z "$warnings" ] || fail "the app wrote to standard error: $warnings"
# Printed when qt6-translations-l10n is missing; the package depends on it.
if grep -q 'qtbase_ja.qm' "$work/gui/stdout"; then
    fail "Qt's Japanese catalogue was not found"
fi

# ---- desktop integration ------------------------------------------------------

desktop-file-validate /usr/share/applications/quillmarsh.desktop ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
for page in /usr/share/man/man1/quillmarsh.1.gz /usr/share/man/man1/quillmarsh-cli.1.gz; do
    man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$man_warnings" ] || fail "man $page: $man_warnings"
done
completed=$(bash -c 'source /usr/share/bash-completion/bash_completion
    source /usr/share/bash-completion/completions/quillmarsh-cli
    COMP_WORDS=(quillmarsh-cli l); COMP_CWORD=1; COMP_LINE="quillmarsh-cli l"; COMP_POINT=16
    _quillmarsh_cli; echo "${COMPREPLY[*]}"')
[ "$completed" = "ledger learned" ] || fail "completion of 'quillmarsh-cli l' gave '$completed'"

# Lintian's errors fail the stage; its warnings and notes are listed for the
# log. The package's overrides (packaging/debian/lintian-overrides) say why
# each overridden tag does not apply.
lintian_output=$(lintian --fail-on none --display-info "$deb" 2>/dev/null)
echo "${lintian_output:-lintian: no tags}" | sed 's/^/lintian: /'
if grep -q '^E:' <<<"$lintian_output"; then
    fail "lintian reports errors"
fi

# ---- purge ------------------------------------------------------------------

apt-get purge -y -qq quillmarsh >/dev/null
while read -r path; do
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
        fail "$path is left after the purge"
    elif [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
        fail "the empty folder $path is left after the purge"
    fi
done <"$build_dir/package-files.txt"

if [ "$failures" -ne 0 ]; then
    echo "package: $failures check(s) failed"
    exit 1
fi
echo "package: all checks passed"
