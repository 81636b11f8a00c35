#!/usr/bin/env python3
"""Renders receipt specs (receipt_specs.py) with cairo's PDF surface in
Noto Sans CJK JP (embedded as a subset).

Usage: render_cairo.py specs.json OUTDIR   (writes OUTDIR/<id>-cairo.pdf)
"""
import json
import os
import sys

import cairo


def render(spec, path):
    width, height, margin = spec["width"], spec["height"], spec["margin"]
    size, gap = spec["font_size"], spec["line_gap"]
    surface = cairo.PDFSurface(path, width, height)
    ctx = cairo.Context(surface)
    ctx.select_font_face("Noto Sans CJK JP", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    column_x = margin + 0.62 * (width - 2 * margin)

    def draw(x, y, text):
        ctx.move_to(x, y)
        ctx.show_text(text)

    for i, row in enumerate(spec["rows"]):
        y = margin + size + i * gap
        if spec["centre_header"] and i < 2 and "r" not in row:
            draw((width - ctx.text_extents(row["l"]).x_advance) / 2, y, row["l"])
        else:
            draw(margin, y, row["l"])
        if "r" in row:
            if row["mode"] == "right":
                draw(width - margin - ctx.text_extents(row["r"]).x_advance, y, row["r"])
            else:
                draw(column_x, y, row["r"])
    surface.show_page()
    surface.finish()


def main():
    specs = json.load(open(sys.argv[1], encoding="utf-8"))
    for spec in specs:
        render(spec, os.path.join(sys.argv[2], spec["id"] + "-cairo.pdf"))


if __name__ == "__main__":
    main()
