#!/usr/bin/python3
"""Makes a corpus of realistic receipts and invoices as text PDFs.

Thermal rolls (58 and 80 mm) from shops, restaurants, taxis and parking,
A4 invoices and qualified invoices with registration numbers, English SaaS
receipts, each laid out the way such documents print their lines: labels on
the left and amounts right-aligned, dates in the forms the issuers use. The
date, total and vendor a bookkeeper would file for each document go to
manifest.jsonl beside the PDFs.

The registration numbers are made up (T + 13 digits from a fixed seed); the
shop names are generic or well known, the addresses invented.

Usage: make_realistic.py OUTDIR
"""

import json
import os
import random
import re
import sys

from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

GOTHIC = "HeiseiKakuGo-W5"
MINCHO = "HeiseiMin-W3"
LATIN = "DejaVuSans"
LATIN_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

rng = random.Random(20241115)


def reg_number():
    return "T" + "".join(str(rng.randrange(10)) for _ in range(13))


def yen(value):
    return f"¥{value:,}"


# A document is a list of rows: a string (left-aligned), a pair (left text,
# right-aligned text), "" for a blank line, or ("center", text).
def thermal(shop, address, reg, when, items, total_rows, tail=(), width=58):
    rows = [("center", shop), ("center", address)]
    if reg:
        rows.append(("center", "登録番号 " + reg))
    rows += ["", when, "レシート", ""]
    for name, price in items:
        rows.append((name, yen(price)))
    rows.append("")
    rows += list(total_rows)
    rows.append("")
    rows += list(tail)
    return {"paper": f"roll{width}", "rows": rows}


def a4(rows):
    return {"paper": "a4", "rows": rows}


def tax_rows(subtotal, tax, label="合計", colon=False, spaced=False, paid=None):
    total = subtotal + tax
    label_text = label
    if spaced:
        label_text = "\u3000".join(label)
    rows = [("小計", yen(subtotal)), ("(10%対象", yen(subtotal) + ")"),
            ("消費税等", yen(tax)),
            (label_text + (":" if colon else ""), yen(total))]
    if paid:
        rows += [("お預り", yen(paid)), ("お釣り", yen(paid - total))]
    return rows


DOCS = []


def add(name, truth, doc, font=GOTHIC):
    doc["font"] = font
    DOCS.append((name, truth, doc))


# Dollar totals keep their cents, as they are filed ("44.30").
def truth(date, total, vendor):
    return {"date": date, "total": str(total), "vendor": vendor}


# ---- thermal receipts -----------------------------------------------------

add("conbini_famima", truth("20240912", 1078, "ファミリーマート"),
    thermal("ファミリーマート 渋谷道玄坂店", "東京都渋谷区道玄坂1-2-3", reg_number(),
            "2024年 9月12日(木) 12:34",
            [("おにぎり 鮭 *", 160), ("緑茶 500ml *", 140), ("ボールペン 黒", 198),
             ("サンドイッチ *", 380)],
            tax_rows(980, 98, spaced=True, paid=2000)[2:],
            ["* は軽減税率対象商品", "ポイント有効期限 2025/09/30"]))

add("conbini_lawson", truth("20241003", 756, "ローソン"),
    thermal("ローソン 新宿三丁目店", "東京都新宿区新宿3-4-5", reg_number(),
            "2024/10/03(木) 08:12",
            [("コーヒーL", 270), ("からあげクン", 260), ("水 550ml", 156)],
            [("合計", yen(756)), ("(内消費税等", yen(56) + ")"), ("お預り", yen(1000)),
             ("お釣り", yen(244))], width=80))

add("conbini_seven", truth("20241121", 1296, "セブン-イレブン"),
    thermal("セブン-イレブン 品川駅前店", "東京都港区高輪3-1-1", reg_number(),
            "2024年11月21日(木) 19:05",
            [("弁当 *", 598), ("お茶 *", 158), ("単3電池 4本", 540)],
            [("小計", yen(1296)), ("合計", yen(1296)), ("nanaco支払", yen(1296))],
            ["軽減税率対象 *"]))

