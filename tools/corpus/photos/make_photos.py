#!/usr/bin/python3
"""Makes receipt photos and scans: the images users drop in besides PDFs.

Users file receipts by taking a phone photo of them on the desk, by putting
them on a flatbed scanner, or by sending an image-only PDF a scanning app or a
copier made. What reaches the app is then only pixels: a tilted, rotated,
unevenly lit and slightly blurred thermal slip on a wood or dark desk, its
print faded to grey, saved as JPEG, PNG or HEIC; a straight-ish scan as PNG or
TIFF; a low-resolution JPEG inside a PDF. This generator makes such images
so that the app's reading of them can be measured.

The contents are the realistic receipts and invoices of ../first_reading
(chains as they print their names, discounts, points, deposit and change,
phone and register numbers, addressees, registration numbers, dates in many
forms), but printed clean: the recognition noise that corpus bakes into its
text is switched off here, because here the noise comes from the imaging.
The receipts are drawn like thermal printers print them (double-width and
double-height bold total lines, Gothic or Mincho faces) with cairo and the
Noto CJK fonts, or with ReportLab's Heisei fonts through pdftoppm, and
ImageMagick turns them into photos and scans.

Corpus (default counts):
  36 photos   58/80 mm rolls, A6 receipts and a few A4 invoices at 200-300
              dpi on a generated desk, perspective tilt up to 10 degrees,
              rotation up to 12, shadow, light gradient, blur, JPEG quality
              60-85 (some PNG), a third of them faded; 6 also as HEIC copies.
  12 scans    flatbed at 150-300 dpi, straight or up to 2 degrees, PNG or
              TIFF (a few with a second, blank page: the back of the slip).
  12 PDFs     image-only, the page image at 96-200 dpi, page size to match.

Each document stays honest: the date, the total (the amount paid) and the
vendor are printed legibly on it, and the expected vendor is one the app can
know: the dictionary's display name for a chain, the issuer as printed with
its company form otherwise (in NFKC), as in ../first_reading/README.md.
manifest.jsonl has one line per file: file, kind (photo/scan/pdf-image),
format (jpeg/png/heic/tiff/pdf), date (YYYYMMDD), total, vendor, and how it
was made (document, paper, font, dpi, angle, tilt, ...). The same seed gives
the same manifest and the same pixels.

Usage: make_photos.py OUTDIR [--seed S] [--photos N] [--scans N] [--pdfs N]
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import unicodedata

import cairo
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont

sys.dont_write_bytecode = True  # leave no __pycache__ in the folder imported from
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "first_reading"))
import make_first_reading as fr  # noqa: E402

HEIC_COPIES = 6

# ---------------------------------------------------------------------------
# Contents: first_reading's documents, printed as the shop printed them


def print_clean():
    """Turns off the recognition noise first_reading writes into its text.

    Its makers draw options and date styles through these module functions,
    so wrapping them keeps every document clean: totals printed with their
    label (the double-size line stays double-size), dates in a readable form,
    no stray specks."""
    options = fr.receipt_options
    jdate = fr.jdate

    def clean_options(force):
        o = options(force)
        o.update(date_noise=None, stray=False)
        if o["total"] not in ("clean", "inline", "spaced"):
            o["total"] = fr.rng.choice(["clean", "spaced", "spaced"])
        return o

    def clean_jdate(day, style):
        return jdate(day, {"dropped": "kanji0-w", "H": "reiwa", "garbage": "slash"}.get(style, style))

    fr.receipt_options = clean_options
    fr.jdate = clean_jdate
    fr.GARBLED_TOTALS = ["合計", "お会計", "合計金額", "領収金額"]


# 松屋 is left out: the dictionary finds that chain by its company name only.
CHAIN_GENRES = [(name, genre) for name, genre in [
    ("セブン-イレブン", "convenience"), ("ファミリーマート", "convenience"), ("ローソン", "convenience"),
    ("ミニストップ", "convenience"), ("デイリーヤマザキ", "convenience"), ("セイコーマート", "convenience"),
    ("イオン", "supermarket"), ("イトーヨーカドー", "supermarket"), ("西友", "supermarket"),
    ("ライフ", "supermarket"), ("マルエツ", "supermarket"), ("サミット", "supermarket"),
    ("成城石井", "supermarket"), ("業務スーパー", "supermarket"), ("マツモトキヨシ", "drugstore"),
    ("ウエルシア", "drugstore"), ("ツルハドラッグ", "drugstore"), ("スギ薬局", "drugstore"),
    ("ココカラファイン", "drugstore"), ("サンドラッグ", "drugstore"), ("スターバックス", "cafe"),
    ("ドトールコーヒー", "cafe"), ("タリーズコーヒー", "cafe"), ("コメダ珈琲店", "cafe"),
    ("マクドナルド", "fast-food"), ("モスバーガー", "fast-food"), ("吉野家", "fast-food"),
    ("すき家", "fast-food"), ("ガスト", "restaurant"), ("サイゼリヤ", "restaurant"),
    ("ロイヤルホスト", "restaurant"), ("ヨドバシカメラ", "electronics"), ("ビックカメラ", "electronics"),
    ("ダイソー", "hundred-yen"), ("セリア", "hundred-yen"), ("カインズ", "home"), ("コーナン", "home"),
    ("ニトリ", "home"), ("ユニクロ", "clothing"), ("無印良品", "clothing")]]


class Contents:
    """Hands out documents of each shape, going round every maker before
    repeating one, so that a small corpus still has many chains and issuers."""

    def __init__(self):
        self.pools = {}

    def next(self, key, makers):
        pool = self.pools.setdefault(key, [])
        if not pool:
            pool.extend(makers)
            fr.rng.shuffle(pool)
        return pool.pop()()

    def roll(self):
        makers = [lambda c=c: fr.chain_shop(*c) for c in CHAIN_GENRES]
        makers += [lambda s=s: fr.independent_shop(s) for s in fr.INDEPENDENT_SHOPS]
        makers += [fr.taxi, lambda: fr.taxi("みなと自動車交通株式会社"), lambda: fr.parking(),
                   lambda: fr.parking("有限会社桜川パーキング", "第2駐車場"),
                   lambda: fr.fuel("ENEOS"), lambda: fr.fuel("出光"), fr.post_office,
                   lambda: fr.hotel("ホテル 汐見荘")]
        doc = self.next("roll", makers)
        if doc.paper not in ("roll58", "roll80"):
            doc.paper = "roll80"
        return doc

    def a6(self):
        makers = [lambda c=c: fr.receipt_book(c) for c in fr.RECEIPT_ISSUERS] + [fr.rail_jr_east]
        doc = self.next("a6", makers)
        doc.paper = "a6"
        return doc

    def a4(self):
        makers = [lambda c=c: fr.invoice(c) for c in fr.COMPANIES if c != "Kumo Systems Co., Ltd."]
        makers += [lambda: fr.invoice_carryover("株式会社しらかば印刷"),
                   lambda: fr.telecom("NTTドコモ"), fr.electricity]
        doc = self.next("a4", makers)
        doc.paper = "a4"
        return doc


def unspaced(text):
    """first_reading writes a double-size line as recognition reads it, a
    space between every glyph; on paper it is one run of wide glyphs."""
    if text and len(text) > 2 and set(text[1::2]) == {" "}:
        return text[::2]
    return text


def finished(doc, name):
    """Checks the document is honest and returns its expected values."""
    for i, row in enumerate(doc.rows):
        if row[0] == "big":
            doc.rows[i] = ("big", unspaced(row[1]), unspaced(row[2]) if row[2] else None)
    fr.check(doc, name)
    text = doc.text().replace("¥ ", "¥")
    value = int(doc.total)
    assert f"{value:,}" in text or str(value) in text, f"{name}: total {value} not printed"
    return {"date": doc.date.strftime("%Y%m%d"), "total": doc.total,
            "vendor": unicodedata.normalize("NFKC", doc.vendor), "document": doc.kind,
            "paper": doc.paper}


# ---------------------------------------------------------------------------
# Printing: a thermal printer's or an office printer's page, as pixels

FACES = {fr.GOTHIC: "Noto Sans CJK JP", fr.MINCHO: "Noto Serif CJK JP"}
WIDTHS = {"roll58": 58 * mm, "roll80": 80 * mm, "a6": 105 * mm, "a4": 210 * mm}
SIZES = {"roll58": 8, "roll80": 9, "a6": 10, "a4": 10.5}
TOTAL_WORDS = ("合計", "お会計", "お買上計", "お支払", "支払金額", "領収金額", "ご請求金額", "今回御請求額")


class Printer:
    """Lays rows out in points on a cairo context: pairs too wide for the
    paper put their amount on the next line, as receipt printers do; a
    double-size row gets double width and height, or double height alone
    when double width does not fit."""

    def __init__(self, ctx, doc):
        self.ctx, self.doc = ctx, doc
        self.face = FACES[doc.font]
        self.size = SIZES[doc.paper]
        self.width = WIDTHS[doc.paper]
        self.margin = {"a4": 18 * mm, "a6": 9 * mm}.get(doc.paper, 4 * mm)
        self.room = self.width - 2 * self.margin
        self.ops = []

    def measure(self, text, bold=False):
        self.font(bold, self.size)
        return self.ctx.text_extents(text).x_advance

    def font(self, bold, size):
        weight = cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL
        self.ctx.select_font_face(self.face, cairo.FONT_SLANT_NORMAL, weight)
        self.ctx.set_font_size(size)

    def layout(self):
        y = self.margin
        for row in self.doc.rows:
            kind = row[0]
            if kind == "blank":
                y += self.size * 1.2
            elif kind == "big":
                y = self.big(y, row[1], row[2])
            elif kind == "pair":
                y = self.pair(y, row[1], row[2])
            else:
                y = self.line(y, row[1], kind)
        return y + self.margin

    def put(self, y, x, text, align, bold=False, sx=1.0, sy=1.0):
        self.ops.append((y, x, text, align, bold, sx, sy))

    def line(self, y, text, align, bold=False):
        for part in self.wrapped(text, bold):
            y += self.size * 1.45
            wide = self.measure(part, bold)
            self.put(y, None, part, align, bold, min(1.0, self.room / wide) if wide else 1.0)
        return y

    def wrapped(self, text, bold):
        """A line a little too wide is condensed (to 80 % at most); a longer
        one wraps, at a space where there is one, as printers do."""
        parts = []
        while self.measure(text, bold) > self.room / 0.8:
            cut = len(text) - 1
            while cut > 1 and self.measure(text[:cut], bold) > self.room:
                cut -= 1
            space = text.rfind(" ", 0, cut)
            if space > cut // 2:
                cut = space
            parts.append(text[:cut].rstrip())
            text = text[cut:].lstrip()
        return parts + [text]

    def pair(self, y, left, right):
        bold = any(word in left for word in TOTAL_WORDS)
        gap = self.size
        if self.measure(left, bold) + gap + self.measure(right, bold) <= self.room:
            y += self.size * 1.45
            if left:
                self.put(y, None, left, "text", bold)
            self.put(y, None, right, "right", bold)
            return y
        y = self.line(y, left, "text", bold)
        return self.line(y, right, "right", bold)

    def big(self, y, left, right):
        wide = self.measure(left, True) + (self.size + self.measure(right, True) if right else 0)
        sx = 2.0 if 2 * wide <= self.room else min(1.0, self.room / wide)
        y += self.size * 2.6
        if right:
            self.put(y, None, left, "text", True, sx, 2.0)
            self.put(y, None, right, "right", True, sx, 2.0)
        else:
            self.put(y, None, left, "center", True, sx, 2.0)
        return y

    def draw(self, ink):
        ctx = self.ctx
        ctx.set_source_rgb(ink, ink, ink)
        for y, _, text, align, bold, sx, sy in self.ops:
            self.font(bold, self.size)
            wide = ctx.text_extents(text).x_advance * sx
            x = {"right": self.width - self.margin - wide,
                 "center": (self.width - wide) / 2}.get(align, self.margin)
            ctx.save()
            ctx.translate(x, y)
            ctx.scale(sx, sy)
            ctx.move_to(0, 0)
            ctx.show_text(text)
            ctx.restore()


def print_cairo(doc, dpi, path, ink):
    """Prints the document at dpi as a greyscale PNG; ink is the grey of the
    print (0 black, about 0.5 for a faded thermal slip)."""
    scratch = cairo.ImageSurface(cairo.FORMAT_RGB24, 8, 8)
    printer = Printer(cairo.Context(scratch), doc)
    height = printer.layout()
    still_legible(doc, "\n".join(op[2] for op in printer.ops))
    if doc.paper == "a4":
        assert height <= 297 * mm, "invoice longer than its page"
        height = 297 * mm
    elif doc.paper == "a6":
        height = max(height, 148 * mm)
    scale = dpi / 72.0
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, round(printer.width * scale), round(height * scale))
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.scale(scale, scale)
    printer.ctx = ctx
    printer.draw(ink)
    surface.write_to_png(path)


def still_legible(doc, printed):
    """Wrapping must not split the date or the total over two lines."""
    printed = printed.replace("¥ ", "¥")
    assert any(form in printed for form in fr.readable_dates(doc.date)), f"date split: {doc.date}"
    value = int(doc.total)
    assert f"{value:,}" in printed or str(value) in printed, f"total split: {value}"


def print_reportlab(doc, dpi, path, ink, work):
    """Prints the document with first_reading's ReportLab layout (Heisei
    fonts) and rasterises it with pdftoppm, then greys the ink."""
    pdf = os.path.join(work, "printed.pdf")
    fr.draw(pdf, doc)
    base = os.path.join(work, "printed")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png", "-singlefile", pdf, base], check=True)
    magick([base + ".png", "+level", f"{ink * 100:.0f}%,100%", path])


def magick(args):
    subprocess.run(["convert", *args], check=True)


def size_of(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


# ---------------------------------------------------------------------------
# Photos: the slip on a desk, photographed by hand

def plasma(w, h, dark, light):
    """A cloudy texture between two colours: plasma, greyed and recoloured
    (plain plasma is a rainbow), drawn at w x h and stretched to the frame."""
    return ["-size", f"{w}x{h}", "plasma:", "-colorspace", "gray", "-auto-level", "-colorspace", "sRGB",
            "+level-colors", f"{dark},{light}"]


DESKS = {  # name: ImageMagick operations making a texture of the given size
    # Wood: plasma drawn in a narrow strip and stretched sideways, which draws the grain.
    "wood": lambda w, h: plasma(w // 12, h, "#5e3a1c", "#b8875a") + [
        "-resize", f"{w}x{h}!", "-attenuate", "0.4", "+noise", "Gaussian", "-blur", "0x1"],
    "dark-desk": lambda w, h: plasma(w // 4, h // 4, "#18181a", "#3c3c40") + [
        "-resize", f"{w}x{h}!", "-attenuate", "0.6", "+noise", "Gaussian", "-blur", "0x0.8"],
    "light-desk": lambda w, h: plasma(w // 4, h // 4, "#b9b4aa", "#dcd7cd") + [
        "-resize", f"{w}x{h}!", "-attenuate", "0.5", "+noise", "Gaussian", "-blur", "0x0.8"],
    "grey-table": lambda w, h: ["-size", f"{w}x{h}", "xc:gray58", "-attenuate", "1.2",
                                "+noise", "Multiplicative", "-blur", "0x1.2"],
    "cloth": lambda w, h: plasma(w // 6, h // 6, "#2c3e55", "#5a7898") + [
        "-resize", f"{w}x{h}!", "-attenuate", "0.8", "+noise", "Multiplicative", "-blur", "0x0.7"],
}


def photo(doc, rng, work, out_base, as_png):
    """Prints the document, lays it on a desk and photographs it. Returns the
    file written and how it was made."""
    dpi = rng.choice([200, 240, 250, 300])
    faded = rng.random() < 0.35 and doc.paper.startswith("roll")
    paper = os.path.join(work, "paper.png")
    print_cairo(doc, dpi, paper, rng.uniform(0.38, 0.55) if faded else rng.uniform(0.0, 0.15))
    angle, tilt = rng.uniform(-12, 12), rng.uniform(2, 10)
    scale, fw, fh = frame(rng, *size_of(paper), angle)
    desk = rng.choice(list(DESKS))
    seed = rng.randrange(1 << 30)
    # The desk goes through a file of its own: distorting a plasma image in
    # the command that drew it leaves a box around the pasted slip (ImageMagick 6).
    desk_file = os.path.join(work, "desk.png")
    magick(["-seed", str(seed), *DESKS[desk](fw, fh), desk_file])
    dx, dy = rng.randint(-fw // 20, fw // 20), rng.randint(-fh // 30, fh // 30)
    args = ["-seed", str(seed), desk_file, *slip(rng, paper, scale, angle, faded, fw, fh),
            "-gravity", "center", "-geometry", f"{dx:+d}{dy:+d}", "-compose", "over", "-composite",
            "-virtual-pixel", "mirror", "-distort", "Perspective", keystone(rng, fw, fh, tilt),
            *lighting(rng, fw, fh), "-blur", f"0x{rng.uniform(0.4, 1.2):.2f}",
            "-attenuate", f"{rng.uniform(0.2, 0.5):.2f}", "+noise", "Gaussian"]
    how = {"dpi": dpi, "angle": round(angle, 1), "tilt": round(tilt, 1), "desk": desk,
           "faded": faded, "pixels": f"{fw}x{fh}", "font": FACES[doc.font]}
    quality = rng.randrange(60, 86)
    if as_png:
        out = out_base + ".png"
        args += ["-depth", "8", "-define", "png:exclude-chunks=date,time", out]
    else:
        out = out_base + ".jpg"
        args += ["-quality", str(quality), "-sampling-factor", "2x2", out]
        how["jpeg_quality"] = quality
    magick(args)
    return out, how


def frame(rng, w, h, angle):
    """The photo's size, portrait 3:4 as phones hold it, with the slip filling
    65-85 % of its height or width, and the scale from print to photo. The
    camera's pixels, not the print's, decide: a long slip is shrunk to fit
    1500-3000 px, a short one enlarged (never beyond 1.5 times)."""
    long_side = rng.randrange(1500, 3001, 100)
    fill = rng.uniform(0.65, 0.85)
    rad = math.radians(abs(angle))
    bw, bh = w * math.cos(rad) + h * math.sin(rad), w * math.sin(rad) + h * math.cos(rad)
    frame_h = max(bh / fill, bw / fill * 4 / 3)
    scale = min(1.5, long_side / frame_h)
    return scale, round(frame_h * 3 / 4 * scale), round(frame_h * scale)


def slip(rng, paper, scale, angle, faded, fw, fh):
    """The printed slip at the photo's scale, off-white, faded if it is,
    turned, with its drop shadow: one layer to paste on the desk."""
    _, h = size_of(paper)
    shadow = f"{rng.randint(45, 75)}x{max(4, fw // 150)}+{fw // 120}+{fh // 90}"
    return ["(", paper, "-resize", f"{scale * 100:.3f}%", "-fill", "#fbfaf6", "-opaque", "white",
            *fade(rng, faded, round(h * scale)), "-alpha", "set", "-background", "none",
            "-rotate", f"{angle:.2f}", "(", "+clone", "-background", "black", "-shadow", shadow, ")",
            "+swap", "-background", "none", "-layers", "merge", "+repage", ")"]


def fade(rng, faded, height):
    """A faded thermal slip fades unevenly: lighten it more towards one end."""
    if not faded:
        return []
    top, bottom = rng.choice([("gray20", "black"), ("black", "gray25"), ("gray10", "gray10")])
    return ["(", "+clone", "-sparse-color", "Barycentric", f"0,0 {top} 0,{height} {bottom}", ")",
            "-compose", "screen", "-composite", "-compose", "over"]


def keystone(rng, w, h, tilt):
    """Corner moves of a phone held tilt degrees off square to one side of
    the slip, with a little hand shake on every corner."""
    shrink = math.sin(math.radians(tilt)) * 0.5
    corners = [[0, 0], [w, 0], [w, h], [0, h]]
    moved = [list(c) for c in corners]
    side = rng.randrange(4)  # the far edge: top, right, bottom, left
    a, b = side, (side + 1) % 4
    if side in (0, 2):
        moved[a][0] += w * shrink * (1 if side == 0 else -1)
        moved[b][0] -= w * shrink * (1 if side == 0 else -1)
    else:
        moved[a][1] += h * shrink * (1 if side == 1 else -1)
        moved[b][1] -= h * shrink * (1 if side == 1 else -1)
    for c in moved:
        c[0] += rng.uniform(-0.01, 0.01) * w
        c[1] += rng.uniform(-0.01, 0.01) * h
    return " ".join(f"{x0},{y0} {x1:.1f},{y1:.1f}" for (x0, y0), (x1, y1) in zip(corners, moved))


def lighting(rng, w, h):
    """A room light falling off across the frame, sometimes warm, and
    sometimes the soft shadow of the hand holding the phone."""
    x0, y0 = rng.randrange(w), rng.randrange(h)
    dark = rng.randint(50, 80)
    ops = ["(", "-size", f"{w}x{h}", "xc:", "-sparse-color", "Barycentric",
           f"{x0},{y0} gray98 {w - x0},{h - y0} gray{dark}", ")", "-compose", "multiply", "-composite"]
    if rng.random() < 0.4:
        cx, cy = rng.choice([0, w]), rng.randrange(h)
        # Drawn an eighth of the size and enlarged: a cheap, very soft blur.
        sw, sh = w // 8, h // 8
        ops += ["(", "-size", f"{sw}x{sh}", "xc:white", "-fill", "gray55", "-draw",
                f"ellipse {cx // 8},{cy // 8} {sw // 3},{sh // 4} 0,360", "-blur", f"0x{sw // 12}",
                "-resize", f"{w}x{h}!", ")", "-compose", "multiply", "-composite"]
    if rng.random() < 0.5:
        ops += ["-fill", "#ffcc88", "-colorize", f"{rng.randint(4, 10)}%"]
    return ops


def heic_copy(src, rng, out):
    quality = rng.randrange(55, 80)
    subprocess.run(["heif-enc", "-q", str(quality), "-p", "preset=fast", "-o", out, src],
                   check=True, capture_output=True)
    return quality


# ---------------------------------------------------------------------------
# Scans: the slip on a flatbed, or the image a scanning app put in a PDF


def scanned_page(doc, rng, work, dpi, on_bed):
    """Prints the document and scans it at dpi: grey, straight or turned by
    up to 2 degrees, on the scanner lid's light grey for small paper."""
    paper = os.path.join(work, "paper.png")
    renderer = rng.choice(["cairo", "reportlab"])
    faded = rng.random() < 0.25 and doc.paper.startswith("roll")
    ink = rng.uniform(0.35, 0.5) if faded else rng.uniform(0.0, 0.12)
    if renderer == "cairo":
        print_cairo(doc, dpi, paper, ink)
    else:
        print_reportlab(doc, dpi, paper, ink, work)
    angle = 0.0 if rng.random() < 0.3 else rng.uniform(-2, 2)
    args = [paper, "-colorspace", "gray", "-background", "white", "-rotate", f"{angle:.2f}", "+repage"]
    if on_bed and doc.paper != "a4":
        w, h = size_of(paper)
        bed_w, bed_h = max(round(210 / 25.4 * dpi), w + dpi), max(round(297 / 25.4 * dpi), h + dpi)
        x, y = rng.randint(dpi // 8, bed_w - w - dpi // 8), rng.randint(dpi // 8, dpi // 2)
        args = ["-size", f"{bed_w}x{bed_h}", "xc:gray93", "(", *args, ")", "-geometry", f"+{x}+{y}",
                "-composite"]
    # A scanner's sensor noise is faint, far below a phone's in a dim room.
    args += ["-attenuate", f"{rng.uniform(0.05, 0.15):.2f}", "+noise", "Gaussian", "-blur", "0x0.5",
             "-level", f"{rng.randint(0, 8)}%,{rng.randint(92, 100)}%",
             "-density", str(dpi), "-units", "PixelsPerInch"]
    how = {"dpi": dpi, "angle": round(angle, 2), "renderer": renderer, "faded": faded,
           "font": FACES[doc.font] if renderer == "cairo" else doc.font, "bed": on_bed and doc.paper != "a4"}
    return args, how


def scan(doc, rng, work, out_base, fmt):
    dpi = rng.choice([150, 200, 300])
    args, how = scanned_page(doc, rng, work, dpi, on_bed=True)
    seed = ["-seed", str(rng.randrange(1 << 30))]
    if fmt == "png":
        out = out_base + ".png"
        magick(seed + args + ["-depth", "8", "-define", "png:exclude-chunks=date,time", out])
        return out, how
    out = out_base + ".tif"
    pages = 2 if rng.random() < 0.5 else 1
    page = os.path.join(work, "page.png")
    magick(seed + args + [page])
    extra = []
    if pages == 2:
        # The back of the slip, scanned after the front: blank paper, scanner noise.
        extra = ["(", "+clone", "-fill", "gray97", "-colorize", "100%", "-attenuate", "0.1",
                 "+noise", "Gaussian", ")"]
    magick(seed + [page, *extra, "-depth", "8", "-compress", "lzw", "-density", str(dpi), "-units", "PixelsPerInch", out])
    how["pages"] = pages
    return out, how


def pdf_image(doc, rng, work, out_base):
    dpi = rng.choice([96, 120, 150, 200])
    args, how = scanned_page(doc, rng, work, dpi, on_bed=rng.random() < 0.5)
    image = os.path.join(work, "page.jpg")
    quality = rng.randrange(50, 86)
    magick(["-seed", str(rng.randrange(1 << 30))] + args + ["-quality", str(quality), image])
    out = out_base + ".pdf"
    subprocess.run(["img2pdf", "--nodate", "--imgsize", f"{dpi}dpi", "-o", out, image], check=True)
    how["jpeg_quality"] = quality
    return out, how


# ---------------------------------------------------------------------------
# The plan


def shapes(rng, count, roll, a6, a4):
    """count documents, about the given shares of rolls, A6 and A4 pages."""
    plan = ["a4"] * round(count * a4) + ["a6"] * round(count * a6)
    plan += ["roll"] * (count - len(plan))
    rng.shuffle(plan)
    return plan


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--seed", type=int, default=20260512)
    parser.add_argument("--photos", type=int, default=36)
    parser.add_argument("--scans", type=int, default=12)
    parser.add_argument("--pdfs", type=int, default=12)
    args = parser.parse_args()
    fr.rng = random.Random(args.seed)
    rng = random.Random(args.seed + 1)
    print_clean()
    for font in (fr.GOTHIC, fr.MINCHO):
        pdfmetrics.registerFont(UnicodeCIDFont(font))
    os.makedirs(args.outdir, exist_ok=True)
    contents = Contents()
    entries = []

    def add(path, kind, fmt, expected, how):
        entries.append({"file": os.path.basename(path), "kind": kind, "format": fmt, **expected, **how})

    png_photos = set(rng.sample(range(args.photos), args.photos // 5))
    jpegs = sorted(set(range(args.photos)) - png_photos)
    heic = set(rng.sample(jpegs, min(HEIC_COPIES, len(jpegs))))
    for i, shape in enumerate(shapes(rng, args.photos, 0.78, 0.14, 0.08)):
        doc = getattr(contents, shape)()
        expected = finished(doc, f"photo {i}")
        base = os.path.join(args.outdir, f"photo_{i + 1:03d}")
        with tempfile.TemporaryDirectory() as work:
            out, how = photo(doc, rng, work, base, i in png_photos)
        add(out, "photo", "png" if i in png_photos else "jpeg", expected, how)
        if i in heic:
            quality = heic_copy(out, rng, base + ".heic")
            add(base + ".heic", "photo", "heic", expected, {**how, "heic_quality": quality,
                                                              "copy_of": os.path.basename(out)})
    tiffs = set(rng.sample(range(args.scans), args.scans // 3))
    for i, shape in enumerate(shapes(rng, args.scans, 0.5, 0.17, 0.33)):
        doc = getattr(contents, shape)()
        expected = finished(doc, f"scan {i}")
        fmt = "tiff" if i in tiffs else "png"
        with tempfile.TemporaryDirectory() as work:
            out, how = scan(doc, rng, work, os.path.join(args.outdir, f"scan_{i + 1:03d}"), fmt)
        add(out, "scan", fmt, expected, how)
    for i, shape in enumerate(shapes(rng, args.pdfs, 0.5, 0.17, 0.33)):
        doc = getattr(contents, shape)()
        expected = finished(doc, f"pdf {i}")
        with tempfile.TemporaryDirectory() as work:
            out, how = pdf_image(doc, rng, work, os.path.join(args.outdir, f"pdfimage_{i + 1:03d}"))
        add(out, "pdf-image", "pdf", expected, how)

    with open(os.path.join(args.outdir, "manifest.jsonl"), "w", encoding="utf-8") as manifest:
        for entry in entries:
            manifest.write(json.dumps(entry, ensure_ascii=False) + "\n")
    print(f"{len(entries)} files in {args.outdir}")


if __name__ == "__main__":
    main()
