#!/usr/bin/python3
"""Scores quillmarsh-cli on a corpus made by make_first_reading.py, by trait.

The reading and the comparison are score_realistic.py's own (its functions
are loaded from beside it, so both scorers always judge alike): the first
date, the first amount and the vendor of `quillmarsh-cli extract` against
the manifest, with a settings folder of its own, and with --learn after
filing every document once with the right values. On top of its per-field
counts this prints the same counts for every trait and every kind of
document in the manifest, so that a change can be seen to help or hurt
garbled totals, e-mail dates or unknown issuers, and then every miss.

Usage: score_traits.py CORPUS_DIR [--cli PATH] [--learn] [--json]
"""

import argparse
import json
import os
import runpy
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REALISTIC = runpy.run_path(os.path.join(HERE, "..", "realistic", "score_realistic.py"))
FIELDS = REALISTIC["FIELDS"]


def read(cli, corpus, entries, learn):
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        if learn:
            REALISTIC["file_all"](cli, corpus, entries, env, work)
        return REALISTIC["extract"](cli, corpus, entries, env)


def tally(groups, key, hits):
    counts = groups.setdefault(key, {"documents": 0, **{field: 0 for field in FIELDS}})
    counts["documents"] += 1
    for field in FIELDS:
        counts[field] += hits[field]


def table(title, groups):
    print(f"{title:24} {'docs':>5} " + " ".join(f"{field:>7}" for field in FIELDS))
    for key, counts in sorted(groups.items(), key=lambda kv: (-kv[1]["documents"], kv[0])):
        n = counts["documents"]
        print(f"  {key:22} {n:5} " + " ".join(f"{counts[field]:7}" for field in FIELDS)
              + "   " + " ".join(f"{100 * counts[field] // n:3}%" for field in FIELDS))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("corpus")
    parser.add_argument("--cli", default="quillmarsh-cli")
    parser.add_argument("--learn", action="store_true")
    parser.add_argument("--json", action="store_true", help="print the counts as JSON only")
    args = parser.parse_args()

    entries = REALISTIC["load_manifest"](args.corpus)
    results = read(args.cli, args.corpus, entries, args.learn)

    overall, traits, kinds, misses = {}, {}, {}, []
    for e, line in zip(entries, results):
        found = REALISTIC["got"](line)
        hits = {field: found[field] == e[field] for field in FIELDS}
        tally(overall, "all", hits)
        for trait in e.get("traits", []):
            tally(traits, trait, hits)
        tally(kinds, e.get("kind", "?"), hits)
        misses += [(e["file"], field, e[field], found[field]) for field in FIELDS if not hits[field]]

    if args.json:
        print(json.dumps({"overall": overall["all"], "traits": traits, "kinds": kinds},
                         ensure_ascii=False))
        return
    table("overall", overall)
    print()
    table("trait", traits)
    print()
    table("kind", kinds)
    print()
    print(f"{len(misses)} misses (file, field, expected, got)")
    for file, field, expected, got in misses:
        print(f"  {file:28} {field:7} {expected!r:34} {got!r}")


if __name__ == "__main__":
    main()