add("supermarket_spaced_total", truth("20241005", 2532, "まいばすけっと"),
    thermal("まいばすけっと 中野店", "東京都中野区中野2-2-2", reg_number(),
            "2024年10月 5日(土) 18:22",
            [("牛乳 1L", 228), ("食パン", 168), ("卵 10個", 258), ("鶏むね肉", 498),
             ("キャベツ", 198), ("トマト", 298), ("洗剤", 697)],
            tax_rows(2345, 187, spaced=True, paid=3000)))

add("cafe_colon_total", truth("20241103", 1210, "カフェ・ド・ミモザ"),
    thermal("カフェ・ド・ミモザ", "京都市中京区三条通1-1", reg_number(), "2024.11.03 14:20",
            [("ブレンドコーヒー", 550), ("チーズケーキ", 550)],
            tax_rows(1100, 110, colon=True)))

add("drugstore", truth("20240507", 3278, "マツモトキヨシ"),
    thermal("マツモトキヨシ 池袋東口店", "東京都豊島区南池袋1-1-1", reg_number(),
            "2024年 5月 7日 10:45",
            [("目薬", 880), ("絆創膏", 398), ("ハンドソープ", 328), ("マスク 30枚", 1374)],
            [("小計", yen(2980)), ("消費税 10%", yen(298)), ("お買上計", yen(3278)),
             ("クレジット", yen(3278))], width=80))

add("restaurant_era_letter", truth("20240430", 4400, "和食処 たなか"),
    thermal("和食処 たなか", "大阪市北区梅田1-2-3 TEL 06-1234-5678", reg_number(),
            "R6.4.30 20:15 卓番 5 人数 2",
            [("刺身定食", 1800), ("天ぷら定食", 1600), ("生ビール", 600)],
            [("ご利用金額", yen(4400)), ("(内消費税", yen(400) + ")")]))

add("taxi", truth("20240802", 1500, "日本交通"),
    {"paper": "roll58", "rows": [("center", "領 収 書"), "", "日本交通株式会社",
                                  "登録番号 " + reg_number(), "令和6年 8月 2日 23:41",
                                  "車番 1234 乗務員 5678", "", ("運賃", "1,500円"),
                                  ("領収金額", "1,500円"), "", "ご乗車ありがとうございました"]})

add("parking_short_amount", truth("20240615", 800, "タイムズ"),
    {"paper": "roll58", "rows": [("center", "領収証"), "タイムズ新宿御苑前",
                                  "登録番号 " + reg_number(), "入庫 2024-06-15 10:02",
                                  "出庫 2024-06-15 12:31", "駐車時間 2時間29分", "",
                                  ("領収金額", "800円"), ("(内消費税", "72円)")]})

add("bookstore", truth("20240918", 1980, "紀伊國屋書店"),
    thermal("紀伊國屋書店 新宿本店", "東京都新宿区新宿3-17-7", reg_number(),
            "2024年09月18日 16:02",
            [("書籍 経理の基本", 1980)],
            [("お支払金額", yen(1980)), ("(内消費税", yen(180) + ")"),
             ("現金", yen(2000)), ("お釣り", yen(20))]))

add("electronics", truth("20241012", 14080, "ヨドバシカメラ"),
    thermal("ヨドバシカメラ マルチメディアAkiba", "東京都千代田区神田花岡町1-1", reg_number(),
            "2024/10/12 13:48",
            [("USBメモリ 64GB", 1980), ("マウス", 3980), ("キーボード", 6840)],
            [("お買上げ合計", yen(14080)), ("(内消費税等", yen(1280) + ")"),
             ("ポイント付与", "1,280"), ("クレジット", yen(14080))], width=80))

add("gas_station", truth("20240721", 5210, "ENEOS"),
    thermal("ENEOS 港北ニュータウンSS", "横浜市都筑区中川1-1-1", reg_number(),
            "R06/07/21 07:55",
            [("レギュラー 30.0L", 5210)],
            [("合計", yen(5210)), ("(内消費税", yen(473) + ")")]))

