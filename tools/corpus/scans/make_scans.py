#!/usr/bin/python3
"""Makes scanned receipts: image-only PDFs like a phone or a scanner makes them.

Each receipt is drawn as a PDF with ReportLab (Japanese CID fonts, so the
system's Japanese fonts render it), rasterised with pdftoppm at 150-300 dpi,
turned by up to 2 degrees, given noise and JPEG compression with ImageMagick,
and wrapped into an image-only PDF with img2pdf. The printed date, total and
vendor of each file go to manifest.jsonl in the output folder.

Usage: make_scans.py OUTDIR [--count N] [--seed S]
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfgen import canvas

FONTS = ["HeiseiKakuGo-W5", "HeiseiMin-W3"]

# (name the app detects, line printed at the top of the receipt)
VENDORS = [
    ("Apple Store", "Apple Store 銀座"),
    ("Apple Store", "Apple Store 表参道"),
    ("楽天モバイル", "楽天モバイル 渋谷店"),
    ("楽天", "楽天ブックス"),
    ("Google Store", "Google Store"),
    ("Microsoft", "Microsoft Store"),
    ("Amazon", "Amazon.co.jp"),
    ("Xserver", "エックスサーバー株式会社"),
    ("Adobe", "Adobe KK"),
    ("Canva", "Canva Japan"),
]

ITEMS = ["コーヒー", "ノート A5", "ボールペン", "USBケーブル", "電池 単3", "紙袋",
         "クリアファイル", "マウス", "付箋", "サンドイッチ", "お茶 500ml", "充電器",
         "ステープラー", "封筒 長3", "インク"]

PAPERS = {  # name: (width, height) in points, font size
    "roll58": (58 * mm, None, 8.5),
    "roll80": (80 * mm, None, 9.5),
    "a6": (105 * mm, 148 * mm, 10),
}


def yen(value):
    return f"{value:,}"


def date_text(rng, year, month, day):
    style = rng.randrange(5)
    weekday = "月火水木金土日"[rng.randrange(7)]
    if style == 0:
        return f"{year}年{month}月{day}日"
    if style == 1:
        return f"{year}/{month:02d}/{day:02d}({weekday}) {rng.randrange(8, 22)}:{rng.randrange(60):02d}"
    if style == 2:
        return f"{year}-{month:02d}-{day:02d} {rng.randrange(8, 22)}:{rng.randrange(60):02d}"
    if style == 3:
        return f"令和{year - 2018}年{month}月{day}日"
    return f"{year}年{month:02d}月{day:02d}日 {rng.randrange(8, 22)}:{rng.randrange(60):02d}"


def receipt(rng):
    vendor, printed = rng.choice(VENDORS)
    year, month, day = rng.randrange(2019, 2026), rng.randrange(1, 13), rng.randrange(1, 29)
    items = [(rng.choice(ITEMS), rng.randrange(1, 60) * 10 + rng.choice([0, 0, 8]))
             for _ in range(rng.randrange(1, 6))]
    subtotal = sum(price for _, price in items)
    tax = subtotal // 10
    total = subtotal + tax
    return {
        "vendor": vendor,
        "printed_vendor": printed,
        "date": f"{year:04d}{month:02d}{day:02d}",
        "date_text": date_text(rng, year, month, day),
        "items": items,
        "subtotal": subtotal,
        "tax": tax,
        "total": total,
        "paper": rng.choice(list(PAPERS)),
        "font": rng.choice(FONTS),
        "yen_label": rng.choice(["¥", "￥"]),
        "receipt_no": rng.randrange(1000, 99999),
    }


def lines_of(r):
    y = r["yen_label"]
    lines = [("center", r["printed_vendor"], 1.25), ("center", "領収書", 1.1), ("left", "", 1)]
    lines.append(("left", r["date_text"], 1))
    lines.append(("left", f"No.{r['receipt_no']}", 1))
    lines.append(("left", "", 1))
    for name, price in r["items"]:
        lines.append(("pair", (name, f"{y}{yen(price)}"), 1))
    lines.append(("left", "", 1))
    lines.append(("pair", ("小計", f"{y}{yen(r['subtotal'])}"), 1))
    lines.append(("pair", ("消費税(10%)", f"{y}{yen(r['tax'])}"), 1))
    lines.append(("pair", ("合計", f"{y}{yen(r['total'])}"), 1.3))
    lines.append(("left", "", 1))
    lines.append(("center", "ありがとうございました", 1))
    return lines


def draw_pdf(r, path):
    width, height, size = PAPERS[r["paper"]]
    lines = lines_of(r)
    margin = 5 * mm
    leading = size * 1.6
    if height is None:
        height = margin * 2 + sum(leading * scale for *_, scale in lines) + 10 * mm
    c = canvas.Canvas(path, pagesize=(width, height))
    y = height - margin - size
    for kind, text, scale in lines:
        font_size = size * scale
        c.setFont(r["font"], font_size)
        if kind == "center":
            c.drawCentredString(width / 2, y, text)
        elif kind == "left":
            c.drawString(margin, y, text)
        else:
            c.drawString(margin, y, text[0])
            c.drawRightString(width - margin, y, text[1])
        y -= leading * scale
    c.showPage()
    c.save()


def scan(r, pdf, out_pdf, rng, work):
    dpi = rng.choice([150, 200, 240, 300])
    angle = rng.uniform(-2.0, 2.0)
    noise = rng.uniform(0.2, 0.8)
    quality = rng.randrange(45, 86)
    base = os.path.join(work, "page")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png", "-singlefile", pdf, base],
                   check=True)
    jpg = os.path.join(work, "page.jpg")
    subprocess.run(["convert", base + ".png", "-background", "white", "-rotate", f"{angle:.2f}",
                    "-attenuate", f"{noise:.2f}", "+noise", "Gaussian",
                    "-blur", "0x0.4", "-quality", str(quality), jpg], check=True)
    subprocess.run(["img2pdf", "--imgsize", f"{dpi}dpi", "-o", out_pdf, jpg], check=True)
    return {"dpi": dpi, "angle": round(angle, 2), "noise": round(noise, 2), "jpeg_quality": quality}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=40)
    parser.add_argument("--seed", type=int, default=20261216)
    args = parser.parse_args()
    for font in FONTS:
        pdfmetrics.registerFont(UnicodeCIDFont(font))
    os.makedirs(args.outdir, exist_ok=True)
    rng = random.Random(args.seed)
    with open(os.path.join(args.outdir, "manifest.jsonl"), "w", encoding="utf-8") as manifest:
        for index in range(args.count):
            r = receipt(rng)
            name = f"scan_{index:03d}.pdf"
            with tempfile.TemporaryDirectory() as work:
                drawn = os.path.join(work, "drawn.pdf")
                draw_pdf(r, drawn)
                how = scan(r, drawn, os.path.join(args.outdir, name), rng, work)
            entry = {"file": name, "date": r["date"], "total": str(r["total"]),
                     "vendor": r["vendor"], "printed_date": r["date_text"],
                     "printed_vendor": r["printed_vendor"], "paper": r["paper"],
                     "font": r["font"], **how}
            manifest.write(json.dumps(entry, ensure_ascii=False) + "\n")
    print(f"{args.count} scans in {args.outdir}")


if __name__ == "__main__":
    sys.exit(main())
