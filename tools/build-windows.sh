#!/usr/bin/env bash
# Cross-builds the Windows host with MinGW-w64 into OUTDIR:
#   quillmarsh.exe            the host, with icon, manifest and version block
#   quillmarsh_engine.dll     the stand-in engine (a plain child window as the
#                             view; see engine/src/windows_standin)
#   drop_target_plugin.dll, url_launcher_plugin.dll
# Warnings are errors. Usage: tools/build-windows.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work="$out/obj"
mkdir -p "$work"

cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
windres=${MINGW_WINDRES:-x86_64-w64-mingw32-windres}
common=(-std=c++20 -O2 -Wall -Wextra -Werror -municode -DUNICODE -D_UNICODE
        -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00
        -I"$root/engine/include" -I"$root/plugins/include"
        -I"$root/plugins/drop_target/include" -I"$root/plugins/url_launcher/include")
# The C++ runtime goes into each binary, so nothing but system DLLs is needed.
link=(-static -static-libgcc -static-libstdc++)

echo "engine"
"$cxx" "${common[@]}" -DQM_ENGINE_BUILD -shared \
    "$root/engine/src/windows_standin/standin_engine.cpp" \
    -o "$out/quillmarsh_engine.dll" -Wl,--out-implib,"$work/libquillmarsh_engine.dll.a" \
    "${link[@]}" -lshcore -lgdi32 -luser32

echo "plug-ins"
"$cxx" "${common[@]}" -DQM_PLUGIN_BUILD -shared \
    "$root/plugins/drop_target/src/drop_target_plugin.cpp" \
    "$root/plugins/drop_target/src/windows_file_drop.cpp" \
    -o "$out/drop_target_plugin.dll" -Wl,--out-implib,"$work/libdrop_target_plugin.dll.a" \
    "${link[@]}" "$work/libquillmarsh_engine.dll.a" -lcomctl32 -lshell32 -luser32
"$cxx" "${common[@]}" -DQM_PLUGIN_BUILD -shared \
    "$root/plugins/url_launcher/src/url_launcher_plugin.cpp" \
    -o "$out/url_launcher_plugin.dll" -Wl,--out-implib,"$work/liburl_launcher_plugin.dll.a" \
    "${link[@]}" "$work/libquillmarsh_engine.dll.a" -lshell32

echo "resources"
cmake -D OUTPUT="$work/quillmarsh.rc" -P "$root/host/resources/configure_rc.cmake"
cp "$root/host/resources/app_icon.ico" "$root/host/resources/quillmarsh.exe.manifest" \
    "$root/host/resources/resource.h" "$work/"
(cd "$work" && "$windres" -O coff -I. quillmarsh.rc -o quillmarsh_res.o)

echo "host"
host_sources=(command_line debug_console engine_project host_window main native_plugins
              ui_engine view_controller win32_window window_class_registry)
objects=()
for name in "${host_sources[@]}"; do
    "$cxx" "${common[@]}" -I"$root/host" -c "$root/host/$name.cpp" -o "$work/$name.o"
    objects+=("$work/$name.o")
done
"$cxx" "${common[@]}" -mwindows "${objects[@]}" "$work/quillmarsh_res.o" \
    -o "$out/quillmarsh.exe" "${link[@]}" \
    "$work/libquillmarsh_engine.dll.a" "$work/libdrop_target_plugin.dll.a" \
    "$work/liburl_launcher_plugin.dll.a" -ldwmapi -lole32 -lshell32 -luser32

echo "built into $out"