add("ramen", truth("20240225", 1900, "らーめん一番"),
    {"paper": "roll58", "rows": [("center", "らーめん一番"), ("center", "登録番号 " + reg_number()),
                                  "2024年2月25日 12:10", "", ("醤油らーめん x2", yen(1800)),
                                  ("味玉", yen(100)), "", ("合　計", yen(1900)),
                                  ("お預り", yen(2000)), ("お釣り", yen(100))]})

add("hardware_store", truth("20240830", 6578, "カインズ"),
    thermal("カインズ 朝霞店", "埼玉県朝霞市1-1", reg_number(), "2024年08月30日(金) 11:11",
            [("収納ボックス", 1980), ("電球 LED", 1298), ("延長コード", 2702)],
            tax_rows(5980, 598, paid=10000), width=80))

add("cinema_dot_date", truth("20241109", 3800, "TOHOシネマズ"),
    thermal("TOHOシネマズ 日比谷", "東京都千代田区有楽町1-1-2", reg_number(), "2024.11.09 18:30",
            [("一般 x2", 3800)], [("合計", yen(3800))]))

add("bakery_heisei", truth("20190428", 864, "ブーランジェリー麦"),
    thermal("ブーランジェリー麦", "札幌市中央区北1条西1", None, "H31.4.28 09:12",
            [("クロワッサン", 280), ("バゲット", 380), ("あんぱん", 204)],
            [("合計", yen(864))]))

add("pharmacy_reiwa_first", truth("20190520", 1540, "さくら薬局"),
    thermal("さくら薬局 駅前店", "名古屋市中村区名駅1-1", None, "令和元年5月20日",
            [("調剤一部負担金", 1540)], [("領収金額", yen(1540))]))

add("izakaya_spaced_colon", truth("20241129", 8360, "居酒屋 はなび"),
    thermal("居酒屋 はなび", "福岡市博多区博多駅前1-1", reg_number(), "2024年11月29日(金) 22:40",
            [("コース料理 x2", 7000), ("飲み放題", 600)],
            [("小計:", yen(7600)), ("消費税:", yen(760)), ("合計:", yen(8360))]))

add("station_kiosk", truth("20240401", 420, "NewDays"),
    thermal("NewDays 東京駅", "東京都千代田区丸の内1-9-1", reg_number(), "2024/04/01 07:31",
            [("新聞", 160), ("お茶", 160), ("ガム", 100)],
            [("合 計", yen(420)), ("Suica支払", yen(420))]))

add("clinic", truth("20240910", 2310, "山田クリニック"),
    {"paper": "a6", "rows": [("center", "領収書"), "", "山田クリニック", "患者名 経理 太郎 様",
                              "診療日 令和6年9月10日", "", ("保険点数", "770点"),
                              ("負担金額", "2,310円"), ("領収金額", "2,310円"), "",
                              "東京都世田谷区三軒茶屋1-1"]})

add("laundry", truth("20240622", 1650, "ホワイト急便"),
    thermal("ホワイト急便 三鷹店", "東京都三鷹市下連雀1-1", reg_number(), "2024年6月22日",
            [("ワイシャツ x5", 1100), ("スラックス", 550)],
            [("お支払い金額", yen(1650))]))

add("copy_shop", truth("20241018", 2200, "キンコーズ"),
    thermal("キンコーズ 銀座店", "東京都中央区銀座1-1-1", reg_number(), "2024/10/18 15:20",
            [("カラーコピー A4 x100", 2000)], tax_rows(2000, 200), width=80))

# ---- A4 invoices ------------------------------------------------------------


def invoice(issuer, issuer_lines, reg, issued, due, items, tax_rate=10, label="ご請求金額",
            customer="株式会社クイルマーシュ 御中", number="No. 2024-1031", extra=()):
    subtotal = sum(q * p for _, q, p in items)
    tax = subtotal * tax_rate // 100
    total = subtotal + tax
    rows = [("center", "請 求 書"), ("", number), ("", "請求日 " + issued), customer, "",
            "下記のとおりご請求申し上げます。", (label, yen(total) + " (税込)"), ""]
    rows += [issuer] + issuer_lines
    if reg:
        rows.append("登録番号 " + reg)
    rows += ["", ("品名", "数量 単価 金額")]
    for name, q, p in items:
        rows.append((name, f"{q} {p:,} {q * p:,}"))
    rows += ["", ("小計", yen(subtotal)), (f"消費税 ({tax_rate}%)", yen(tax)),
             ("合計", yen(total)), "", "お支払期限 " + due,
             "振込先 みずほ銀行 渋谷支店 普通 1234567"]
    rows += list(extra)
    return a4(rows), total


