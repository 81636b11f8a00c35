#!/usr/bin/python3
"""Scores how well quillmarsh-cli reads the scans made by make_scans.py.

For each file in the manifest it compares the first date, the first amount
and the vendor that `quillmarsh-cli extract` gives with what is printed on
the receipt, and prints per-field counts plus every miss.

Usage: score_scans.py CORPUS_DIR [--cli PATH] [--texts DIR]
  --texts DIR  score texts recognised elsewhere (DIR/<name>.txt, e.g. from
               the tesseract command) through `extract --text` instead of
               reading the PDFs
"""

import argparse
import json
import os
import subprocess
import sys

FIELDS = ("date", "total", "vendor")


def load_manifest(corpus):
    with open(os.path.join(corpus, "manifest.jsonl"), encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def read_pdfs(cli, corpus, entries):
    files = [os.path.join(corpus, e["file"]) for e in entries]
    run = subprocess.run([cli, "extract", "--", *files], capture_output=True, text=True)
    lines = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
    if len(lines) != len(entries):
        sys.exit(f"expected {len(entries)} results, got {len(lines)}: {run.stderr}")
    return lines


def read_texts(cli, texts, entries):
    inputs = []
    for e in entries:
        name = os.path.splitext(e["file"])[0] + ".txt"
        with open(os.path.join(texts, name), encoding="utf-8") as f:
            inputs.append(json.dumps(f.read(), ensure_ascii=False))
    run = subprocess.run([cli, "extract", "--text"], input="\n".join(inputs) + "\n",
                         capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines() if line.strip()]


def found(result):
    return {
        "date": (result.get("dates") or [""])[0],
        "total": (result.get("amounts") or [""])[0],
        "vendor": result.get("vendor", ""),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("--cli", default="build-dev/bundle/quillmarsh-cli")
    parser.add_argument("--texts")
    args = parser.parse_args()
    entries = load_manifest(args.corpus)
    results = (read_texts(args.cli, args.texts, entries) if args.texts
               else read_pdfs(args.cli, args.corpus, entries))
    right = dict.fromkeys(FIELDS, 0)
    all_right = 0
    for entry, result in zip(entries, results):
        got = found(result)
        misses = [f"{field}: want {entry[field]!r} got {got[field]!r}"
                  for field in FIELDS if got[field] != entry[field]]
        for field in FIELDS:
            right[field] += got[field] == entry[field]
        all_right += not misses
        if misses:
            print(f"{entry['file']}: " + "; ".join(misses))
    total = len(entries)
    for field in FIELDS:
        print(f"{field}: {right[field]}/{total} ({100.0 * right[field] / total:.1f} %)")
    print(f"all three: {all_right}/{total} ({100.0 * all_right / total:.1f} %)")


if __name__ == "__main__":
    main()
