#!/usr/bin/env python3
"""Receipt layouts for the text-layer corpus, as JSON for the three renderers.

Every receipt has a vendor (a keyword the app's vendor detection knows), a
printed date and a total, laid out in one of the shapes small receipts come
in: 58 mm and 80 mm thermal rolls, A6 and A4 pages; 2 to 15 rows; the total
inline after its label, right-aligned at the edge, or left-aligned in an
amount column. The same seed gives the same receipts.

Usage: receipt_specs.py COUNT SEED > specs.json
"""
import json
import random
import sys

MM = 72 / 25.4

# (printed vendor text, what the app should name it)
VENDORS = [
    ("Amazon.co.jp", "Amazon"),
    ("アマゾンジャパン合同会社", "Amazon"),
    ("楽天モバイル株式会社", "楽天モバイル"),
    ("楽天ひかり", "楽天ひかり"),
    ("楽天市場 Rakuten", "楽天"),
    ("Google Cloud Japan", "Google Cloud"),
    ("Google Play", "Google Play"),
    ("Google Store", "Google Store"),
    ("Apple Japan合同会社", "Apple"),
    ("App Store", "App Store"),
    ("Microsoft", "Microsoft"),
    ("Adobe KK", "Adobe"),
    ("Canva", "Canva"),
    ("OpenAI", "OpenAI"),
    ("エックスサーバー株式会社", "Xserver"),
]

TOTAL_LABELS = ["合計", "合計", "合計金額", "ご請求金額", "請求金額", "税込合計金額"]

ITEMS = ["コーヒー", "おにぎり", "ボールペン", "コピー用紙", "USBケーブル", "ノート",
         "月額プラン", "ストレージ", "サンドイッチ", "電池", "封筒", "クリアファイル"]

PAPERS = {
    "roll58": (58 * MM, None),
    "roll80": (80 * MM, None),
    "a6": (105 * MM, 148 * MM),
    "a4": (210 * MM, 297 * MM),
}


FULL_WIDTH = {ord(c): ord(c) + 0xFEE0 for c in "0123456789,:()"}


def full_width(text):
    """Digits and punctuation as Japanese receipts often print them (NFKC
    folds them back). The full-width solidus is left out: some producers map
    its glyph to U+2215 DIVISION SLASH in the text layer, which no reader can
    undo."""
    return text.translate(FULL_WIDTH)


def yen(value, style):
    digits = f"{value:,}"
    return {"yen": "¥" + digits, "fullyen": "￥" + digits, "en": digits + "円",
            "fullwidth": "￥" + full_width(digits)}[style]


def text_width_em(text):
    return sum(0.6 if ord(ch) < 0x2000 else 1.0 for ch in text)


def date_text(rng, year, month, day):
    style = rng.choice(["kanji", "kanji_full", "slash", "dash", "reiwa", "kanji_time"])
    if style == "kanji":
        return f"{year}年{month}月{day}日"
    if style == "kanji_full":
        return full_width(f"{year}年{month}月{day}日")
    if style == "slash":
        return f"{year}/{month:02d}/{day:02d}"
    if style == "dash":
        return f"{year}-{month:02d}-{day:02d}"
    if style == "reiwa":
        return f"令和{year - 2018}年{month}月{day}日"
    return f"{year}年{month:02d}月{day:02d}日 {rng.randint(8, 21)}:{rng.randint(0, 59):02d}"


