#!/usr/bin/python3
"""Scores how well quillmarsh reads the photos and scans made by make_photos.py.

For each file of the manifest it compares the first date, the first amount
and the vendor the app proposes with what is printed on the receipt, and
prints every miss, then the right counts per kind of file (photo, scan,
pdf-image) and overall. White space inside the vendor is not compared.

By default the files go to `quillmarsh-cli extract -- FILES...`, as the app
reads them. With --tesseract the images are recognised by the tesseract
command instead (`tesseract IMAGE - -l jpn+eng --psm 6`; a PDF's embedded
images are taken out with pdfimages, a HEIC is turned into PNG with
heif-convert first) and the texts go through `extract --text`: a baseline of
what plain recognition gives the app's field extraction, to hold the app's
own image reading against. The recognised texts are kept in
CORPUS_DIR/tesseract/ and reused while they are newer than their image.

The CLI runs with a settings folder of its own (XDG_CONFIG_HOME in a
temporary folder), so what the user's app has learned never takes part.

Usage: score_photos.py CORPUS_DIR [--cli PATH] [--tesseract]
"""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

FIELDS = ("date", "total", "vendor")
KINDS = ("photo", "scan", "pdf-image")


def load_manifest(corpus):
    with open(os.path.join(corpus, "manifest.jsonl"), encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def read_files(cli, corpus, entries, env):
    """One result per file, matched by the file name the CLI reports. A run
    that stops early (a crash ends the output) is resumed after the file it
    stopped at; files left without a result score as misses."""
    paths = [os.path.join(corpus, e["file"]) for e in entries]
    results = {}
    todo = paths
    while todo:
        run = subprocess.run([cli, "extract", "--", *todo], capture_output=True, text=True, env=env)
        for line in run.stdout.splitlines():
            if line.strip():
                result = json.loads(line)
                results.setdefault(result.get("file"), result)
        left = [p for p in todo if p not in results]
        if len(left) == len(todo):
            print(f"no result for {len(left)} files: {run.stderr.strip()[:300]}", file=sys.stderr)
            break
        todo = left
    return [results.get(p, {"status": "missing"}) for p in paths]


def tesseract(image):
    env = dict(os.environ, OMP_THREAD_LIMIT="1")  # one core: the machine is shared
    run = subprocess.run(["tesseract", image, "-", "-l", "jpn+eng", "--psm", "6"],
                         capture_output=True, text=True, env=env, check=True)
    return run.stdout


def recognise(path, fmt, work):
    """The tesseract text of one corpus file, all its pages in order."""
    if fmt == "heic":
        png = os.path.join(work, "image.png")
        subprocess.run(["heif-convert", path, png], capture_output=True, check=True)
        return tesseract(png)
    if fmt == "pdf":
        subprocess.run(["pdfimages", "-png", path, os.path.join(work, "img")], check=True)
        return "\n".join(tesseract(image) for image in sorted(glob.glob(os.path.join(work, "img-*.png"))))
    return tesseract(path)  # tesseract reads every page of a TIFF itself


def recognised_texts(corpus, entries):
    cache = os.path.join(corpus, "tesseract")
    os.makedirs(cache, exist_ok=True)
    texts = []
    for number, e in enumerate(entries, 1):
        path = os.path.join(corpus, e["file"])
        kept = os.path.join(cache, e["file"] + ".txt")
        if not os.path.exists(kept) or os.path.getmtime(kept) < os.path.getmtime(path):
            print(f"[{number}/{len(entries)}] tesseract {e['file']}", file=sys.stderr)
            with tempfile.TemporaryDirectory() as work:
                text = recognise(path, e["format"], work)
            with open(kept, "w", encoding="utf-8") as f:
                f.write(text)
        with open(kept, encoding="utf-8") as f:
            texts.append(f.read())
    return texts


def read_texts(cli, texts, env):
    lines = "".join(json.dumps(text, ensure_ascii=False) + "\n" for text in texts)
    run = subprocess.run([cli, "extract", "--text"], input=lines, capture_output=True, text=True,
                         env=env, check=True)
    results = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
    if len(results) != len(texts):
        sys.exit(f"expected {len(texts)} results, got {len(results)}: {run.stderr}")
    return results


def found(result):
    return {"date": (result.get("dates") or [""])[0],
            "total": (result.get("amounts") or [""])[0],
            "vendor": result.get("vendor", "")}


def same(field, want, got):
    """Exact, except that white space inside a vendor does not count:
    recognition cannot tell the gap in 居酒屋 はなび from none at all."""
    if field == "vendor":
        return "".join(want.split()) == "".join(got.split())
    return want == got


def report(entries, results):
    groups = {kind: [] for kind in KINDS}
    groups["overall"] = []
    for entry, result in zip(entries, results):
        got = found(result)
        right = {field: same(field, entry[field], got[field]) for field in FIELDS}
        groups.setdefault(entry["kind"], []).append(right)
        groups["overall"].append(right)
        misses = [f"{field}: want {entry[field]!r} got {got[field]!r}" for field in FIELDS if not right[field]]
        if misses:
            status = result.get("status", "ok")
            print(f"{entry['file']} ({entry['format']}{'' if status == 'ok' else ', ' + status}): "
                  + "; ".join(misses))
    print()
    print(f"{'':10} {'files':>5}  " + "  ".join(f"{f:>12}" for f in FIELDS + ('all three',)))
    for name, rows in groups.items():
        if not rows:
            continue
        counts = [sum(r[f] for r in rows) for f in FIELDS] + [sum(all(r.values()) for r in rows)]
        print(f"{name:10} {len(rows):>5}  " + "  ".join(
            f"{c:>4} ({100.0 * c / len(rows):3.0f} %)" for c in counts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("--cli", default="build/bundle/quillmarsh-cli")
    parser.add_argument("--tesseract", action="store_true",
                        help="recognise the images with the tesseract command and score its texts")
    args = parser.parse_args()
    if not shutil.which(args.cli):
        sys.exit(f"no quillmarsh-cli at {args.cli} (build it, or give --cli PATH)")
    entries = load_manifest(args.corpus)
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        if args.tesseract:
            results = read_texts(args.cli, recognised_texts(args.corpus, entries), env)
        else:
            results = read_files(args.cli, args.corpus, entries, env)
    report(entries, results)


if __name__ == "__main__":
    main()