doc, total = invoice("株式会社さくら印刷", ["東京都文京区本郷1-1-1", "TEL 03-1111-2222"],
                     reg_number(), "2024年10月31日", "2024年11月30日",
                     [("名刺印刷 100枚", 3, 3300), ("封筒印刷 500枚", 1, 12000)])
add("invoice_printing", truth("20241031", total, "さくら印刷"), doc, MINCHO)

doc, total = invoice("合同会社ミドリ企画", ["大阪府大阪市西区1-2-3"], reg_number(),
                     "2024/11/30", "2024/12/31", [("Webサイト保守 11月分", 1, 55000)],
                     label="ご請求額")
add("invoice_web", truth("20241130", total, "ミドリ企画"), doc)

doc, total = invoice("山本税理士事務所", ["東京都港区芝1-1-1"], reg_number(),
                     "令和6年12月5日", "令和6年12月25日", [("顧問報酬 12月分", 1, 33000)],
                     label="請求金額")
add("invoice_tax_accountant", truth("20241205", total, "山本税理士事務所"), doc, MINCHO)

doc, total = invoice("株式会社ブルーオーシャン", ["福岡県福岡市中央区1-1"], reg_number(),
                     "2024年 9月30日", "2024年10月31日",
                     [("コンサルティング", 10, 8000), ("交通費", 1, 4320)],
                     label="ご請求金額合計")
add("invoice_consulting_spaced", truth("20240930", total, "ブルーオーシャン"), doc)

doc, total = invoice("田中デザイン", ["神奈川県鎌倉市1-1"], None, "2024.08.20", "2024.09.30",
                     [("ロゴ制作", 1, 80000)])
add("invoice_freelance_no_reg", truth("20240820", total, "田中デザイン"), doc)

doc, total = invoice("株式会社ネットワークス", ["東京都品川区大崎1-1"], reg_number(),
                     "2024年11月1日", "2024年11月30日",
                     [("光回線 月額利用料", 1, 5280), ("プロバイダ料", 1, 1100)],
                     label="今回ご請求額")
add("invoice_isp", truth("20241101", total, "ネットワークス"), doc)

doc, total = invoice("株式会社オフィスサプライ", ["埼玉県さいたま市1-1"], reg_number(),
                     "2024/07/31", "2024/08/31",
                     [("コピー用紙 A4", 5, 2980), ("トナー", 2, 8800)],
                     label="ご請求金額")
add("invoice_supplies", truth("20240731", total, "オフィスサプライ"), doc)

# The bookkeeper files the issuer; the platform's own number is printed too.
rows = [("center", "適格請求書"), ("", "注文番号 250-1234567-7654321"), "Amazon.co.jp",
        "注文日 2024年11月2日", "", "販売者: 株式会社ホームグッズ東京",
        "登録番号 " + reg_number(), "", ("収納ラック", yen(2980)), ("配送料", yen(0)),
        ("小計", yen(2980)), ("ご請求額", yen(2980)), "", "Amazon Japan G.K. 登録番号 " +
        reg_number()]
add("amazon_marketplace", truth("20241102", 2980, "Amazon"), a4(rows))

rows = [("center", "領収書"), "Amazon.co.jp", "注文日: 2024年10月20日", "注文番号 249-1111111-2222222",
        "", ("商品の小計", yen(3600)), ("配送料・手数料", yen(0)), ("注文合計", yen(3600)),
        ("ご請求額", yen(3600)), "", "アマゾンジャパン合同会社", "登録番号 " + reg_number()]
