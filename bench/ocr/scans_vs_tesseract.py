#!/usr/bin/python3
"""Times recognising scanned receipts against the tesseract command.

Joins the first PAGES scans of a corpus made by tools/corpus/scans/make_scans.py
into one image-only PDF and renders the same pages at 300 dpi in grey. Then
runs, in turn and RUNS times each (after one warm-up of each):
  A: quillmarsh-cli extract on the PDF (start-up, render, straighten,
     binarise, recognise, extract: the whole read);
  B: tesseract on the rendered images (jpn+eng, one uniform block, the mode
     the app uses), both loading the models once for all pages.
Prints the median wall and CPU time per page of each, from the children's own
accounting, and the median of the pair-by-pair ratios A/B.

Usage: scans_vs_tesseract.py CORPUS_DIR [--cli PATH] [--pages N] [--runs N]
"""

import argparse
import json
import os
import resource
import statistics
import subprocess
import tempfile
import time


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("--cli", default="build-dev/bundle/quillmarsh-cli")
    parser.add_argument("--pages", type=int, default=10)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with open(os.path.join(args.corpus, "manifest.jsonl"), encoding="utf-8") as f:
        files = [json.loads(line)["file"] for line in f if line.strip()][: args.pages]
    pages = len(files)
    with tempfile.TemporaryDirectory() as work:
        joined = os.path.join(work, "scans.pdf")
        subprocess.run(["qpdf", "--empty", "--pages",
                        *[os.path.join(args.corpus, name) for name in files], "--", joined],
                       check=True)
        images = []
        for index, name in enumerate(files):
            base = os.path.join(work, f"page{index:03d}")
            subprocess.run(["pdftoppm", "-r", "300", "-gray", "-png", "-singlefile",
                            os.path.join(args.corpus, name), base], check=True)
            images.append(base + ".png")
        listing = os.path.join(work, "pages.txt")
        with open(listing, "w") as f:
            f.write("\n".join(images) + "\n")
        app = [args.cli, "extract", joined]
        tool = ["tesseract", listing, os.path.join(work, "out"), "-l", "jpn+eng", "--psm", "6"]
        timed(app)
        timed(tool)
        rows = []
        for _ in range(args.runs):
            rows.append((timed(app), timed(tool)))
    def per_page(values):
        return statistics.median(values) / pages
    print(f"{pages} pages, {args.runs} paired runs, {os.cpu_count()} CPUs")
    print(f"quillmarsh-cli extract: wall {per_page([a[0] for a, _ in rows]):.3f} s/page, "
          f"cpu {per_page([a[1] for a, _ in rows]):.3f} s/page (median)")
    print(f"tesseract command:      wall {per_page([b[0] for _, b in rows]):.3f} s/page, "
          f"cpu {per_page([b[1] for _, b in rows]):.3f} s/page (median)")
    print(f"ratio app/tesseract: wall {statistics.median(a[0] / b[0] for a, b in rows):.2f}, "
          f"cpu {statistics.median(a[1] / b[1] for a, b in rows):.2f} (median of pairs; "
          f"min {min(a[0] / b[0] for a, b in rows):.2f}, max {max(a[0] / b[0] for a, b in rows):.2f})")


if __name__ == "__main__":
    main()
