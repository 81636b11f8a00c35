#!/usr/bin/env python3
"""Renders receipt specs (receipt_specs.py) with ReportLab in the standard
Japanese CID fonts, which ReportLab does not embed: the reader must map them
through poppler-data's character maps.

Usage: render_reportlab.py specs.json OUTDIR   (writes OUTDIR/<id>-reportlab.pdf)
"""
import json
import os
import sys

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfgen import canvas

FONTS = ["HeiseiKakuGo-W5", "HeiseiMin-W3"]
for name in FONTS:
    pdfmetrics.registerFont(UnicodeCIDFont(name))


def render(spec, path, font):
    width, height, margin = spec["width"], spec["height"], spec["margin"]
    size, gap = spec["font_size"], spec["line_gap"]
    pdf = canvas.Canvas(path, pagesize=(width, height))
    pdf.setFont(font, size)
    column_x = margin + 0.62 * (width - 2 * margin)
    for i, row in enumerate(spec["rows"]):
        y = height - (margin + size + i * gap)
        if spec["centre_header"] and i < 2 and "r" not in row:
            pdf.drawCentredString(width / 2, y, row["l"])
        else:
            pdf.drawString(margin, y, row["l"])
        if "r" in row:
            if row["mode"] == "right":
                pdf.drawRightString(width - margin, y, row["r"])
            else:
                pdf.drawString(column_x, y, row["r"])
    pdf.showPage()
    pdf.save()


def main():
    specs = json.load(open(sys.argv[1], encoding="utf-8"))
    out = sys.argv[2]
    for n, spec in enumerate(specs):
        render(spec, os.path.join(out, spec["id"] + "-reportlab.pdf"), FONTS[n % len(FONTS)])


if __name__ == "__main__":
    main()