add("amazon_direct", truth("20241020", 3600, "Amazon"), a4(rows))

rows = [("center", "請求書"), "エックスサーバー株式会社", "登録番号 T7120001168421",
        "発行日 2024年12月1日", "", ("サーバー利用料 (12ヶ月)", yen(13200)),
        ("合計金額", yen(14520)), ("(内消費税", yen(1320) + ")")]
add("xserver", truth("20241201", 14520, "Xserver"), a4(rows))

rows = [("center", "ご利用料金のお知らせ"), "楽天モバイル株式会社", "登録番号 " + reg_number(),
        "請求年月 2024年10月分", "発行日 2024/10/25", "", ("Rakuten最強プラン", yen(3278)),
        ("ユニバーサルサービス料", yen(3)), ("ご請求金額", yen(3281))]
add("rakuten_mobile", truth("20241025", 3281, "楽天モバイル"), a4(rows))

rows = [("center", "納税通知書"), "令和6年度 軽自動車税(種別割)", "納期限 令和6年5月31日",
        "", ("税額", "10,800円"), ("納付額", "10,800円"), "", "東京都世田谷区長"]
add("car_tax", truth("20240531", 10800, "自動車税"), a4(rows), MINCHO)

rows = [("center", "領収書"), "Apple Japan合同会社", "Apple Account: keiri@example.jp",
        "日付 2024年11月12日", "注文番号 MX12345678", "", ("iCloud+ 200GB (月額)", yen(450)),
        ("合計", yen(450)), "", "登録番号 " + reg_number()]
add("apple_icloud", truth("20241112", 450, "Apple"), a4(rows))

rows = [("center", "Google Workspace"), "請求書", "請求書の日付: 2024年11月30日",
        "Google Cloud Japan合同会社", "登録番号 " + reg_number(), "",
        ("Business Starter 2ユーザー", yen(1600)), ("小計", yen(1600)),
        ("消費税 (10%)", yen(160)), ("合計", yen(1760))]
add("google_workspace", truth("20241130", 1760, "Google Cloud"), a4(rows))

rows = [("center", "請求書"), "ビジネスホテル 港の風", "登録番号 " + reg_number(),
        "ご宿泊日 2024年6月10日 - 2024年6月11日", "", ("宿泊料 1泊", yen(8800)),
        ("宿泊税", yen(200)), "", ("総合計", yen(9000))]
add("hotel", truth("20240610", 9000, "港の風"), a4(rows))

# ---- English SaaS receipts ---------------------------------------------------

rows = ["Receipt from Notion Labs, Inc.", "Receipt #2841-1930", "", ("Amount paid", "$96.00"),
        ("Date paid", "Nov 15, 2024"), ("Payment method", "Visa - 4242"), "", "Summary",
        ("Notion Plus (annual)", "$96.00"), ("Amount paid", "$96.00"), "",
        "Questions? Contact us at team@makenotion.com"]
add("saas_notion", truth("20241115", 96, "Notion"), a4(rows), LATIN)

rows = ["GitHub, Inc.", "Receipt", ("Date", "2024-11-03"), ("Account", "quillmarsh"), "",
        ("GitHub Copilot Individual", "$10.00"), ("Total", "$10.00 USD"), "",
        "88 Colin P Kelly Jr Street, San Francisco, CA"]
add("saas_github", truth("20241103", 10, "GitHub"), a4(rows), LATIN)

rows = ["Figma, Inc.", "INVOICE", ("Invoice date", "15 Oct 2024"), ("Due date", "15 Oct 2024"),
        "", ("Professional plan - 2 editors", "$30.00"), ("Subtotal", "$30.00"),
        ("Tax", "$0.00"), ("Amount due", "USD 30.00")]
add("saas_figma", truth("20241015", 30, "Figma"), a4(rows), LATIN)

rows = ["OpenAI, LLC", "Receipt #2123-4567", ("Date paid", "December 1, 2024"), "",
        ("ChatGPT Plus Subscription", "$20.00"), ("Subtotal", "$20.00"), ("Total", "$20.00"),
        ("Amount paid", "$20.00")]
