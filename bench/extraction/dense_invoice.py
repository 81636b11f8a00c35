#!/usr/bin/env python3
"""Writes a dense Japanese invoice of PAGES pages with ReportLab: 60 item lines
with right-aligned amounts per page, a header with the issue date and a footer
with subtotal, tax, total and a Reiwa date, in a standard Japanese CID font
(not embedded, read through poppler-data's character maps).

Usage: dense_invoice.py PAGES OUT.pdf
"""
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfgen import canvas

FONT = "HeiseiKakuGo-W5"


def yen(value):
    return format(value, ",")


def main():
    pages, path = int(sys.argv[1]), sys.argv[2]
    pdfmetrics.registerFont(UnicodeCIDFont(FONT))
    pdf = canvas.Canvas(path, pagesize=A4)
    width, height = A4
    for page in range(pages):
        day = page % 28 + 1
        pdf.setFont(FONT, 9)
        pdf.drawString(40, height - 40,
                       "請求書 No.%06d  株式会社テスト商事 御中  発行日 2024年5月%d日" % (page, day))
        for line in range(60):
            y = height - 60 - line * 12.5
            price, count = 1000 + line * 7, line % 9 + 1
            pdf.drawString(40, y, "%03d 品名:コピー用紙A4 500枚 %d箱 単価 ¥%s" % (line, count, yen(price)))
            pdf.drawRightString(width - 40, y, yen(price * count) + "円")
        pdf.drawString(40, 40, "小計 ¥123,456 消費税 10%% ¥12,345 合計金額 ¥135,801  令和6年5月%d日" % day)
        pdf.showPage()
    pdf.save()


if __name__ == "__main__":
    main()
