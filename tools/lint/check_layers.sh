#!/usr/bin/env bash
# Layer check: every source may include its own folder's headers and those of
# the layers below it, never a layer above it or a sibling beside it, so no two
# folders include each other. The CMake link graph stops a screen that calls
# upwards, but not a header-only reach or a cycle inside qm_core (one library);
# this check does. Usage: check_layers.sh [TREE] (default: this repository).
set -euo pipefail
tree=${1:-"$(dirname "$0")/../.."}
cd "$tree"

# The layer order, lowest first. Folders on one line are siblings: neither may
# include the other. Each folder is a path from the top of the tree; a source
# belongs to the longest folder that holds it.
layers=(
    # The Linux stand-in for user32 and <windows.h> (the library qm_win32):
    # below everything the host loads, as user32 is on Windows.
    "win32_standin"
    # The UI engine; app code includes its ABI (quillmarsh/app_abi.h).
    "engine"
    "plugins"
    "app/core/base"
    "app/core/regex"
    "app/core/storage"
    "app/core/extraction"
    # The one place a PDF is opened with poppler, for text and for images.
    "app/core/pdf"
    # Recognition knows nothing of the reading pipeline; the pipeline
    # (core/document) calls it for pages without text.
    "app/core/ocr"
    "app/core/document"
    # Documents that arrive in watched folders: named by their kind, found
    # before anything reads them.
    "app/core/intake"
    # The preview's pages, drawn in the reader process and loaded for the
    # window: above reading, which it starts.
    "app/core/preview"
    "app/core/filing"
    "app/core/vendors"
    "app/core/ledger"
    "app/services"
    "app/ui/style"
    "app/ui/widgets"
    "app/ui/vendors app/ui/ledger"
    "app/ui/main_page"
    "app/ui/shell"
    "app/entry reader cli host"
)

# Known exceptions, each "SOURCE INCLUDE" exactly as written in the source,
# with the reason above it. An entry that no longer matches fails the check,
# so the list only ever shrinks.
allowed=()

# Where the build looks for quoted and angled includes (besides the including
# file's own folder): the app folder, the tree's top (cli/, reader/), the
# tests (so that product code reaching into them is caught) and every
# include/ folder of the engine, the plug-ins and the host.
roots=(app . tests)
for dir in engine plugins host; do
    if [[ -d $dir ]]; then
        while IFS= read -r found; do roots+=("$found"); done < <(find "$dir" -type d -name include | sort)
    fi
done

checked=()
for dir in app engine plugins host reader cli; do
    if [[ -d $dir ]]; then checked+=("$dir"); fi
done
if ((${#checked[@]} == 0)); then
    echo "layers: no sources under $(pwd)" >&2
    exit 1
fi

source_names=(-name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc')
searched=("${checked[@]}")
if [[ -d tests ]]; then searched+=(tests); fi

{
    rank=0
    for line in "${layers[@]}"; do
        rank=$((rank + 1))
        for unit in $line; do printf 'L\t%d\t%s\n' "$rank" "$unit"; done
    done
    for root in "${roots[@]}"; do printf 'R\t%s\n' "$root"; done
    for entry in "${allowed[@]}"; do printf 'A\t%s\n' "$entry"; done
    find "${searched[@]}" -type f \( "${source_names[@]}" \) -printf 'F\t%p\n'
    find "${checked[@]}" -type f \( "${source_names[@]}" \) -printf 'S\t%p\n'
    grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' "${checked[@]}" |
        sed 's/^/I\t/' || true
} | awk -F'\t' '
function normalized(path,    parts, n, out, k, i) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".")
            continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") {
            k--
            continue
        }
        out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++)
        path = path (i > 1 ? "/" : "") out[i]
    return path
}
function folderOf(path) {
    return sub(/\/[^\/]*$/, "", path) ? path : "."
}
function unitOf(path,    unit, best) {
    best = ""
    for (unit in rankOf)
        if (index(path "/", unit "/") == 1 && length(unit) > length(best))
            best = unit
    return best
}
function resolved(source, quoted, name,    candidate, i) {
    if (quoted) {
        candidate = normalized(folderOf(source) "/" name)
        if (candidate in present)
            return candidate
    }
    for (i = 1; i <= rootCount; i++) {
        candidate = normalized(roots[i] "/" name)
        if (candidate in present)
            return candidate
    }
    return ""
}
function report(message) {
    print message > "/dev/stderr"
    failures++
}
$1 == "L" { rankOf[$3] = $2 + 0; next }
$1 == "R" { roots[++rootCount] = $2; next }
$1 == "A" { allowedEntry[$2] = 0; next }
$1 == "F" { present[normalized($2)] = 1; next }
$1 == "S" {
    source = normalized($2)
    if (unitOf(source) == "")
        report(source ": its folder has no place in the layer order (tools/lint/check_layers.sh)")
    next
}
$1 == "I" {
    # grep -n: SOURCE:LINE:TEXT
    text = substr($0, 3)
    split(text, head, ":")
    source = normalized(head[1])
    lineNumber = head[2]
    directive = substr(text, length(head[1]) + length(head[2]) + 3)
    if (!match(directive, /["<][^">]+[">]/))
        next
    written = substr(directive, RSTART, RLENGTH)
    from = unitOf(source)
    if (from == "")
        next
    target = resolved(source, substr(written, 1, 1) == "\"", substr(written, 2, RLENGTH - 2))
    if (target == "")
        next # a system, Qt or generated header
    to = unitOf(target)
    if (to == from)
        next
    key = source " " written
    if (key in allowedEntry) {
        allowedEntry[key]++
        next
    }
    if (to == "") {
        report(source ":" lineNumber ": includes " written ", which belongs to no layer (" target ")")
        next
    }
    if (!((from, to) in edge))
        edge[from, to] = source ":" lineNumber " " written
    includes++
    if (rankOf[to] > rankOf[from])
        report(source ":" lineNumber ": includes " written " of " to ", a higher layer than " from)
    else if (rankOf[to] == rankOf[from])
        report(source ":" lineNumber ": includes " written " of " to ", a sibling of " from)
    next
}
END {
    for (pair in edge) {
        split(pair, ends, SUBSEP)
        if (ends[1] < ends[2] && ((ends[2], ends[1]) in edge))
            report("cycle: " ends[1] " and " ends[2] " include each other (" edge[ends[1], ends[2]] \
                   "; " edge[ends[2], ends[1]] ")")
    }
    for (key in allowedEntry)
        if (allowedEntry[key] == 0)
            report("allowed include no longer found, remove it from the list: " key)
    if (failures) {
        print "layers: " failures " problem(s); the order is listed in tools/lint/check_layers.sh" \
            > "/dev/stderr"
        exit 1
    }
    print "layers: " includes + 0 " includes between folders follow the layer order"
}'
