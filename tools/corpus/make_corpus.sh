#!/usr/bin/env bash
# Generates the text-layer receipt corpus and scores quillmarsh-cli on it.
#
#   tools/corpus/make_corpus.sh BUILD_DIR OUT_DIR [COUNT] [SEED] [CLI...]
#
# BUILD_DIR holds the built qm_corpus_qt_receipts (a build with benchmarks on);
# COUNT receipt layouts (default 120) are each rendered by three producers:
# Qt's QPdfWriter, ReportLab (non-embedded standard Japanese CID fonts) and
# cairo, so the corpus has 3 x COUNT PDFs, written with manifest.json into
# OUT_DIR. Each CLI given (default BUILD_DIR/bundle/quillmarsh-cli) is scored.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
count=${3:-120}
seed=${4:-2026}
shift $(( $# < 4 ? $# : 4 ))
clis=("$@")
[ ${#clis[@]} -gt 0 ] || clis=("$build/bundle/quillmarsh-cli")
python=/usr/bin/python3 # Debian's, where python3-reportlab and python3-cairo live

mkdir -p "$out"
"$python" "$here/receipt_specs.py" "$count" "$seed" > "$out/specs.json"
QT_QPA_PLATFORM=offscreen "$build/tools/corpus/qm_corpus_qt_receipts" "$out/specs.json" "$out"
"$python" "$here/render_reportlab.py" "$out/specs.json" "$out"
"$python" "$here/render_cairo.py" "$out/specs.json" "$out"
"$python" - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
specs = json.load(open(os.path.join(out, "specs.json"), encoding="utf-8"))
manifest = []
for spec in specs:
    for producer in ("qt", "reportlab", "cairo"):
        manifest.append({"file": f"{spec['id']}-{producer}.pdf", "producer": producer,
                         "paper": spec["paper"], "layout": spec["layout"],
                         "rows_count": spec["rows_count"], "expected": spec["expected"]})
json.dump(manifest, open(os.path.join(out, "manifest.json"), "w", encoding="utf-8"),
          ensure_ascii=False, indent=1)
print(f"{len(manifest)} receipts in {out}")
PY
for cli in "${clis[@]}"; do
    "$python" "$here/score.py" "$cli" "$out/manifest.json" "$out" --label "$cli" \
        --json "$out/score-$(echo "$cli" | tr '/' '_').json"
done
