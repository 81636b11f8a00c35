#!/usr/bin/env python3
"""Scores `quillmarsh-cli extract` against the corpus manifest.

A receipt is read right when the first date, the first amount and the vendor
are the printed ones. Prints a summary per producer, paper and layout, and
every miss with the fields that were wrong.

Usage: score.py CLI MANIFEST PDFDIR [--label NAME] [--json OUT]
"""
import argparse
import collections
import json
import os
import subprocess
import sys


def extract(cli, files):
    results = {}
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run([cli, "extract", "--"] + batch, capture_output=True, text=True,
                             timeout=600)
        for line in run.stdout.splitlines():
            row = json.loads(line)
            results[row["file"]] = row
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("manifest")
    parser.add_argument("pdfdir")
    parser.add_argument("--label", default="")
    parser.add_argument("--json")
    args = parser.parse_args()

    manifest = json.load(open(args.manifest, encoding="utf-8"))
    files = [os.path.join(args.pdfdir, entry["file"]) for entry in manifest]
    results = extract(args.cli, files)

    totals = collections.Counter()
    groups = collections.defaultdict(collections.Counter)
    misses = []
    for entry, path in zip(manifest, files):
        row = results.get(path, {"status": "missing", "dates": [], "amounts": [], "vendor": ""})
        expected = entry["expected"]
        got = {
            "date": (row["dates"] or [""])[0],
            "amount": (row["amounts"] or [""])[0],
            "vendor": row["vendor"],
        }
        wrong = [field for field in ("date", "amount", "vendor") if got[field] != expected[field]]
        right = not wrong
        totals["receipts"] += 1
        totals["right"] += right
        for field in ("date", "amount", "vendor"):
            totals[field] += field not in wrong
        for key in ("producer", "paper", "layout"):
            groups[f"{key}={entry[key]}"]["n"] += 1
            groups[f"{key}={entry[key]}"]["right"] += right
        groups[f"rows={'2-3' if entry['rows_count'] <= 3 else '4-15'}"]["n"] += 1
        groups[f"rows={'2-3' if entry['rows_count'] <= 3 else '4-15'}"]["right"] += right
        if wrong:
            misses.append({"file": entry["file"], "wrong": wrong, "got": got,
                           "expected": expected, "status": row["status"],
                           "text": row.get("message", "")[:300]})

    n = totals["receipts"]
    print(f"{args.label}: {totals['right']}/{n} read right ({100 * totals['right'] / n:.1f} %); "
          f"date {totals['date']}/{n}, amount {totals['amount']}/{n}, vendor {totals['vendor']}/{n}")
    for key in sorted(groups):
        print(f"  {key:18s} {groups[key]['right']:4d}/{groups[key]['n']}")
    for miss in misses[:15]:
        print(f"  miss {miss['file']}: {','.join(miss['wrong'])} got {miss['got']} "
              f"expected {miss['expected']} text {json.dumps(miss['text'][:120], ensure_ascii=False)}")
    if len(misses) > 15:
        print(f"  ... {len(misses) - 15} more misses")
    if args.json:
        json.dump({"totals": totals, "groups": groups, "misses": misses},
                  open(args.json, "w", encoding="utf-8"), ensure_ascii=False, indent=1)


if __name__ == "__main__":
    sys.exit(main())