def receipt(rng, index):
    paper = rng.choice(list(PAPERS))
    layout = rng.choice(["inline", "right", "column"])
    rows_wanted = rng.randint(2, 15)
    vendor_text, vendor = rng.choice(VENDORS)
    year, month, day = rng.randint(2019, 2026), rng.randint(1, 12), rng.randint(1, 28)
    date = date_text(rng, year, month, day)
    style = rng.choice(["yen", "yen", "fullyen", "en", "fullwidth"])
    label = rng.choice(TOTAL_LABELS)

    items = []
    for _ in range(max(0, rows_wanted - 4)):
        items.append((rng.choice(ITEMS), rng.choice([110, 150, 220, 300, 480, 550, 1200, 1980])))
    total = sum(price for _, price in items) or rng.randint(100, 99999)

    def amount_row(left, value):
        text = yen(value, style)
        if layout == "inline":
            return {"l": f"{left} {text}"}
        return {"l": left, "r": text, "mode": layout}

    rows = []
    if rows_wanted == 2:
        # Two rows: the vendor, then date and total on one line.
        rows.append({"l": vendor_text})
        rows.append({"l": f"{date} {label} {yen(total, style)}"})
    elif rows_wanted == 3:
        rows.append({"l": vendor_text})
        rows.append({"l": date})
        rows.append(amount_row(label, total))
    else:
        rows.append({"l": rng.choice(["領収書", "レシート", "ご利用明細", "領収証"])})
        rows.append({"l": vendor_text})
        rows.append({"l": date})
        for name, price in items:
            rows.append(amount_row(name, price))
        rows.append(amount_row(label, total))
    # What thermal receipts print below the total: tax breakdown, cash and
    # change, the register. Lines that start with digits right after the total
    # are where a reader that runs lines together goes wrong.
    footer = rng.choice(["none", "none", "tax_rate", "inner_tax", "cash", "register"])
    if footer == "tax_rate":
        rows.append(amount_row("10%対象", total))
    elif footer == "inner_tax":
        rows.append({"l": f"(内消費税等 {yen(total * 10 // 110, style)})"})
    elif footer == "cash":
        paid = (total // 1000 + 1) * 1000
        rows.append(amount_row("お預り", paid))
        rows.append(amount_row("お釣り", paid - total))
    elif footer == "register":
        rows.append({"l": f"{rng.randint(1, 99):02d}-{rng.randint(1000, 9999)} レジ{rng.randint(1, 9)}"})
    if rng.random() < 0.3 and len(rows) >= 4:
        # Vendor at the foot instead of the head, as on many invoices.
        vendor_row = rows.pop(1)
        rows.append(vendor_row)

    font_size = rng.choice([7, 8, 9, 10, 11]) if paper.startswith("roll") else rng.choice([9, 10, 11, 12])
    width, height = PAPERS[paper]
    line_gap = font_size * rng.choice([1.25, 1.5, 1.8])
    margin = rng.choice([4, 6, 8]) * MM if paper.startswith("roll") else rng.choice([12, 18, 25]) * MM
    # Shrink the type until the widest row fits, as a receipt printer does:
    # text beyond the page edge is no text of the page.
    widest = max(text_width_em(row.get("l", "")) + text_width_em(row.get("r", "")) +
                 (3 if "r" in row else 0) for row in rows)
    amount_column = 0.62 * (width - 2 * margin)
    if layout == "column":
        widest = max([widest] + [amount_column / font_size + text_width_em(row["r"])
                                 for row in rows if "r" in row])
    font_size = min(font_size, round((width - 2 * margin) / widest, 1))
    line_gap = max(line_gap, font_size * 1.2)
    if height is None:
        height = 2 * margin + line_gap * (len(rows) + 1)
    return {
        "id": f"r{index:04d}",
        "paper": paper,
        "layout": layout,
        "rows_count": len(rows),
        "width": round(width, 2),
        "height": round(height, 2),
        "margin": round(margin, 2),
        "font_size": font_size,
        "line_gap": round(line_gap, 2),
        "centre_header": rng.random() < 0.4,
        "whole_points": rng.random() < 0.5,
        "rows": rows,
        "expected": {
            "date": f"{year:04d}{month:02d}{day:02d}",
            "amount": str(total),
            "vendor": vendor,
        },
    }


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    json.dump([receipt(rng, i) for i in range(count)], sys.stdout, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
