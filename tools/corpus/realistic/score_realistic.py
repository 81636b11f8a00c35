#!/usr/bin/python3
"""Scores quillmarsh-cli on the corpus made by make_realistic.py.

For each document it compares the first date, the first amount and the
vendor of `quillmarsh-cli extract` with what a bookkeeper would file, and
prints per-field counts and every miss. The reading uses a settings folder of
its own (XDG_CONFIG_HOME in a temporary folder), so the user's own learned
data never takes part.

With --learn, every document is first filed once with the right values
(`quillmarsh-cli file` on a copy, into a temporary save folder) so that the
settings folder holds what those filings teach, and then the corpus is read
again.

Usage: score_realistic.py CORPUS_DIR [--cli PATH] [--learn] [--json]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

FIELDS = ("date", "total", "vendor")


def load_manifest(corpus):
    with open(os.path.join(corpus, "manifest.jsonl"), encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def run(cli, args, env):
    return subprocess.run([cli, *args], capture_output=True, text=True, env=env)


def extract(cli, corpus, entries, env):
    files = [os.path.join(corpus, e["file"]) for e in entries]
    done = run(cli, ["extract", "--", *files], env)
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    if len(lines) != len(entries):
        sys.exit(f"expected {len(entries)} results, got {len(lines)}: {done.stderr}")
    return lines


def file_all(cli, corpus, entries, env, work):
    inbox = os.path.join(work, "inbox")
    save = os.path.join(work, "save")
    os.makedirs(inbox)
    for e in entries:
        copy = os.path.join(inbox, e["file"])
        shutil.copyfile(os.path.join(corpus, e["file"]), copy)
        done = run(cli, ["file", copy, "--date", e["date"], "--amount", e["total"],
                         "--vendor", e["vendor"], "--save-dir", save], env)
        if done.returncode != 0:
            sys.exit(f"filing {e['file']} failed: {done.stderr}")


def got(line):
    return {"date": (line["dates"] or [""])[0], "total": (line["amounts"] or [""])[0],
            "vendor": line["vendor"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("corpus")
    parser.add_argument("--cli", default="quillmarsh-cli")
    parser.add_argument("--learn", action="store_true")
    parser.add_argument("--json", action="store_true", help="print the counts as JSON only")
    args = parser.parse_args()

    entries = load_manifest(args.corpus)
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        if args.learn:
            file_all(args.cli, args.corpus, entries, env, work)
        results = extract(args.cli, args.corpus, entries, env)

    right = {field: 0 for field in FIELDS}
    with_number = [0, 0]  # documents with exactly one number, vendor right among them
    misses = []
    for e, line in zip(entries, results):
        found = got(line)
        for field in FIELDS:
            if found[field] == e[field]:
                right[field] += 1
            else:
                misses.append(f"{e['file']}: {field} {found[field]!r} (expected {e[field]!r})")
        if len(e["registration_numbers"]) == 1:
            with_number[0] += 1
            with_number[1] += found["vendor"] == e["vendor"]
    if args.json:
        print(json.dumps({"documents": len(entries), **right,
                          "one_number": with_number[0], "one_number_vendor": with_number[1]}))
        return
    print(f"{len(entries)} documents")
    for field in FIELDS:
        print(f"  {field:7} {right[field]:3} / {len(entries)}")
    print(f"  vendor right for {with_number[1]} of the {with_number[0]} documents with exactly "
          "one registration number")
    for miss in misses:
        print("  miss " + miss)


if __name__ == "__main__":
    main()