add("saas_openai", truth("20241201", 20, "OpenAI"), a4(rows), LATIN)

rows = ["Canva Pty Ltd", "TAX INVOICE", ("Invoice date", "NOVEMBER 20, 2024"), "",
        ("Canva Pro yearly", "$119.99"), ("GRAND TOTAL", "USD 119.99")]
add("saas_canva", truth("20241120", "119.99", "Canva"), a4(rows), LATIN)

rows = ["Zoom Video Communications, Inc.", "Invoice INV-88123", ("Invoice Date", "Sep 5, 2024"),
        "", ("Zoom Workplace Pro (monthly)", "$15.99"), ("Sales tax", "$0.00"),
        ("Total", "$15.99"), ("Amount Paid", "$15.99"), ("Balance", "$0.00")]
add("saas_zoom", truth("20240905", "15.99", "Zoom"), a4(rows), LATIN)

rows = ["Slack Technologies, LLC", "Receipt", ("Billing date", "2024/08/01"), "",
        ("Pro plan, 3 members", "$26.25"), ("Amount paid", "$26.25")]
add("saas_slack", truth("20240801", "26.25", "Slack"), a4(rows), LATIN)

rows = ["Amazon Web Services, Inc.", "Tax Invoice", ("Invoice Date", "December 2, 2024"),
        ("Account", "123456789012"), "", ("Amazon Elastic Compute Cloud", "USD 41.20"),
        ("Amazon Simple Storage Service", "USD 3.10"), ("TOTAL AMOUNT DUE", "USD 44.30"),
        "aws.amazon.com"]
add("saas_aws", truth("20241202", "44.30", "AWS"), a4(rows), LATIN)

rows = ["Adobe", "Invoice", ("Invoice Date", "15-Nov-2024"), "Adobe Systems Software Ireland Ltd",
        "", ("Creative Cloud All Apps", "JPY 7,780"), ("GRAND TOTAL (JPY)", "7,780")]
add("saas_adobe", truth("20241115", 7780, "Adobe"), a4(rows), LATIN)


PAPER_SIZES = {"roll58": 58 * mm, "roll80": 80 * mm, "a6": 105 * mm, "a4": 210 * mm}


def draw(path, doc):
    width = PAPER_SIZES[doc["paper"]]
    size = 8.5 if doc["paper"] == "roll58" else 10
    leading = size * 1.5
    rows = doc["rows"]
    height = 297 * mm if doc["paper"] == "a4" else max(120 * mm, (len(rows) + 6) * leading)
    pdf = canvas.Canvas(path, pagesize=(width, height))
    pdf.setFont(doc["font"], size)
    margin = 4 * mm if doc["paper"].startswith("roll") else 18 * mm
    y = height - margin - size
    for row in rows:
        if isinstance(row, tuple) and row[0] == "center":
            pdf.drawCentredString(width / 2, y, row[1])
        elif isinstance(row, tuple):
            if row[0]:
                pdf.drawString(margin, y, row[0])
            pdf.drawRightString(width - margin, y, row[1])
        elif row:
            pdf.drawString(margin, y, row)
        y -= leading
    pdf.showPage()
    pdf.save()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pdfmetrics.registerFont(UnicodeCIDFont(GOTHIC))
    pdfmetrics.registerFont(UnicodeCIDFont(MINCHO))
    pdfmetrics.registerFont(TTFont(LATIN, LATIN_FILE))
    with open(os.path.join(out, "manifest.jsonl"), "w", encoding="utf-8") as manifest:
        for name, expected, doc in DOCS:
            file = name + ".pdf"
            draw(os.path.join(out, file), doc)
            text = "\n".join(part for row in doc["rows"]
                              for part in (row if isinstance(row, tuple) else (row,)))
            entry = {"file": file, "kind": doc["paper"], **expected,
                     "registration_numbers": sorted(set(re.findall(r"T\d{13}", text)))}
            manifest.write(json.dumps(entry, ensure_ascii=False) + "\n")
    print(f"{len(DOCS)} documents in {out}")


if __name__ == "__main__":
    main()
