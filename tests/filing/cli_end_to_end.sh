#!/usr/bin/env bash
# The shipped quillmarsh-cli files documents and keeps history and favorites
# on a fresh settings store. Usage: cli_end_to_end.sh PATH/TO/quillmarsh-cli
set -euo pipefail
cli=$1
work=$(mktemp -d)
shm=""
cleanup() { rm -rf "$work" ${shm:+"$shm"}; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [[ "$1" == "$2" ]] || fail "$3: expected [$2], got [$1]"; }

# A source on another file system when there is one (copy fallback).
src_dir=$work/drop
if [[ -w /dev/shm ]] && [[ $(stat -c %d /dev/shm) != $(stat -c %d "$work") ]]; then
    shm=$(mktemp -d /dev/shm/qm-e2e.XXXXXX)
    src_dir=$shm
fi
mkdir -p "$src_dir"

head -c 20000 /dev/urandom >"$src_dir/a.pdf"
cp "$src_dir/a.pdf" "$work/a.copy"
out=$("$cli" file "$src_dir/a.pdf" --date 20240501 --amount 1100 --vendor Amazon --save-dir "$work/save" 2>/dev/null)
expect_eq "$out" "$work/save/2024/05/20240501_1100_Amazon.pdf" "first filing"
cmp -s "$out" "$work/a.copy" || fail "filed bytes differ"
[[ ! -e "$src_dir/a.pdf" ]] || fail "source still there"

echo second >"$src_dir/b.pdf"
out=$("$cli" file "$src_dir/b.pdf" --date 20240501 --amount 1100 --vendor Amazon --save-dir "$work/save" 2>/dev/null)
expect_eq "$out" "$work/save/2024/05/20240501_1100_Amazon_2.pdf" "taken name"
expect_eq "$(cat "$work/save/2024/05/20240501_1100_Amazon_2.pdf")" second "second document"
cmp -s "$work/save/2024/05/20240501_1100_Amazon.pdf" "$work/a.copy" || fail "first document replaced"

echo other >"$src_dir/r.pdf"
"$cli" file "$src_dir/r.pdf" --date 20240601 --amount 5 --vendor 楽天 --save-dir "$work/save" >/dev/null 2>&1

history=$("$cli" history)
[[ "$history" =~ ^\{\"Amazon\":\{\"count\":2,\"lastUsed\":\"[0-9T:.-]{23}\"\},\"楽天\":\{\"count\":1,\"lastUsed\":\"[0-9T:.-]{23}\"\}\}$ ]] \
    || fail "history: $history"

echo third >"$src_dir/c.pdf"
set +e
err=$("$cli" file "$src_dir/c.pdf" --date 2024 --amount 1 --vendor X --save-dir "$work/save" 2>&1 >/dev/null)
rc=$?
set -e
expect_eq "$rc" 1 "short date exit code"
[[ "$(tail -n1 <<<"$err")" == "リネーム失敗: Exception: "* ]] || fail "short date notice: $err"
[[ -e "$src_dir/c.pdf" ]] || fail "source moved after a refusal"

"$cli" favorites add Amazon >/dev/null
"$cli" favorites add 楽天 >/dev/null
expect_eq "$("$cli" favorites list)" $'楽天\nAmazon' "favorites list"
expect_eq "$("$cli" favorites export "$work/fav")" "お気に入りを 2 件エクスポートしました" "export notice"
expect_eq "$(wc -l <"$work/fav.json")" 8 "export lines (nine, no final line feed)"
"$cli" favorites remove Amazon >/dev/null
expect_eq "$("$cli" favorites import "$work/fav.json" --merge)" "お気に入りをマージしました(現在: 2 件)" "merge notice"
expect_eq "$("$cli" favorites list)" $'楽天\nAmazon' "favorites after merge"
echo "all good"
