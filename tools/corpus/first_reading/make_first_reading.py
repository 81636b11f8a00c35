#!/usr/bin/python3
"""Makes receipts and invoices whose text reads the way recognition of paper yields it.

Most receipts reach quillmarsh as scans, and what the app reads first is the
text a recognition engine made of them. That text is not what the shop
printed: a total label comes out as 台計, 合言十 or "Gat", a double-size total
line comes out with a space between every character, a date loses its 日 or
its second slash, a chain's logo reads LAWS0N. Around the three figures a
bookkeeper files, real receipts carry many others that look like them: phone
and fax numbers, register and card numbers, approval numbers, points
balances, the cash handed over and the change, the date an e-mail was sent,
the addressee of an invoice. This generator draws such documents as
text-layer PDFs, with the recognition noise already in the text, so that the
app's first proposal can be measured on what users actually drop in.

Each document stays honest: the noise never reaches every line that proves a
figure. A garbled or lost total label leaves the amount itself, and the total
is still proved by the other lines (小計 + 外税, お預り − お釣り, the items, a
payment line); a garbled date is printed readable elsewhere on the same
document (the card slip, the footer). The generator checks this for every
document before writing it.

What a bookkeeper files, and so what manifest.jsonl expects:

  date    the day of the transaction. On an invoice, the 請求日 or 発行日; on
          an e-mail receipt the 決済日 / ご利用日 / 購入日 / 取引日, not the day the
          mail was sent; on a reprinted receipt the day of the sale, not the
          印刷日; on a parking receipt the day of leaving (when it is paid); on
          a hotel receipt its 発行日 (paid on leaving).
  total   what was paid: after discounts, coupons and points used. Yen as
          plain digits ("1320"); dollars with their cents ("11.51").
  vendor  a chain: its display name as the app's dictionary has it
          (ファミリーマート for "FamilyMart", ローソン for "LAWS0N", JR東日本 for
          東日本旅客鉄道株式会社), whatever the receipt prints. Anyone else: the
          issuer's name as printed, with its company form (株式会社青葉設計,
          有限会社マックプランニング, Tallyfern LLC), in NFKC form since the app
          reads text in NFKC (㈱ becomes (株)). A branch of an independent
          shop is printed on its own line under the name and is not counted in
          the vendor (居酒屋 はなび / 新橋店 files as 居酒屋 はなび). The
          addressee (御中, 様, 請求先) and the brands of payment and points
          (VISA, PayPay, Suica, nanaco, WAON, Tポイント, dポイント) are never the
          vendor.

Each manifest line also has "kind" (what issued it: convenience, invoice,
taxi...), "paper", "traits" (the difficulties the document carries, for a
breakdown of the results) and "registration_numbers" (every T-number in the
text, as score_realistic.py reads it).

Registration numbers are made up but carry a valid check digit, as real ones
do; shop and company names other than the chains are invented, addresses and
phone numbers too. The same seed gives the same corpus.

Usage: make_first_reading.py OUTDIR [--seed N]
"""

import argparse
import datetime
import json
import os
import random
import re
import unicodedata

from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

GOTHIC = "HeiseiKakuGo-W5"
MINCHO = "HeiseiMin-W3"
LATIN = "DejaVuSans"
LATIN_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

rng = random.Random(0)  # replaced in main() by the seed's generator

WEEKDAYS = "月火水木金土日"

# ---------------------------------------------------------------------------
# Small pieces: numbers, dates, money


def digits(n):
    return "".join(str(rng.randrange(10)) for _ in range(n))


def reg_number():
    """A T-number with the check digit the tax office's numbers carry: nine
    minus the weighted sum (1 and 2 alternately, from the lowest digit) of the
    twelve base digits modulo nine."""
    base = [rng.randrange(1, 10)] + [rng.randrange(10) for _ in range(11)]
    weighted = sum(d * (1 if i % 2 == 0 else 2) for i, d in enumerate(reversed(base)))
    return "T" + str(9 - weighted % 9) + "".join(map(str, base))


# Where a shop stands: the branch name a chain would give it, its address,
# and the area code its phone numbers start with.
PLACES = [("九段下", "東京都千代田区九段南1-{}-{}", "03"), ("道玄坂", "東京都渋谷区道玄坂2-{}-{}", "03"),
          ("西新宿", "東京都新宿区西新宿1-{}-{}", "03"), ("五反田", "東京都品川区東五反田3-{}-{}", "03"),
          ("上野", "東京都台東区上野4-{}-{}", "03"), ("中野", "東京都中野区中野5-{}-{}", "03"),
          ("吉祥寺", "東京都武蔵野市吉祥寺本町1-{}-{}", "0422"), ("立川北口", "東京都立川市曙町2-{}-{}", "042"),
          ("横浜西口", "神奈川県横浜市西区南幸2-{}-{}", "045"), ("川崎駅前", "神奈川県川崎市川崎区駅前本町{}-{}", "044"),
          ("五井駅前", "千葉県市原市五井中央東{}-{}", "0436"), ("船橋本町", "千葉県船橋市本町1-{}-{}", "047"),
          ("大宮桜木町", "埼玉県さいたま市大宮区桜木町{}-{}", "048"), ("梅田", "大阪府大阪市北区梅田3-{}-{}", "06"),
          ("名古屋栄", "愛知県名古屋市中区栄3-{}-{}", "052"), ("博多駅前", "福岡県福岡市博多区博多駅前2-{}-{}", "092"),
          ("札幌北5条", "北海道札幌市中央区北5条西{}-{}", "011"), ("千歳", "北海道千歳市千代田町{}-{}", "0123"),
          ("仙台一番町", "宮城県仙台市青葉区一番町{}-{}", "022"), ("河原町", "京都府京都市中京区河原町{}-{}", "075"),
          ("三宮", "兵庫県神戸市中央区三宮町{}-{}", "078"), ("紙屋町", "広島県広島市中区紙屋町{}-{}", "082"),
          ("静岡駅前", "静岡県静岡市葵区紺屋町{}-{}", "054")]
TOKYO = [p for p in PLACES if p[2] == "03"]
GENERAL_BRANCHES = [p[0] for p in PLACES]
last_area = None  # the area code of the address drawn last, for the phone line under it


def phone_number(free=False):
    if free:
        return rng.choice([f"0120-{digits(2)}-{digits(4)}", f"0120-{digits(3)}-{digits(3)}"])
    area = last_area or rng.choice(PLACES)[2]
    # Area code and local exchange make six digits, the line number four.
    return f"{area}-{digits(6 - len(area))}-{digits(4)}"


def phone_line():
    return rng.choice(["TEL ", "TEL:", "電話:", "電話 ", "Tel.", "TEL."]) + phone_number()


def fax_line():
    return rng.choice(["FAX ", "FAX:", "Fax."]) + phone_number()


def address(place=None):
    global last_area
    place = place or rng.choice(PLACES)
    last_area = place[2]
    text = place[1].format(rng.randint(1, 20), rng.randint(1, 30))
    if rng.random() < 0.4:
        text = f"〒{digits(3)}-{digits(4)} " + text
    return text


def random_date():
    return datetime.date(2023, 1, 1) + datetime.timedelta(days=rng.randrange(3 * 365))


def random_time(start=7, end=23):
    return f"{rng.randint(start, end)}:{rng.randrange(60):02d}"


def jdate(d, style):
    y, m, day, w, r = d.year, d.month, d.day, WEEKDAYS[d.weekday()], d.year - 2018
    if style == "garbage":
        # Recognition took the second slash for a 7 or a 1, or the first.
        return rng.choice([f"{y}/{m:02d}7{day:02d}", f"{y}/{m:02d}1{day:02d}", f"{y}7{m:02d}/{day:02d}"])
    return {
        "kanji": f"{y}年{m}月{day}日",
        "kanji0": f"{y}年{m:02d}月{day:02d}日",
        "kanji-sp": f"{y}年{m:2d}月{day:2d}日",
        "kanji-w": f"{y}年{m}月{day}日({w})",
        "kanji0-w": f"{y}年{m:02d}月{day:02d}日({w})",
        "kanji-sp-w": f"{y}年{m:2d}月{day:2d}日({w})",
        "slash": f"{y}/{m:02d}/{day:02d}",
        "slash-w": f"{y}/{m:02d}/{day:02d}({w})",
        "dash": f"{y}-{m:02d}-{day:02d}",
        "dot": f"{y}.{m:02d}.{day:02d}",
        "reiwa": f"令和{r}年{m}月{day}日",
        "reiwa-sp": f"令和{r}年{m:2d}月{day:2d}日",
        "R": f"R{r}.{m}.{day}",
        "R0": f"R{r:02d}/{m:02d}/{day:02d}",
        # Recognition noise. The dropped 日 stays readable on its own; the 日
        # read as H needs the date printed readable somewhere else.
        "dropped": f"{y}年{m:02d}月{day:02d} ({w})",
        "H": f"令和{r}年{m}月{day}H",
    }[style]


def readable_dates(d):
    """The forms in which a reader takes a printed date for certain."""
    forms = {jdate(d, s) for s in ("kanji", "kanji0", "kanji-sp", "slash", "dash", "dot",
                                   "reiwa", "reiwa-sp", "R", "R0", "dropped")}
    forms |= {d.strftime("%b %-d, %Y"), d.strftime("%B %-d, %Y"), d.strftime("%-d %b %Y"),
              d.strftime("%m/%d/%Y"), d.strftime("%d %b %Y")}
    return forms


CLEAN_DATE_STYLES = ["kanji", "kanji0", "kanji-sp", "kanji-w", "kanji0-w", "kanji-sp-w", "slash",
                     "slash-w", "dash", "dot", "reiwa", "R", "R0"]


def yen(value):
    return f"¥{value:,}"


def spaced(text):
    """A double-size line as recognition reads it: a space between glyphs."""
    return " ".join(text.replace(" ", ""))


def stray_period(amount):
    """"¥5,950" read as "¥5.,950": a speck before the comma."""
    return amount.replace(",", ".,", 1)


def weighted(pairs):
    total = sum(w for _, w in pairs)
    pick = rng.uniform(0, total)
    for value, w in pairs:
        pick -= w
        if pick <= 0:
            return value
    return pairs[-1][0]


# ---------------------------------------------------------------------------
# A document: rows of text as they will be drawn, with what a bookkeeper files


class Doc:
    def __init__(self, kind, paper, font=GOTHIC):
        self.kind, self.paper, self.font = kind, paper, font
        self.rows = []
        self.traits = set()
        self.date = self.total = self.vendor = None
        self.chain = False
        self.dates = set()

    # Rows: text at the left, a label with its amount at the right edge,
    # centred text, right-aligned text, a double-size line, a blank.
    def t(self, text):
        self.rows.append(("text", text))

    def p(self, left, right):
        self.rows.append(("pair", left, right))

    def c(self, text):
        self.rows.append(("center", text))

    def r(self, text):
        self.rows.append(("right", text))

    def big(self, left, right=None):
        self.rows.append(("big", left, right))

    def b(self):
        self.rows.append(("blank",))

    def tr(self, *names):
        self.traits.update(names)

    def d(self, day, style):
        """A date as text; every date drawn is remembered so that documents
        with more than one are marked."""
        self.dates.add(day)
        return jdate(day, style)

    def text(self):
        return "\n".join(" ".join(piece for piece in row[1:] if piece) for row in self.rows)


# ---------------------------------------------------------------------------
# Chains: the display name the app's dictionary uses, and how receipts print it

# display name: (printed forms, forms with one recognition error). "{b}" is
# the branch; a form without it prints the branch on the next line.
CHAINS = {
    "セブン-イレブン": (["セブン-イレブン {b}店", "セブン-イレブン"], ["セブンーイレブン {b}店", "セブン-イレブソ {b}店"]),
    "ファミリーマート": (["FamilyMart", "ファミリーマート {b}店"], ["FamiIyMart", "ファミリ一マート {b}店"]),
    "ローソン": (["LAWSON", "ローソン {b}店"], ["LAWS0N", "口ーソン {b}店"]),
    "ミニストップ": (["MINISTOP ミニストップ {b}店"], ["MlNISTOP"]),
    "デイリーヤマザキ": (["デイリーヤマザキ {b}店"], ["デイリーヤマサキ {b}店"]),
    "セイコーマート": (["Seicomart セイコーマート {b}店"], ["Seic0mart"]),
    "イオン": (["イオン {b}店", "AEON イオン{b}店"], ["イオソ {b}店"]),
    "イトーヨーカドー": (["イトーヨーカドー {b}店"], ["イト一ヨーカドー {b}店"]),
    "西友": (["SEIYU 西友 {b}店"], ["SElYU 西友 {b}店"]),
    "ライフ": (["ライフ {b}店"], ["ライフ {b}居"]),
    "マルエツ": (["maruetsu マルエツ {b}店"], ["maruetsu マルエシ {b}店"]),
    "サミット": (["サミットストア {b}店"], ["サミッドストア {b}店"]),
    "成城石井": (["成城石井 {b}店"], ["成城右井 {b}店"]),
    "業務スーパー": (["業務スーパー {b}店"], ["業務ス一パー {b}店"]),
    "マツモトキヨシ": (["matsukiyo マツモトキヨシ {b}店"], ["マツモトキヨツ {b}店"]),
    "ウエルシア": (["ウエルシア {b}店", "ウエルシア薬局 {b}店"], ["ウエルシア薬局 {b}居"]),
    "ツルハドラッグ": (["ツルハドラッグ {b}店"], ["ツルハドラツグ {b}店"]),
    "スギ薬局": (["スギ薬局 {b}店"], ["スギ楽局 {b}店"]),
    "ココカラファイン": (["ココカラファイン {b}店"], ["ココカラファイソ {b}店"]),
    "サンドラッグ": (["サンドラッグ {b}店"], ["サンドラツグ {b}店"]),
    "スターバックス": (["STARBUCKS COFFEE {b}店", "スターバックス コーヒー {b}店"], ["スターパックス コーヒー {b}店"]),
    "ドトールコーヒー": (["DOUTOR ドトールコーヒーショップ {b}店"], ["ドトールコーヒ一ショップ {b}店"]),
    "タリーズコーヒー": (["TULLY'S COFFEE {b}店"], ["TULLY'S C0FFEE {b}店"]),
    "コメダ珈琲店": (["珈琲所 コメダ珈琲店 {b}店"], ["珈琲所 コメダ珈琲居 {b}店"]),
    "マクドナルド": (["McDonald's マクドナルド {b}店"], ["McDona1d's {b}店"]),
    "モスバーガー": (["MOS BURGER モスバーガー {b}店"], ["モスバ一ガー {b}店"]),
    "吉野家": (["吉野家 {b}店"], ["吉野宗 {b}店"]),
    "すき家": (["すき家 {b}店"], ["すき宗 {b}店"]),
    "松屋": (["松屋 {b}店"], ["松尾 {b}店"]),
    "ガスト": (["ガスト {b}店"], ["ガス卜 {b}店"]),
    "サイゼリヤ": (["サイゼリヤ {b}店", "Saizeriya"], ["サイゼリセ {b}店"]),
    "ロイヤルホスト": (["Royal Host ロイヤルホスト {b}店"], ["ロイヤルホスト {b}居"]),
    "ヨドバシカメラ": (["ヨドバシカメラ マルチメディア{b}"], ["ヨドバシカメう マルチメディア{b}"]),
    "ビックカメラ": (["BicCamera ビックカメラ {b}店"], ["BicCamera ビツクカメラ {b}店"]),
    "ダイソー": (["DAISO ダイソー {b}店"], ["DAIS0 {b}店"]),
    "セリア": (["Seria セリア {b}店"], ["Serla {b}店"]),
    "カインズ": (["CAINZ カインズ {b}店"], ["CAlNZ {b}店"]),
    "コーナン": (["ホームセンターコーナン {b}店"], ["ホームセンターコ一ナン {b}店"]),
    "ENEOS": (["ENEOS セルフ{b}SS", "ENEOS"], ["ENE0S セルフ{b}SS"]),
    "出光": (["出光 セルフ{b}SS", "apollostation 出光 {b}"], ["出光 セルフ{b}SS"]),
    "ユニクロ": (["UNIQLO ユニクロ {b}店"], ["UNlQLO {b}店"]),
    "無印良品": (["無印良品 {b}", "MUJI 無印良品 {b}"], ["無印良晶 {b}"]),
    "ニトリ": (["ニトリ {b}店"], ["二トリ {b}店"]),
}

# ---------------------------------------------------------------------------
# Items: (name, price, reduced rate)

CONBINI = [("おにぎり 鮭", 160, True), ("おにぎり ツナマヨ", 150, True), ("緑茶 500ml", 140, True),
           ("ミックスサンド", 380, True), ("からあげ棒", 216, True), ("カップ麺", 236, True),
           ("ミネラルウォーター", 108, True), ("ホットコーヒーR", 120, True), ("ガム", 140, True),
           ("幕の内弁当", 598, True), ("ボールペン 黒", 198, False), ("単3電池 4本", 540, False),
           ("ビニール傘", 770, False), ("レジ袋 M", 3, False), ("ハンカチ", 550, False),
           ("雑誌", 480, False), ("ヨーグルト", 138, True), ("菓子パン", 148, True)]
SUPER = [("牛乳 1L", 228, True), ("食パン 6枚", 168, True), ("卵 10個", 258, True),
         ("鶏むね肉", 398, True), ("豚こま切落し", 498, True), ("キャベツ", 198, True),
         ("トマト", 298, True), ("納豆 3P", 98, True), ("絹豆腐", 88, True), ("バナナ", 198, True),
         ("食器用洗剤", 218, False), ("ゴミ袋 45L", 328, False), ("缶ビール 6缶", 1180, False),
         ("米 5kg", 2480, True), ("醤油 1L", 298, True), ("冷凍餃子", 258, True),
         ("ヨーグルト", 148, True), ("ティッシュ 5箱", 328, False)]
DRUG = [("目薬", 880, False), ("絆創膏", 398, False), ("ハンドソープ", 328, False),
        ("マスク 30枚", 698, False), ("風邪薬", 1580, False), ("胃腸薬", 1280, False),
        ("シャンプー", 798, False), ("歯磨き粉", 248, False), ("トイレットペーパー 12R", 498, False),
        ("お茶 2L", 158, True), ("のど飴", 198, True), ("日焼け止め", 1078, False),
        ("ビタミン剤", 1980, False)]
CAFE = [("ドリップコーヒー S", 350, False), ("カフェラテ T", 470, False), ("抹茶ラテ", 520, False),
        ("チーズケーキ", 480, False), ("サンドイッチ", 530, False), ("スコーン", 320, False),
        ("アイスティー", 390, False), ("ブレンド", 480, False), ("トースト", 450, False)]
FAST = [("ハンバーガー", 170, False), ("チーズバーガー", 200, False), ("ポテト M", 330, False),
        ("バリューセット", 750, False), ("牛丼 並", 468, False), ("牛丼 大盛", 598, False),
        ("みそ汁", 80, False), ("サラダ", 150, False), ("生姜焼定食", 690, False),
        ("コーラ M", 250, False)]
FAMIRES = [("ハンバーグ", 899, False), ("ミラノ風ドリア", 300, False), ("ドリンクバー", 350, False),
           ("ペペロンチーノ", 699, False), ("マルゲリータ", 400, False), ("チョコパフェ", 549, False),
           ("サーロインステーキ", 1480, False), ("シーザーサラダ", 499, False)]
ELECTRONICS = [("USBメモリ 64GB", 1980, False), ("ワイヤレスマウス", 3980, False),
               ("キーボード", 6840, False), ("HDMIケーブル 2m", 1280, False), ("USB充電器", 2980, False),
               ("SDカード 128GB", 2480, False), ("イヤホン", 4980, False), ("プリンタインク", 5980, False),
               ("モバイルバッテリー", 3480, False)]
HUNDRED = [("収納ケース", 110, False), ("ボールペン 3本", 110, False), ("ノート B5", 110, False),
           ("単4電池 4本", 110, False), ("フェイスタオル", 220, False), ("結束バンド", 110, False),
           ("保存容器", 110, False), ("LEDライト", 330, False), ("洗濯ネット", 110, False),
           ("クッキー", 108, True)]
HOME = [("収納ボックス", 1980, False), ("LED電球", 1298, False), ("延長コード 3m", 2702, False),
        ("SPF材 2x4", 498, False), ("木ネジ", 298, False), ("軍手 5双", 198, False),
        ("水性塗料", 1480, False), ("培養土 14L", 698, False), ("カーテン", 3990, False),
        ("クッション", 1290, False), ("フライパン", 1990, False), ("食器 5枚組", 499, False)]
CLOTHES = [("Tシャツ", 1990, False), ("ジーンズ", 3990, False), ("靴下 3足組", 990, False),
           ("シャツ", 2990, False), ("ジャケット", 5990, False), ("ベルト", 1990, False),
           ("ノート A5", 190, False), ("ボールペン", 120, False), ("レトルトカレー", 350, True),
           ("タオル", 990, False)]
IZAKAYA = [("生ビール", 580, False), ("お通し", 400, False), ("刺身盛合せ", 1480, False),
           ("焼鳥 5本盛", 900, False), ("だし巻き玉子", 580, False), ("唐揚げ", 680, False),
           ("ハイボール", 480, False), ("日本酒 一合", 780, False), ("枝豆", 380, False)]
SOBA = [("もりそば", 850, False), ("天ざるそば", 1650, False), ("鴨南蛮", 1700, False),
        ("そば味噌", 400, False), ("冷酒", 900, False), ("かけそば", 800, False)]
CHINESE = [("麻婆豆腐", 980, False), ("餃子 6個", 450, False), ("炒飯", 880, False),
           ("酢豚", 1280, False), ("瓶ビール", 650, False), ("担々麺", 1050, False)]
RAMEN = [("醤油らーめん", 900, False), ("味玉", 150, False), ("替玉", 150, False),
         ("餃子", 400, False), ("ライス", 150, False), ("つけ麺", 1000, False)]
BISTRO = [("本日の前菜", 1200, False), ("鴨のコンフィ", 2400, False), ("グラスワイン", 900, False),
          ("パン", 300, False), ("デザート盛合せ", 800, False), ("エスプレッソ", 500, False)]
YOSHOKU = [("オムライス", 1100, False), ("ビーフシチュー", 1800, False), ("エビフライ", 1500, False),
           ("ライス", 250, False), ("コーヒー", 400, False)]
BAKERY = [("クロワッサン", 280, True), ("バゲット", 380, True), ("あんぱん", 204, True),
          ("カレーパン", 260, True), ("食パン 1斤", 420, True), ("ラスク", 324, True)]
STATIONERY = [("コピー用紙 A4 500枚", 698, False), ("クリアファイル 10枚", 330, False),
              ("ボールペン 替芯", 110, False), ("ファイル", 264, False), ("付箋", 198, False),
              ("封筒 長3 100枚", 880, False), ("印鑑ケース", 1100, False)]
HARDWARE = [("コーススレッド 100本", 680, False), ("L字金具", 320, False), ("蝶番", 480, False),
            ("紙やすり", 150, False), ("作業手袋", 380, False), ("ペンチ", 1680, False)]
BOOKS = [("古書 経理実務入門", 1200, False), ("古書 写真集", 3500, False), ("古書 文庫 3冊", 600, False),
         ("古地図", 2800, False)]
FLOWERS = [("花束", 3300, False), ("鉢植え", 2200, False), ("ラッピング", 330, False),
           ("メッセージカード", 110, False), ("アレンジメント", 5500, False)]
LIQUOR = [("日本酒 720ml", 1650, False), ("焼酎 900ml", 1320, False), ("ワイン 赤", 2200, False),
          ("おつまみ", 398, True), ("ギフト箱", 220, False)]
JAPANESE = [("刺身定食", 1800, False), ("天ぷら定食", 1600, False), ("煮魚定食", 1500, False),
            ("茶碗蒸し", 450, False), ("瓶ビール", 700, False)]


def pick_items(pool, low, high, qty_chance=0.2):
    chosen = rng.sample(pool, min(rng.randint(low, high), len(pool)))
    return [(name, price, rng.choice([2, 2, 3]) if rng.random() < qty_chance else 1, reduced)
            for name, price, reduced in chosen]


# ---------------------------------------------------------------------------
# The receipt most shops print, with every difficulty it may carry

GARBLED_TOTALS = ["台計", "含計", "合言十", "目計", "合 計", "合討", "台言十", "Gat"]
CLEAN_TOTALS = ["合計", "合計", "合　計", "お買上計", "お会計", "合計金額"]
EMONEY = ["交通系IC", "Suica", "nanaco", "WAON", "楽天Edy", "iD", "QUICPay"]
BRANDED = {"Suica", "nanaco", "WAON", "PayPay", "VISA", "Tポイント", "dポイント", "楽天Edy", "iD",
           "QUICPay", "JCB", "Mastercard", "楽天ポイント", "Pontaポイント"}
POINT_CARDS = ["Tポイント", "dポイント", "Pontaポイント", "楽天ポイント", "WAON POINT", "nanacoポイント"]


def receipt_options(force):
    o = {
        "tax": rng.choice(["incl", "incl", "excl"]),
        "total": weighted([("clean", 38), ("inline", 10), ("spaced", 16), ("garbled", 16),
                           ("lost", 8), ("gs", 5), ("at", 7)]),
        "pay": weighted([("cash", 35), ("credit", 25), ("emoney", 25), ("qr", 15)]),
        "discount": weighted([(None, 72), ("coupon", 10), ("nebiki", 9), ("waribiki", 9)]),
        "points": 0 if rng.random() < 0.85 else rng.choice([50, 100, 100, 200, 300, 500]),
        "count": weighted([(None, 62), ("subtotal", 13), ("total", 13), ("line", 12)]),
        "stray": rng.random() < 0.12,
        "date_noise": weighted([(None, 62), ("dropped", 14), ("H", 12), ("garbage", 12)]),
        "reprint": rng.random() < 0.08,
        "register": rng.random() < 0.75,
        "point_card": rng.random() < 0.3,
        "fax": rng.random() < 0.1,
        "free_dial": rng.random() < 0.15,
        "service": False,
        "table": False,
        "order_no": False,
        "items_low": 2, "items_high": 6,
    }
    o.update(force)
    return o


def tendered_for(amount):
    for step in (1000, 5000, 10000):
        if amount < step * 10 and rng.random() < 0.6:
            return -(-amount // step) * step
    return amount + rng.choice([0, 10, 100, 500])


def retail(doc, header, items, o, when=None):
    """Draws a shop receipt under the given header rows and returns nothing;
    doc.date and doc.total are set to what the bookkeeper files."""
    day = when or random_date()
    doc.date = day
    if o["count"] == "total" and o["total"] not in ("clean", "inline", "garbled"):
        o["count"] = "line"  # those total lines have no room for the count
    time = random_time(8, 22)
    for row in header:
        doc.rows.append(row)

    if o["reprint"]:
        later = day + datetime.timedelta(days=rng.randint(2, 40))
        doc.t(f"印刷日時 {doc.d(later, 'slash')} {random_time(9, 18)}")
        doc.c("領収書(再発行)")
        doc.tr("print-date")

    noise = o["date_noise"]
    style = noise or rng.choice(CLEAN_DATE_STYLES)
    date_text = doc.d(day, style) + " " + time
    if noise == "dropped":
        doc.tr("dropped-day")
    elif noise:
        doc.tr("ocr-error-date")
    doc.tr("time")
    if o["register"]:
        reg_text = rng.choice([f"レジ{rng.randint(1, 9):04d} 責{digits(3)}", f"No.{digits(4)}",
                               f"#{rng.randint(1, 9)} No.{digits(4)}", f"取引No {digits(4)}-{digits(4)}"])
        doc.tr("register-number")
        if rng.random() < 0.5:
            doc.t(date_text + " " + reg_text)
        else:
            doc.t(date_text)
            doc.t(reg_text)
    else:
        doc.t(date_text)
    if o["table"]:
        doc.t(f"卓番 {rng.randint(1, 30)}  人数 {rng.randint(1, 6)}名  伝票No.{digits(5)}")
        doc.tr("register-number")
    if o["order_no"]:
        doc.t(f"注文番号 {rng.randint(100, 999)}  {rng.choice(['店内', 'お持ち帰り'])}")
        doc.tr("register-number")
    if not o["reprint"]:
        doc.c(rng.choice(["領収書", "領 収 書", "レシート", "領収証", ""]))

    # Items, with the reduced rate marked as receipts mark it.
    mark = rng.choice(["*", "※", " 軽"])
    goods = {10: 0, 8: 0}
    count = 0
    nebiki_done = 0
    for name, price, qty, reduced in items:
        rate = 8 if reduced else 10
        if qty > 1:
            # The name on its line, the quantity and unit price under it
            # with the line's amount.
            doc.t(name + (mark if reduced else ""))
            doc.p(rng.choice([f"  {qty}コ × 単{price}", f"  @{price:,} x {qty}", f"  {qty}点 @{price}"]),
                  yen(price * qty))
        else:
            doc.p(name + (mark if reduced else ""), yen(price * qty))
        goods[rate] += price * qty
        count += qty
        if o["discount"] == "nebiki" and not nebiki_done and price * qty >= 150:
            nebiki_done = rng.choice([20, 30, 50, 100]) if price * qty > 300 else 20
            doc.p(rng.choice(["  値引", "  割引", "  値引き"]), f"-{nebiki_done}")
            goods[rate] -= nebiki_done
            doc.tr("discount")
    item_total = goods[10] + goods[8]

    # Discounts on the whole purchase.
    discount = 0
    if o["discount"] in ("coupon", "waribiki") and item_total < 500:
        o["discount"] = None  # nobody prints a coupon on a 100-yen purchase
    if o["discount"] in ("coupon", "waribiki"):
        rate = 10 if goods[10] >= goods[8] else 8
        if o["discount"] == "coupon":
            discount = min(rng.choice([22, 30, 50, 100, 200]), max(10, goods[rate] // 3 // 10 * 10))
            label = rng.choice(["クーポン値引", "クーポン", "アプリクーポン"])
            off = f"-{yen(discount)}"
        else:
            pct = rng.choice([5, 10, 20])
            discount = max(1, goods[rate] * pct // 100)
            label = f"割引 {pct}%"
            off = f"-{discount:,}"
        if rng.random() < 0.6:
            doc.t(f"(商品合計{yen(item_total)})")
        else:
            doc.p("小計", yen(item_total))
        doc.p(label, off)
        goods[rate] -= discount
        doc.tr("discount")

    after = goods[10] + goods[8]
    count_text = f" {count}点"
    if o["service"]:
        service = after // 10
        doc.p("小計", yen(after))
        doc.p("サービス料 10%", yen(service))
        goods[10] += service
        after += service

    if o["tax"] == "excl":
        tax10, tax8 = goods[10] // 10, goods[8] * 8 // 100
        total = after + tax10 + tax8
        doc.p("小計" + (count_text if o["count"] == "subtotal" else ""), yen(after))
        if tax8 and tax10:
            doc.p("外税 8%", yen(tax8))
            doc.p("外税 10%", yen(tax10))
        else:
            doc.p(rng.choice(["消費税等", "外税", "消費税(外税)", f"外税 {8 if tax8 else 10}%"]),
                  yen(tax10 + tax8))
        doc.tr("subtotal-tax")
    else:
        tax10, tax8 = goods[10] * 10 // 110, goods[8] * 8 // 108
        total = after
        if o["count"] == "subtotal" or rng.random() < 0.3:
            doc.p("小計" + (count_text if o["count"] == "subtotal" else ""), yen(after))
        doc.tr("tax-included")
    if o["count"]:
        doc.tr("item-count")

    total_row(doc, total, o, count_text if o["count"] == "total" else "")

    if o["tax"] == "incl":
        if tax8:
            doc.p("(8%対象", yen(goods[8]) + ")")
            doc.p("(内消費税等 8%", yen(tax8) + ")")
        if tax10:
            doc.p("(10%対象", yen(goods[10]) + ")")
            doc.p("(内消費税等 10%", yen(tax10) + ")")
        if tax8 and rng.random() < 0.5:
            doc.t(f"{mark}印は軽減税率(8%)適用商品")

    paid = total - o["points"]
    if o["points"]:
        doc.p(rng.choice(["ポイント利用", "ポイント値引", "ポイントご利用"]), f"-{o['points']}")
        doc.p(rng.choice(["お支払金額", "お支払い", "支払金額"]), yen(paid))
        doc.tr("points", "payment-line")

    payment(doc, day, time, paid, o)

    if o["count"] == "line":
        doc.t(f"お買上点数 {count}点")
    if o["point_card"]:
        brand = rng.choice(POINT_CARDS)
        doc.t(f"{brand}カード ************{digits(4)}")
        doc.p("今回付与ポイント", f"{max(1, paid // 200)}P")
        doc.p("累計ポイント", f"{rng.randint(100, 20000):,}P")
        if brand in BRANDED:
            doc.tr("payment-brand")
        doc.tr("card-number")
    if noise in ("H", "garbage") and o["pay"] != "credit":
        # The date recognition broke at the top is printed again at the foot.
        doc.t(rng.choice(["取引日時 ", "お買上日 ", "発行 "]) + doc.d(day, rng.choice(["slash", "kanji0", "dash"]))
              + " " + time)
    if rng.random() < 0.5:
        doc.t(rng.choice(["またのご来店をお待ちしております", "返品の際はレシートをお持ちください",
                          "ありがとうございました"]))
    if o["free_dial"]:
        doc.t("お客様相談室 " + phone_number(free=True))
        doc.tr("phone-number")

    doc.total = str(paid)
    if not o["discount"] and not o["points"] and not o["service"] and o["tax"] == "incl":
        doc.tr("items-sum")


def total_row(doc, total, o, count_text):
    amount = yen(total)
    style = o["total"]
    if o["stray"] and total >= 1000 and style in ("clean", "inline"):
        amount = stray_period(amount)
        doc.tr("stray-period")
    label = rng.choice(CLEAN_TOTALS) + count_text
    if style == "clean":
        doc.p(label, amount)
    elif style == "inline":
        doc.t(f"{label} {amount}")
    elif style == "spaced":
        # Double-size line; sometimes its label is garbled too.
        label = rng.choice(["合計", "合計", "お会計", rng.choice(GARBLED_TOTALS[:4])])
        doc.big(spaced(label), spaced(amount))
        doc.tr("spaced-total")
        if label not in ("合計", "お会計"):
            doc.tr("garbled-total-label")
    elif style == "garbled":
        garbled = rng.choice(GARBLED_TOTALS) + count_text
        doc.p(garbled, amount) if rng.random() < 0.7 else doc.t(f"{garbled} {amount}")
        doc.tr("garbled-total-label")
    elif style == "lost":
        doc.r(amount)
        doc.tr("lost-total-label")
    elif style == "gs":
        doc.t(f"GS 言十学ら{total:,}")
        doc.tr("garbled-total-label", "lost-total-label")
    elif style == "at":
        doc.t(f"at {amount}")
        doc.tr("garbled-total-label")


def payment(doc, day, time, paid, o):
    pay = o["pay"]
    if pay == "cash":
        tendered = tendered_for(paid)
        if rng.random() < 0.3:
            doc.p(rng.choice(["現金", "お支払い"]), yen(paid))
            doc.tr("payment-line")
        doc.p(rng.choice(["お預り", "お預かり", "お預り金額", "現金"]), yen(tendered))
        doc.p(rng.choice(["お釣り", "お釣", "おつり"]), yen(tendered - paid))
        doc.tr("paid-change")
    elif pay == "credit":
        brand = rng.choice(["VISA", "JCB", "Mastercard", "AMEX"])
        doc.p(rng.choice(["クレジット", "クレジット支払", "お支払(クレジット)"]), yen(paid))
        doc.b()
        doc.c(rng.choice(["クレジットカード売上票", "お客様控え", "ご利用明細"]))
        doc.p("カード会社", brand)
        doc.p("会員番号", rng.choice(["************", "XXXX-XXXX-XXXX-"]) + digits(4))
        doc.p("有効期限", "XX/XX")
        doc.p(rng.choice(["ご利用日", "取引日", "売上日"]),
              doc.d(day, rng.choice(["slash", "dash", "kanji0"])) + " " + time)
        doc.p("承認番号", digits(6))
        doc.p("伝票番号", digits(5))
        if rng.random() < 0.5:
            doc.p("端末番号", f"{digits(5)}-{digits(3)}-{digits(5)}")
        doc.p("支払区分", "一括")
        doc.p("金額", yen(paid))
        doc.tr("card-number", "approval-number", "payment-line")
        if brand in BRANDED:
            doc.tr("payment-brand")
    elif pay == "emoney":
        brand = rng.choice(EMONEY)
        if rng.random() < 0.5:
            doc.p(rng.choice(["電子マネー", "電子マネー支払"]), yen(paid))
            doc.t(f"({brand})")
        else:
            doc.p(brand + rng.choice(["", "支払", "決済"]), yen(paid))
        if brand in ("交通系IC", "Suica", "nanaco", "WAON", "楽天Edy"):
            doc.p(rng.choice(["残高", "ご利用後残高"]), yen(rng.randint(50, 9000)))
        doc.t(f"カード番号 {rng.choice(['JE', 'NN', 'WA', 'XX'])}***-****-****-{digits(4)}")
        doc.tr("payment-line", "card-number")
        if brand in BRANDED:
            doc.tr("payment-brand")
    else:
        doc.p(rng.choice(["PayPay", "コード決済(PayPay)", "PayPay支払"]), yen(paid))
        doc.t(f"取引番号 {digits(20)}")
        doc.tr("payment-line", "payment-brand")


# ---------------------------------------------------------------------------
# Headers


def chain_header(doc, display, ocr=False, center=True):
    doc.vendor = display
    doc.chain = True
    doc.tr("chain")
    forms, errors = CHAINS[display]
    form = rng.choice(errors if ocr else forms)
    if ocr:
        doc.tr("ocr-error-vendor")
    place = rng.choice(PLACES)
    branch = place[0]
    rows = []
    add = (lambda text: rows.append(("center", text))) if center else (lambda text: rows.append(("text", text)))
    add(form.format(b=branch))
    if "{b}" not in form:
        add(branch + ("" if display in ("ENEOS",) else "店"))
    add(address(place))
    tel = phone_line()
    if rng.random() < 0.2:
        tel += "  " + fax_line()
        doc.tr("fax-number")
    add(tel)
    doc.tr("phone-number")
    if rng.random() < 0.85:
        add("登録番号 " + reg_number())
    return rows


def shop_header(doc, name, branch=None, company_form=False):
    """An independent shop: its name first, then its branch on a line of its
    own, address, phone and registration number."""
    doc.vendor = name
    doc.tr("shop-first-line")
    if company_form:
        doc.tr("issuer-company-form")
    rows = [("center", name)]
    if branch:
        rows.append(("center", branch))
        doc.tr("branch-line")
    rows.append(("center", address(rng.choice(TOKYO) if branch else None)))
    tel = phone_line()
    if rng.random() < 0.25:
        tel += " " + fax_line()
        doc.tr("fax-number")
    rows.append(("center", tel))
    doc.tr("phone-number")
    if rng.random() < 0.8:
        rows.append(("center", "登録番号 " + reg_number()))
        doc.tr("issuer-regnum")
    return rows


# ---------------------------------------------------------------------------
# Document makers. Each returns a Doc with date, total and vendor set.

SHOP_GENRES = {
    "convenience": (CONBINI, 2, 6, "roll58"),
    "supermarket": (SUPER, 4, 9, "roll80"),
    "drugstore": (DRUG, 2, 6, "roll80"),
    "cafe": (CAFE, 1, 4, "roll58"),
    "fast-food": (FAST, 1, 4, "roll58"),
    "restaurant": (FAMIRES, 2, 6, "roll80"),
    "electronics": (ELECTRONICS, 1, 4, "roll80"),
    "home": (HOME, 1, 5, "roll80"),
    "hundred-yen": (HUNDRED, 3, 8, "roll58"),
    "clothing": (CLOTHES, 1, 4, "roll80"),
}


def chain_shop(display, genre, ocr=False, **force):
    pool, low, high, paper = SHOP_GENRES[genre]
    if rng.random() < 0.3:
        paper = "roll58" if paper == "roll80" else "roll80"
    doc = Doc(genre, paper, rng.choice([GOTHIC, GOTHIC, GOTHIC, MINCHO]))
    if genre in ("cafe", "fast-food") and rng.random() < 0.6:
        force.setdefault("order_no", True)
    if genre == "restaurant":
        force.setdefault("table", rng.random() < 0.6)
    if genre == "electronics":
        force.setdefault("pay", rng.choice(["credit", "credit", "qr", "cash"]))
        force.setdefault("points", rng.choice([0, 0, 500, 1000, 1280]))
    if genre not in ("supermarket", "drugstore", "home"):
        # Shops that price with tax print tax-included receipts; supermarkets,
        # drugstores and home centres often still add the tax at the end.
        force.setdefault("tax", "incl")
    o = receipt_options(force)
    header = chain_header(doc, display, ocr, center=rng.random() < 0.7)
    retail(doc, header, pick_items(pool, low, high), o)
    return doc


INDEPENDENT_SHOPS = [
    # name, branch, kind, items, company form in the name
    ("居酒屋 はなび", "新橋店", "restaurant", IZAKAYA, False),
    ("手打ちそば 松月庵", None, "restaurant", SOBA, False),
    ("炭火焼鳥 とり勝", "神田駅前店", "restaurant", IZAKAYA, False),
    ("中華食堂 紅蓮", None, "restaurant", CHINESE, False),
    ("らーめん 凪風", "高田馬場店", "restaurant", RAMEN, False),
    ("ビストロ ル・ラパン", None, "restaurant", BISTRO, False),
    ("洋食 グリル白樺", None, "restaurant", YOSHOKU, False),
    ("和食処 みやこ路", None, "restaurant", JAPANESE, False),
    ("カフェ・ド・ソレイユ", None, "cafe", CAFE, False),
    ("喫茶 ひだまり", None, "cafe", CAFE, False),
    ("ベーカリー こむぎの丘", "本店", "shop", BAKERY, False),
    ("文具の山城堂", None, "shop", STATIONERY, False),
    ("有限会社丸喜金物店", None, "shop", HARDWARE, True),
    ("古書 月読堂", None, "shop", BOOKS, False),
    ("花工房 ミモザ", "自由が丘店", "shop", FLOWERS, False),
    ("酒舗 まるかわ", None, "shop", LIQUOR, False),
]


def independent_shop(entry, **force):
    name, branch, kind, pool, company = entry
    paper = rng.choice(["roll58", "roll80"])
    doc = Doc(kind, paper, rng.choice([GOTHIC, MINCHO]))
    force.setdefault("points", 0)  # few small shops take points; those that do are forced
    force.setdefault("point_card", rng.random() < 0.1)
    low = 1
    if kind == "restaurant":
        low = 2
        force.setdefault("table", True)
        force.setdefault("service", "居酒屋" in name and rng.random() < 0.5)
        force.setdefault("tax", rng.choice(["incl", "excl"]))
    header = shop_header(doc, name, branch, company)
    o = receipt_options(force)
    retail(doc, header, pick_items(pool, low, 5, 0.35), o)
    return doc


def fuel(display, ocr=False):
    doc = Doc("fuel", rng.choice(["roll58", "roll80"]))
    o = receipt_options({"discount": None, "count": None, "tax": "incl"})
    header = chain_header(doc, display, ocr)
    day = random_date()
    doc.date = day
    time = random_time(6, 22)
    doc.rows += header
    style = o["date_noise"] or rng.choice(CLEAN_DATE_STYLES)
    doc.t(f"{doc.d(day, style)} {time}")
    if o["date_noise"] == "dropped":
        doc.tr("dropped-day")
    elif o["date_noise"]:
        doc.tr("ocr-error-date")
        o["pay"] = "credit"  # the card slip prints the date again
    doc.t(f"POS{rng.randint(1, 8)} No.{digits(4)}  計量機 {rng.randint(1, 8)}番")
    doc.tr("register-number", "time", "unit-price")
    product, unit = rng.choice([("レギュラー", rng.randint(158, 178)), ("ハイオク", rng.randint(169, 189)),
                                ("軽油", rng.randint(145, 165))])
    litres = round(rng.uniform(15, 45), 2)
    amount = int(litres * unit)
    doc.t(product)
    doc.p("給油量", f"{litres:.2f}L")
    doc.p("単価", f"@{unit}")
    doc.p("金額", yen(amount))
    total_row(doc, amount, o, "")
    doc.p("(内消費税等", yen(amount * 10 // 110) + ")")
    payment(doc, day, time, amount, o)
    doc.total = str(amount)
    return doc


def rail_jr_east(ocr_date=False):
    doc = Doc("rail", rng.choice(["roll58", "a6"]), rng.choice([GOTHIC, MINCHO]))
    doc.vendor = "JR東日本"
    doc.chain = True
    doc.tr("chain")
    day = random_date()
    doc.date = day
    fare = rng.choice([170, 210, 1980, 2640, 4840, 6050, 10890, 14380])
    doc.big("領 収 書")
    doc.t(rng.choice(["上様", "株式会社サンプル商事 様"]))
    doc.tr("addressee")
    doc.b()
    # The amount stands alone, without a label, as on the station's forms.
    doc.big(f"¥{fare:,}※", None)
    doc.tr("lost-total-label")
    doc.t("但 乗車券類代として")
    doc.t("上記正に領収いたしました")
    if ocr_date:
        doc.t(doc.d(day, rng.choice(["H", "garbage"])))
        doc.tr("ocr-error-date")
    else:
        doc.t(doc.d(day, rng.choice(["kanji-sp", "kanji", "reiwa-sp"])))
    doc.t(rng.choice(["東日本旅客鉄道株式会社", "JR東日本"]))
    doc.t(f"{rng.choice(['新宿', '東京', '大宮', '仙台', '上野'])}駅 {rng.choice(['MV', 'みどりの窓口'])}{rng.randint(1, 40)} 発行")
    doc.t(f"No.{digits(5)}")
    doc.t("登録番号 " + reg_number())
    doc.p("(内消費税等", f"¥{fare * 10 // 110:,})")
    doc.tr("register-number")
    if ocr_date:
        doc.t("発行日時 " + doc.d(day, "slash") + " " + random_time())
    doc.total = str(fare)
    return doc


def rail_jr_central():
    """An online booking's e-mail: sent after the purchase, journey the same day."""
    doc = Doc("e-mail", "a4")
    doc.vendor = "JR東海"
    doc.chain = True
    doc.tr("chain", "header-date")
    day = random_date()
    doc.date = day
    sent = day + datetime.timedelta(days=rng.choice([0, 1, 1, 2]))
    doc.t("From: 東海旅客鉄道株式会社 <reserve@ex.example.jp>")
    doc.t(rng.choice([f"送信日時: {doc.d(sent, 'kanji')} {random_time()}",
                      "Date: " + sent.strftime("%a, %d %b %Y ") + random_time() + ":00 +0900"]))
    doc.t("件名: 【EX予約】ご購入内容のお知らせ")
    doc.b()
    doc.t("山田 太郎 様")
    doc.tr("addressee")
    doc.t("東海旅客鉄道株式会社をご利用いただきありがとうございます。")
    doc.t(f"お問合せ番号: {digits(4)}")
    doc.t(f"購入日: {doc.d(day, rng.choice(['kanji', 'slash']))}")
    doc.t(f"ご乗車日: {doc.d(day, 'kanji')}")
    frm, to, price = rng.choice([("東京", "新大阪", 14720), ("品川", "名古屋", 11300),
                                 ("東京", "京都", 14170), ("新横浜", "新大阪", 14390)])
    doc.t(f"{frm} {random_time(6, 20)}発 → {to} 着  のぞみ{rng.randint(1, 99)}号 {rng.randint(1, 16)}号車 {rng.randint(1, 20)}{rng.choice('ABCDE')}席")
    doc.p("ご購入金額", f"{price:,}円")
    doc.p("お支払方法", f"クレジットカード ************{digits(4)}")
    doc.t("登録番号 " + reg_number())
    doc.tr("card-number", "time")
    doc.total = str(price)
    return doc


def rail_metro():
    doc = Doc("rail", "roll80")
    doc.vendor = "東京メトロ"
    doc.chain = True
    doc.tr("chain")
    day = random_date()
    doc.date = day
    start = day + datetime.timedelta(days=rng.randint(1, 5))
    months = rng.choice([1, 3, 6])
    price = rng.choice([6580, 9830, 18750, 28020, 35500])
    doc.c("領 収 書")
    doc.t("東京地下鉄株式会社")
    doc.t(f"{rng.choice(['大手町', '銀座', '池袋', '表参道'])}駅 定期券うりば")
    doc.t("登録番号 " + reg_number())
    doc.b()
    doc.p("発行日", doc.d(day, rng.choice(["kanji", "slash"])))
    doc.t(f"通勤定期券 {months}ヶ月")
    doc.t(f"有効期間 {doc.d(start, 'kanji')}～{doc.d(start + datetime.timedelta(days=30 * months - 1), 'kanji')}")
    doc.p("金額", yen(price))
    doc.t("上記の金額を領収いたしました")
    doc.t(f"No.{digits(6)}")
    doc.tr("register-number")
    doc.total = str(price)
    return doc


def taxi(name=None, joined=False):
    doc = Doc("taxi", "roll58", rng.choice([GOTHIC, MINCHO]))
    chain = name is None
    day = random_date()
    doc.date = day
    doc.c("領 収 書")
    if chain:
        doc.vendor, doc.chain = "日本交通", True
        doc.t("日本交通株式会社")
        doc.tr("chain")
    else:
        doc.vendor = name
        doc.t(name)
        doc.tr("issuer-company-form")
    reg = reg_number()
    doc.t("登録番号 " + reg)
    if not chain:
        doc.tr("issuer-regnum")
    doc.t(phone_line())
    doc.tr("phone-number")
    fare = rng.choice([500, 800, 1100, 1500, 2300, 3400, 4700, 6800])
    pickup = rng.choice([0, 0, 300, 400])
    toll = rng.choice([0, 0, 0, 1320])
    total = fare + pickup + toll
    if joined:
        # The date and the amount print in two columns; recognition joins them.
        doc.t(f"{doc.d(day, 'slash')} {total:,}円")
        doc.tr("date-amount-line")
    else:
        doc.p("乗車日", doc.d(day, rng.choice(["kanji0", "slash", "reiwa"])))
    ride = datetime.datetime.combine(day, datetime.time(rng.randint(0, 22), rng.randrange(60)))
    off = ride + datetime.timedelta(minutes=rng.randint(6, 55))
    doc.t(f"乗車 {ride:%H:%M}  降車 {off:%H:%M}")
    doc.t(f"車番 {rng.randint(100, 9999)}  乗務員 {digits(6)}")
    doc.p("距離", f"{rng.uniform(1, 25):.1f}km")
    doc.tr("time", "register-number")
    doc.p("運賃", f"{fare:,}円")
    if pickup:
        doc.p("迎車料金", f"{pickup:,}円")
    if toll:
        doc.p("高速料金", f"{toll:,}円")
    if pickup or toll or not joined or rng.random() < 0.5:
        label = rng.choice(["合計", "領収金額", "合計金額", rng.choice(GARBLED_TOTALS)])
        doc.p(label, f"{total:,}円")
        if label in GARBLED_TOTALS:
            doc.tr("garbled-total-label")
    if rng.random() < 0.6:
        doc.p("お支払", rng.choice(["クレジット", "現金", "交通系IC", "PayPay"]))
        doc.tr("payment-brand")
    doc.t("ご乗車ありがとうございました")
    doc.total = str(total)
    return doc


def parking(name=None, branch=None, joined=False, overnight=False):
    doc = Doc("parking", "roll58")
    leave = random_date()
    enter = leave - datetime.timedelta(days=1 if overnight else 0)
    doc.date = leave
    doc.c(rng.choice(["領収証", "領 収 書"]))
    if name is None:
        doc.vendor, doc.chain = "タイムズ", True
        doc.t(f"タイムズ{rng.choice(GENERAL_BRANCHES)}")
        doc.tr("chain")
    else:
        doc.vendor = name
        doc.t(name)
        doc.t(branch)
        doc.tr("shop-first-line", "branch-line", "issuer-company-form")
    doc.t("登録番号 " + reg_number())
    if name:
        doc.tr("issuer-regnum")
    hours = rng.randint(1, 20) if overnight else rng.randint(1, 6)
    price = rng.choice([200, 300, 400]) * hours
    if overnight:
        price = min(price, rng.choice([1500, 2000, 2400]))
    t_in = random_time(6, 12)
    doc.p("入庫", f"{doc.d(enter, 'slash')} {t_in}")
    doc.p("出庫", f"{doc.d(leave, 'slash')} {random_time(13, 23)}")
    if overnight:
        doc.tr("several-dates")
    doc.p("駐車時間", f"{hours}時間{rng.randrange(60)}分")
    doc.p("駐車料金", yen(price))
    doc.p("割引", "¥0")
    if joined:
        doc.t(f"{doc.d(leave, 'slash')} {price:,}円")
        doc.tr("date-amount-line")
    else:
        doc.p("領収金額", yen(price))
    doc.p("(内消費税", f"¥{price * 10 // 110})")
    doc.t(f"精算機 No.{rng.randint(1, 4)}  車室 {rng.randint(1, 40)}")
    doc.t("お問合せ " + phone_number(free=True))
    doc.tr("phone-number", "register-number", "time")
    doc.total = str(price)
    return doc


def hotel(name=None, branch=None):
    doc = Doc("hotel", rng.choice(["a4", "roll80"]), rng.choice([GOTHIC, MINCHO]))
    nights = rng.randint(1, 3)
    check_in = random_date()
    check_out = check_in + datetime.timedelta(days=nights)
    doc.date = check_out
    rate = rng.choice([6800, 7700, 8800, 9900, 12800])
    levy = rng.choice([0, 100, 200]) * nights
    total = rate * nights + levy
    doc.c("領 収 書")
    addressee = rng.choice(["株式会社サンプル商事 様", "山田太郎 様", "上様"])
    doc.t(addressee)
    doc.tr("addressee")
    doc.t(f"No. {digits(6)}")
    doc.t(f"ご宿泊期間 {doc.d(check_in, 'kanji')} ～ {doc.d(check_out, 'kanji')} ({nights}泊)")
    doc.t(f"お部屋 {rng.randint(201, 1220)}  {'和室' if name and '旅館' in name else 'シングル'}")
    doc.p(f"宿泊料 @{rate:,} x {nights}", yen(rate * nights))
    if levy:
        doc.p("宿泊税", yen(levy))
    doc.p("合計", yen(total))
    doc.p("(内消費税等", yen(rate * nights * 10 // 110) + ")")
    brand = rng.choice(["VISA", "JCB", "現金"])
    doc.p("お支払", f"{brand} {yen(total)}")
    doc.tr("payment-line", "several-dates")
    if brand in BRANDED:
        doc.tr("payment-brand")
    doc.t("但し ご宿泊代として")
    doc.p("発行日", doc.d(check_out, rng.choice(["kanji", "slash"])))
    doc.b()
    if name is None:
        doc.vendor, doc.chain = "東横イン", True
        doc.t(f"東横INN {rng.choice(['品川駅高輪口', '新横浜駅前', '博多口駅前', '札幌駅北口'])}")
        doc.t("株式会社東横イン")
        doc.tr("chain")
    else:
        doc.vendor = name
        doc.t(name)
        if branch:
            doc.t(branch)
            doc.tr("branch-line")
    doc.t(address())
    doc.t(phone_line())
    doc.t("登録番号 " + reg_number())
    doc.tr("phone-number")
    if name:
        doc.tr("issuer-regnum")
    doc.total = str(total)
    return doc


def post_office():
    doc = Doc("post", rng.choice(["roll58", "roll80"]))
    doc.vendor, doc.chain = "日本郵便", True
    doc.tr("chain")
    day = random_date()
    doc.date = day
    after_rise = day >= datetime.date(2024, 10, 1)
    place = rng.choice(PLACES)
    doc.c(f"{place[0]}郵便局")
    doc.c(address(place))
    doc.c(phone_line())
    doc.c("日本郵便株式会社")
    doc.c("登録番号 " + reg_number())
    doc.tr("phone-number")
    doc.c("領 収 証 書")
    doc.t(f"{doc.d(day, rng.choice(['kanji-sp', 'slash', 'reiwa']))} {random_time(9, 17)}")
    doc.t(f"取扱局番号 {digits(5)}")
    doc.tr("register-number", "time")
    stamp = 110 if after_rise else 84
    lines = [("ゆうパック 60サイズ", rng.choice([870, 1030, 1100])), (f"切手 {stamp}円×10", stamp * 10),
             ("レターパックプラス", 600 if after_rise else 520), ("特定記録", 210 if after_rise else 160)]
    chosen = rng.sample(lines, rng.randint(1, 3))
    for name, price in chosen:
        doc.p(name, yen(price))
        if name.startswith("ゆうパック"):
            doc.t(f"  お問合せ番号 {digits(4)}-{digits(4)}-{digits(4)}")
            doc.tr("tracking-number")
    total = sum(p for _, p in chosen)
    o = receipt_options({"pay": rng.choice(["cash", "cash", "emoney"])})
    total_row(doc, total, o, "")
    payment(doc, day, "", total, o)
    doc.total = str(total)
    return doc


def courier(display):
    doc = Doc("courier", "roll58")
    doc.vendor, doc.chain = display, True
    doc.tr("chain", "tracking-number")
    day = random_date()
    doc.date = day
    company = {"ヤマト運輸": "ヤマト運輸株式会社", "佐川急便": "佐川急便株式会社"}[display]
    doc.c(company)
    doc.c(f"{rng.choice(['渋谷', '目黒', '江東', '港北'])}{'センター' if display == 'ヤマト運輸' else '営業所'}")
    doc.c(phone_line())
    doc.c("登録番号 " + reg_number())
    doc.tr("phone-number")
    doc.c("領収書")
    noise = rng.choice([None, "dropped"])
    doc.t(f"{doc.d(day, noise or rng.choice(CLEAN_DATE_STYLES))} {random_time(9, 20)}")
    if noise:
        doc.tr("dropped-day")
    doc.tr("time")
    size = rng.choice([60, 80, 100, 120])
    price = {60: 1060, 80: 1350, 100: 1650, 120: 1970}[size] + rng.choice([0, 0, 110, 220])
    doc.t(f"{'宅急便' if display == 'ヤマト運輸' else '飛脚宅配便'} {size}サイズ 1個")
    doc.t(f"{'伝票番号' if display == 'ヤマト運輸' else 'お問い合せ送り状No.'} {digits(4)}-{digits(4)}-{digits(4)}")
    doc.p("運賃", yen(price))
    o = receipt_options({"pay": rng.choice(["cash", "emoney", "qr"]), "stray": False})
    total_row(doc, price, o, "")
    doc.p("(内消費税等", yen(price * 10 // 110) + ")")
    payment(doc, day, "", price, o)
    doc.total = str(price)
    return doc


def telecom(display):
    doc = Doc("telecom", "a4", rng.choice([GOTHIC, MINCHO]))
    doc.vendor, doc.chain = display, True
    doc.tr("chain", "addressee", "issue-date", "several-dates")
    company = {"NTTドコモ": "株式会社NTTドコモ", "ソフトバンク": "ソフトバンク株式会社"}[display]
    issued = random_date()
    month_start = (issued.replace(day=1) - datetime.timedelta(days=1)).replace(day=1)
    month_end = issued.replace(day=1) - datetime.timedelta(days=1)
    due = issued.replace(day=28) if issued.day < 20 else issued + datetime.timedelta(days=15)
    doc.date = issued
    doc.c("ご利用料金のお知らせ(請求書)")
    doc.p(rng.choice(["山田太郎 様", "鈴木花子 様", "株式会社サンプル商事 御中"]),
          "発行日 " + doc.d(issued, rng.choice(["kanji", "slash"])))
    doc.p("", company)
    doc.p("", "登録番号 " + reg_number())
    doc.t(f"お客様番号 {digits(4)} {digits(4)} {digits(2)}   ご利用電話番号 090-{digits(4)}-{digits(4)}")
    doc.tr("phone-number")
    doc.t(f"ご請求年月 {issued.year}年{issued.month}月 ({month_start.month}月ご利用分)")
    doc.t(f"ご利用期間 {doc.d(month_start, 'kanji')}～{doc.d(month_end, 'kanji')}")
    lines = [("基本使用料", rng.choice([2178, 3278, 6160])), ("通話料", rng.randint(0, 2400)),
             ("データ通信料", rng.choice([0, 550, 1100])), ("ユニバーサルサービス料", 3),
             ("電話リレーサービス料", 1)]
    discount = rng.choice([0, 0, 1100, 550])
    sub = sum(p for _, p in lines) - discount
    tax = sub // 10
    total = sub + tax
    doc.p("ご請求金額", yen(total))
    doc.p("お支払期限", doc.d(due, "kanji"))
    doc.b()
    for name, price in lines:
        doc.p(name, f"{price:,}円")
    if discount:
        doc.p("割引額", f"-{discount:,}円")
    doc.p("小計(10%対象)", f"{sub:,}円")
    doc.p("消費税等", f"{tax:,}円")
    doc.p("合計", f"{total:,}円")
    doc.t("お問合せ " + phone_number(free=True))
    doc.tr("subtotal-tax", "payment-line")
    doc.total = str(total)
    return doc


def electricity():
    doc = Doc("utility", "a4", MINCHO)
    doc.vendor, doc.chain = "東京電力エナジーパートナー", True
    doc.tr("chain", "addressee", "issue-date", "several-dates")
    issued = random_date()
    reading = issued - datetime.timedelta(days=rng.randint(1, 4))
    start = reading - datetime.timedelta(days=rng.randint(29, 32))
    debit = issued + datetime.timedelta(days=rng.randint(10, 16))
    doc.date = issued
    doc.c("電気料金請求書")
    doc.p(rng.choice(["山田太郎 様", "鈴木花子 様"]), "発行日 " + doc.d(issued, "kanji"))
    doc.t("ご使用場所 " + address())
    doc.t(f"検針日 {doc.d(reading, 'kanji')}")
    doc.t(f"ご使用期間 {start.month}月{start.day}日～{reading.month}月{reading.day}日 ({(reading - start).days}日間)")
    kwh = rng.randint(150, 520)
    basic = rng.choice([935.25, 1247.00, 311.75])
    energy = int(kwh * rng.uniform(29.8, 40.5))
    renew = int(kwh * 3.49)
    fuel_adj = -int(kwh * rng.uniform(0, 9))
    total = int(basic) + energy + renew + fuel_adj
    doc.p("ご使用量", f"{kwh}kWh")
    doc.p("請求金額", f"{total:,}円")
    doc.p("  基本料金", f"{basic:,.2f}円")
    doc.p("  電力量料金", f"{energy:,}円")
    doc.p("  燃料費等調整額", f"{fuel_adj:,}円")
    doc.p("  再エネ発電賦課金等", f"{renew:,}円")
    doc.p("(うち消費税等相当額", f"{total * 10 // 110:,}円)")
    doc.t(f"口座振替予定日 {doc.d(debit, 'kanji')}")
    doc.t("東京電力エナジーパートナー株式会社")
    doc.t("登録番号 " + reg_number())
    doc.t("カスタマーセンター " + phone_number(free=True))
    doc.tr("phone-number", "tax-included")
    doc.total = str(total)
    return doc


def email_chain(display, shop_name, company):
    """An online store's order confirmation, printed from the mail program."""
    doc = Doc("e-mail", "a4")
    doc.vendor, doc.chain = display, True
    doc.tr("chain", "header-date", "addressee")
    items = pick_items(ELECTRONICS if "ヨドバシ" in shop_name else CLOTHES, 1, 3)
    email_body(doc, shop_name, company, items)
    return doc


def email_body(doc, shop_name, company, items):
    day = random_date()
    doc.date = day
    sent = day + datetime.timedelta(days=rng.choice([0, 1, 1, 2, 3]))
    doc.t(f"From: {shop_name} <order@shop.example.jp>")
    doc.t("To: yamada@example.jp")
    if rng.random() < 0.5:
        doc.t(f"送信日時: {doc.d(sent, 'kanji')} {random_time()}")
    else:
        doc.t("Date: " + sent.strftime("%a, %d %b %Y ") + random_time(10, 23) + ":" + f"{rng.randrange(60):02d} +0900")
    doc.t(f"件名: 【{shop_name}】ご購入ありがとうございます")
    doc.b()
    doc.t("山田 太郎 様")
    doc.t(f"この度は{shop_name}をご利用いただき、誠にありがとうございます。")
    doc.t(f"ご注文番号: {digits(3)}-{digits(7)}")
    label = rng.choice(["決済日", "ご利用日", "購入日", "取引日", "ご注文日"])
    doc.t(f"{label}: {doc.d(day, rng.choice(['kanji', 'slash', 'kanji-w']))} {random_time()}")
    doc.tr("time")
    doc.b()
    sub = 0
    for name, price, qty, _ in items:
        doc.p(f"{name} x {qty}", f"{price * qty:,}円")
        sub += price * qty
    shipping = 0 if sub >= 5000 else rng.choice([0, 550, 660])
    doc.p("商品合計", f"{sub:,}円")
    doc.p("送料", f"{shipping:,}円")
    coupon = rng.choice([0, 0, 0, 300, 500]) if sub > 2000 else 0
    if coupon:
        doc.p("クーポン割引", f"-{coupon:,}円")
        doc.tr("discount")
    total = sub + shipping - coupon
    doc.p(rng.choice(["お支払金額", "ご請求金額", "合計(税込)"]), f"{total:,}円")
    doc.p("(うち消費税", f"{total * 10 // 110:,}円)")
    method = rng.choice(["クレジットカード(VISA ****{})".format(digits(4)), "PayPay", "楽天ペイ", "代金引換"])
    doc.t(f"お支払方法: {method}")
    if "VISA" in method or "PayPay" in method:
        doc.tr("payment-brand")
    doc.b()
    doc.t("-" * 30)
    doc.t(company)
    doc.t(address())
    doc.t(phone_line())
    doc.t("登録番号 " + reg_number())
    doc.tr("phone-number", "tax-included")
    doc.total = str(total)


def email_independent(company, shop_name):
    doc = Doc("e-mail", "a4")
    doc.vendor = company
    doc.tr("header-date", "addressee", "issuer-company-form", "issuer-regnum")
    pool = rng.choice([STATIONERY, LIQUOR, FLOWERS, BAKERY + HUNDRED])
    email_body(doc, shop_name, company, pick_items(pool, 1, 4, 0.3))
    return doc


# ---------------------------------------------------------------------------
# Invoices and receipts of small companies

ADDRESSEES = ["株式会社サンプル商事 御中", "合同会社テスト物産 御中", "株式会社クイルマーシュ 御中",
              "山田太郎 様", "鈴木花子 様", "有限会社オオタ工務店 御中", "一般社団法人みどり会 御中"]

SERVICES = [("ウェブサイト保守 {m}月分", 1, [22000, 33000, 55000]), ("デザイン制作費", 1, [88000, 132000, 165000]),
            ("設計監理料", 1, [220000, 330000, 550000]), ("コンサルティング", 0, [15000, 20000, 30000]),
            ("交通費", 1, [1320, 2860, 4400]), ("システム保守 {m}月分", 1, [44000, 66000]),
            ("撮影費", 1, [55000, 77000]), ("印刷費 チラシ A4 1000部", 1, [18700, 24200]),
            ("配送料", 0, [1100, 1650]), ("電気工事 一式", 1, [85800, 121000])]

COMPANIES = ["有限会社マックプランニング", "株式会社青葉設計", "合同会社ミナトラボ", "㈱東和クリエイト",
             "株式会社ノースウインド", "有限会社大森電設", "株式会社シーガル物流", "Kumo Systems Co., Ltd.",
             "合同会社ベルツリー", "株式会社しらかば印刷", "株式会社みのり食品"]


def issuer_block(doc, issuer):
    """The issuer's name, address, phone and registration number, in the
    right-hand column of an A4 invoice (the text layer joins each with what
    stands left of it) or as lines of their own."""
    lines = [issuer, address(), phone_line() + ("  " + fax_line() if rng.random() < 0.5 else "")]
    reg = "登録番号 " + reg_number()
    if rng.random() < 0.4:
        lines[0] = f"{issuer}  {reg}"
    else:
        lines.insert(1, reg)
    doc.tr("issuer-regnum", "issuer-company-form", "phone-number")
    if "FAX" in lines[-1] or "Fax" in lines[-1]:
        doc.tr("fax-number")
    return lines


def invoice(issuer):
    doc = Doc("invoice", "a4", rng.choice([GOTHIC, MINCHO, MINCHO]))
    doc.vendor = issuer
    doc.tr("addressee", "issue-date")
    issued = random_date()
    doc.date = issued
    due = (issued.replace(day=1) + datetime.timedelta(days=62)).replace(day=1) - datetime.timedelta(days=1)
    period_start = issued.replace(day=1)
    m = issued.month
    items = []
    for name, allow_qty, prices in rng.sample(SERVICES, rng.randint(1, 4)):
        qty = rng.randint(2, 10) if allow_qty == 0 else 1
        items.append((name.format(m=m), qty, rng.choice(prices)))
    sub = sum(q * p for _, q, p in items)
    tax = sub // 10
    total = sub + tax
    label = rng.choice(["請求日", "発行日", "請求日", "ご請求日"])
    addressee = rng.choice(ADDRESSEES)
    if rng.random() < 0.3:
        addressee = "請求先: " + addressee
    block = issuer_block(doc, issuer)
    doc.c(rng.choice(["請 求 書", "適格請求書", "請求書(適格請求書)", "御 請 求 書"]))
    doc.p("", f"No. {issued.year}{m:02d}-{rng.randint(1, 99):02d}")
    doc.tr("register-number")
    period_first = rng.random() < 0.4
    if period_first:
        # A subject line with the service period stands left of the issue
        # date, so the text reads the period's dates first.
        doc.p(addressee, "")
        doc.p(f"件名: {m}月分 業務委託 ({doc.d(period_start, 'kanji')}～{doc.d(issued, 'kanji')})",
              f"{label} {doc.d(issued, rng.choice(['kanji', 'slash', 'reiwa']))}")
        doc.tr("several-dates")
    else:
        doc.p(addressee, f"{label} {doc.d(issued, rng.choice(['kanji', 'kanji0', 'slash', 'reiwa']))}")
    rest = ["下記のとおりご請求申し上げます。", "", f"ご請求金額 {yen(total)} (税込)",
            f"お支払期限 {doc.d(due, 'kanji')}"]
    for i in range(max(len(block), len(rest))):
        left = rest[i] if i < len(rest) else ""
        right = block[i] if i < len(block) else ""
        doc.p(left, right)
    doc.tr("several-dates")
    doc.b()
    doc.p("品名", "数量   単価   金額")
    for name, qty, price in items:
        doc.p(name, f"{qty}   {price:,}   {qty * price:,}")
    doc.b()
    doc.p("小計", yen(sub))
    doc.p("消費税(10%)", yen(tax))
    doc.p(rng.choice(["合計", "合計金額", "ご請求金額"]), yen(total))
    doc.p("10%対象", f"{yen(sub)}  消費税 {yen(tax)}")
    doc.tr("subtotal-tax", "payment-line")
    doc.b()
    doc.t(f"振込先: {rng.choice(['みずほ銀行', '三井住友銀行', '三菱UFJ銀行', 'りそな銀行'])} "
          f"{rng.choice(['渋谷支店', '新宿支店', '本店営業部', '横浜支店'])} 普通 {digits(7)}")
    doc.t(f"口座名義 {issuer}")
    doc.t("※振込手数料は貴社にてご負担願います。")
    doc.total = str(total)
    return doc


def invoice_carryover(issuer, mixed_rates=False):
    """The classic monthly statement: last month's amount and its payment
    first, then this month's deliveries by day."""
    doc = Doc("invoice", "a4", MINCHO)
    doc.vendor = issuer
    doc.tr("addressee", "issue-date", "several-dates")
    issued = random_date()
    doc.date = issued
    addressee = rng.choice(ADDRESSEES)
    block = issuer_block(doc, issuer)
    doc.c("御 請 求 書")
    doc.p(addressee, f"請求日 {doc.d(issued, rng.choice(['kanji', 'slash']))}")
    doc.p("", f"締日 {issued.day}日  請求No. {digits(6)}")
    for line in block:
        doc.p("", line)
    previous = rng.randint(20, 300) * 100 + rng.choice([0, 40, 80])
    doc.p("前回御請求額", yen(previous))
    doc.p("御入金額", yen(previous))
    doc.p("繰越金額", yen(0))
    pool = ([("米 10kg", 4980, 8), ("醤油 1.8L", 780, 8), ("食用油 16.5kg", 6800, 8),
             ("厨房用洗剤", 1280, 10), ("割り箸 100膳", 450, 10)] if mixed_rates else
            [("コピー用紙 A4", 2980, 10), ("トナー", 8800, 10), ("封筒 長3", 1650, 10),
             ("チラシ印刷 1000部", 12100, 10), ("名刺 100枚", 1980, 10)])
    lines = []
    day = issued - datetime.timedelta(days=25)
    for _ in range(rng.randint(3, 6)):
        day += datetime.timedelta(days=rng.randint(1, 5))
        name, price, rate = rng.choice(pool)
        qty = rng.randint(1, 6)
        lines.append((f"{day.month}/{day.day:02d}", name, qty, price, rate))
    sums = {8: 0, 10: 0}
    for _, _, qty, price, rate in lines:
        sums[rate] += qty * price
    taxes = {8: sums[8] * 8 // 100, 10: sums[10] // 10}
    bought = sums[8] + sums[10]
    total = bought + taxes[8] + taxes[10]
    doc.p("今回御買上額", yen(bought))
    doc.p("消費税額", yen(taxes[8] + taxes[10]))
    doc.p("今回御請求額", yen(total))
    doc.b()
    doc.p("日付  品名", "数量  単価  金額")
    for when, name, qty, price, rate in lines:
        doc.p(f"{when}  {name}{' ※' if rate == 8 else ''}", f"{qty}  {price:,}  {qty * price:,}")
    for rate in (8, 10):
        if sums[rate]:
            doc.p(f"{rate}%対象 {yen(sums[rate])}", f"消費税 {yen(taxes[rate])}")
    if mixed_rates:
        doc.t("※は軽減税率(8%)対象")
    doc.tr("subtotal-tax")
    doc.total = str(total)
    return doc


RECEIPT_ISSUERS = ["株式会社アルテ企画", "有限会社ひまわり造園", "行政書士 田村法務事務所",
                   "株式会社ソラリスデザイン", "合同会社アトリエ・ミル"]
PURPOSES = ["お品代", "設計料", "造園工事代", "書類作成報酬", "デザイン料", "講師謝礼"]


def receipt_book(issuer):
    """A handwritten-style receipt from a pad, as a small business issues it."""
    doc = Doc("receipt-book", rng.choice(["a6", "a4"]), MINCHO)
    doc.vendor = issuer
    doc.tr("addressee", "issuer-regnum")
    if re.search(r"株式会社|有限会社|合同会社", issuer):
        doc.tr("issuer-company-form")
    day = random_date()
    doc.date = day
    sub = rng.choice([5000, 12000, 30000, 45000, 80000, 150000])
    tax = sub // 10
    total = sub + tax
    doc.big("領 収 書")
    doc.p("", f"No. {digits(4)}")
    doc.tr("register-number")
    doc.t(rng.choice(["株式会社サンプル商事 様", "山田太郎 様", "上様", "合同会社テスト物産 様"]))
    doc.b()
    style = rng.choice(["plain", "plain", "kin"])
    if style == "kin":
        doc.big(f"金 {total:,} 円也")
    else:
        doc.big(f"¥{total:,}-")
    doc.t(f"但 {rng.choice(PURPOSES)}として")
    doc.t("上記正に領収いたしました")
    noise = rng.choice([None, None, "dropped"])
    doc.t(doc.d(day, noise or rng.choice(["kanji", "reiwa", "kanji-sp"])))
    if noise:
        doc.tr("dropped-day")
    doc.p("内訳 税抜金額", yen(sub))
    doc.p("消費税額等(10%)", yen(tax))
    if total >= 50000:
        doc.t("収入印紙 200")
    doc.b()
    doc.t(issuer)
    doc.t(address())
    doc.t(phone_line())
    doc.t("登録番号 " + reg_number())
    doc.tr("phone-number", "subtotal-tax")
    doc.total = str(total)
    return doc


# ---------------------------------------------------------------------------
# Dollars

SAAS = ["Brightloop Software, Inc.", "Tallyfern LLC", "Northpine Analytics, Inc.", "Quartzline Labs LLC",
        "Cobaltnote Inc.", "Harborlight Media, LLC"]
US_SHOPS = ["BLUE HERON DINER", "CEDAR STREET HARDWARE"]


def money(cents):
    return f"${cents // 100:,}.{cents % 100:02d}"


def saas(company):
    doc = Doc("saas", "a4", LATIN)
    doc.vendor = company
    doc.tr("dollars", "issuer-company-form")
    day = random_date()
    doc.date = day
    while True:
        sub = rng.choice([800, 1000, 1200, 1500, 2000, 2900, 4900, 9900]) * rng.randint(1, 3)
        sub += rng.choice([0, 0, 64, 99])
        rate, per = rng.choice([(0, 1), (0, 1), (10, 100), (825, 10000)])
        tax = sub * rate // per
        total = sub + tax
        if total % 100:  # a dollar amount with its cents, the case the app must keep
            break
    if rng.random() < 0.6:
        sent = day + datetime.timedelta(days=rng.choice([0, 1, 1]))
        doc.t(f"From: {company.split(',')[0].split(' ')[0]} <billing@mail.example.com>")
        doc.t("Date: " + sent.strftime("%a, %d %b %Y ") + random_time() + ":00 +0000")
        doc.t(f"Subject: Your receipt from {company} #{digits(4)}-{digits(4)}")
        doc.b()
        doc.tr("header-date")
    doc.t(company)
    doc.t(rng.choice(["548 Market St, PMB 12345", "2261 Harbor Way, Suite 400", "91 Pine St"]))
    doc.t(rng.choice(["San Francisco, CA 94104", "Austin, TX 78701", "Seattle, WA 98101"]))
    if rng.random() < 0.4:
        doc.t("Japan registration number " + reg_number())
        doc.tr("issuer-regnum")
    doc.b()
    kind = rng.choice(["Receipt", "Invoice"])
    doc.t(f"{kind} #{digits(4)}-{digits(4)}")
    doc.tr("register-number")
    fmt = rng.choice(["%B %-d, %Y", "%b %-d, %Y", "%-d %b %Y"])
    doc.p("Date paid" if kind == "Receipt" else "Invoice date", day.strftime(fmt))
    if kind == "Invoice":
        doc.p("Due date", day.strftime(fmt))
    doc.p("Payment method", rng.choice(["Visa - ", "Mastercard - ", "Amex •••• "]) + digits(4))
    doc.tr("card-number")
    doc.b()
    doc.t("Bill to")
    doc.t("Taro Yamada")
    doc.t("Tokyo, Japan")
    doc.tr("addressee")
    doc.b()
    end = day + datetime.timedelta(days=rng.choice([30, 31, 365]))
    plan = rng.choice(["Team plan", "Pro plan", "Starter", "Business seat"])
    since = day.strftime("%b %-d" if day.year == end.year else "%b %-d, %Y")
    doc.p(f"{plan} ({since} – {end.strftime('%b %-d, %Y')})", money(sub))
    doc.tr("several-dates")
    doc.p("Subtotal", money(sub))
    if tax:
        doc.p(rng.choice(["Tax (10%)", "JCT (10%)"]) if rate == 10 else "Sales tax (8.25%)", money(tax))
        doc.tr("subtotal-tax")
    label = rng.choice(["Total", "Total", "Amount charged"] if kind == "Receipt" else
                       ["Total", "Amount due", "Total due"])
    doc.t(f"{label} {money(total)}") if rng.random() < 0.4 else doc.p(label, money(total))
    doc.p("Amount paid", money(total))
    if rng.random() < 0.4:
        doc.p("Balance", "$0.00")
    doc.tr("payment-line")
    doc.b()
    doc.t(f"Questions? Contact billing@{company.split(' ')[0].lower().strip(',')}.example.com")
    doc.total = f"{total // 100}.{total % 100:02d}"
    return doc


def us_receipt(name):
    doc = Doc("us-receipt", "roll80", LATIN)
    doc.vendor = name
    doc.tr("dollars", "shop-first-line", "phone-number")
    day = random_date()
    doc.date = day
    doc.c(name)
    doc.c(rng.choice(["1420 Alder St", "88 Cedar Street", "305 Main Ave"]))
    doc.c(rng.choice(["Portland, OR 97205", "Bellevue, WA 98004", "Burlington, VT 05401"]))
    doc.c(f"({rng.randint(201, 989)}) 555-01{digits(2)}")
    doc.b()
    hour = rng.randint(8, 19)
    doc.t(f"{day.strftime('%m/%d/%Y')} {(hour - 1) % 12 + 1}:{rng.randrange(60):02d} {'AM' if hour < 12 else 'PM'}")
    clerk = rng.choice(['Kim', 'Alex', 'Sam'])
    doc.t(f"Check #{digits(4)}  Server: {clerk}" if "DINER" in name else f"Reg 2  Trans #{digits(5)}  Cashier: {clerk}")
    doc.tr("register-number", "time")
    pool = ([("Coffee", 275), ("Club Sandwich", 1425), ("Pancakes", 1150), ("Soup of the day", 695),
             ("Iced Tea", 325)] if "DINER" in name else
            [("Wood screws 1lb", 899), ("Paint brush 2in", 649), ("Duct tape", 799), ("Work gloves", 1299),
             ("Sandpaper 5pk", 549)])
    sub = 0
    for item, price in rng.sample(pool, rng.randint(2, 4)):
        qty = rng.choice([1, 1, 2])
        doc.p(f"{qty} {item}", f"{qty * price / 100:.2f}")
        sub += qty * price
    tax = sub * rng.choice([0, 101, 60]) // 1000
    while (sub + tax) % 100 == 0:
        sub += 25
        tax = sub * 101 // 1000
    total = sub + tax
    doc.p("SUBTOTAL", f"{sub / 100:.2f}")
    doc.p("TAX", f"{tax / 100:.2f}")
    doc.p("TOTAL", money(total))
    brand = rng.choice(["VISA", "MASTERCARD"])
    doc.p(brand, f"************{digits(4)}")
    doc.p("AUTH", digits(6))
    doc.p("AMOUNT", money(total))
    doc.t("THANK YOU - PLEASE COME AGAIN")
    doc.tr("subtotal-tax", "card-number", "approval-number", "payment-brand", "payment-line")
    doc.total = f"{total // 100}.{total % 100:02d}"
    return doc


# ---------------------------------------------------------------------------
# The plan: which documents, with the difficulties that must be among them


def plan():
    garbled = {"total": "garbled"}
    spaced_ = {"total": "spaced"}
    docs = [
        lambda: chain_shop("セブン-イレブン", "convenience", pay="emoney", total="spaced"),
        lambda: chain_shop("セブン-イレブン", "convenience", ocr=True, date_noise="garbage", pay="cash"),
        lambda: chain_shop("セブン-イレブン", "convenience", total="gs", pay="cash"),
        lambda: chain_shop("ファミリーマート", "convenience", pay="qr", total="garbled", count="total"),
        lambda: chain_shop("ファミリーマート", "convenience", ocr=True, point_card=True),
        lambda: chain_shop("ファミリーマート", "convenience", date_noise="dropped", total="lost", pay="cash"),
        lambda: chain_shop("ローソン", "convenience", ocr=True, total="at", pay="cash"),
        lambda: chain_shop("ローソン", "convenience", date_noise="H", pay="emoney", count="line"),
        lambda: chain_shop("ローソン", "convenience", reprint=True, **spaced_),
        lambda: chain_shop("ミニストップ", "convenience", **garbled),
        lambda: chain_shop("デイリーヤマザキ", "convenience", discount="coupon"),
        lambda: chain_shop("セイコーマート", "convenience", points=100, pay="cash"),
        lambda: chain_shop("イオン", "supermarket", tax="excl", count="line", pay="emoney", point_card=True),
        lambda: chain_shop("イトーヨーカドー", "supermarket", tax="excl", stray=True, total="clean", pay="cash"),
        lambda: chain_shop("西友", "supermarket", discount="nebiki", count="subtotal"),
        lambda: chain_shop("ライフ", "supermarket", tax="excl", **spaced_),
        lambda: chain_shop("マルエツ", "supermarket", ocr=True, discount="waribiki"),
        lambda: chain_shop("サミット", "supermarket", date_noise="dropped", total="garbled", tax="excl"),
        lambda: chain_shop("成城石井", "supermarket", pay="credit", stray=True, total="inline"),
        lambda: chain_shop("業務スーパー", "supermarket", tax="excl", count="total", pay="cash"),
        lambda: chain_shop("マツモトキヨシ", "drugstore", discount="coupon", points=100, tax="excl"),
        lambda: chain_shop("マツモトキヨシ", "drugstore", ocr=True, pay="credit", date_noise="H"),
        lambda: chain_shop("ウエルシア", "drugstore", points=200, point_card=True, total="spaced"),
        lambda: chain_shop("ツルハドラッグ", "drugstore", discount="waribiki", total="lost", pay="cash"),
        lambda: chain_shop("スギ薬局", "drugstore", tax="excl", count="subtotal"),
        lambda: chain_shop("ココカラファイン", "drugstore", discount="coupon", total="garbled", pay="qr"),
        lambda: chain_shop("サンドラッグ", "drugstore", stray=True, total="clean", pay="emoney"),
        lambda: chain_shop("スターバックス", "cafe", pay="emoney"),
        lambda: chain_shop("スターバックス", "cafe", ocr=True, date_noise="dropped"),
        lambda: chain_shop("ドトールコーヒー", "cafe", total="at", pay="cash"),
        lambda: chain_shop("タリーズコーヒー", "cafe", pay="qr", reprint=True),
        lambda: chain_shop("コメダ珈琲店", "cafe", total="spaced", pay="cash"),
        lambda: chain_shop("マクドナルド", "fast-food", pay="qr", total="garbled"),
        lambda: chain_shop("モスバーガー", "fast-food", date_noise="garbage", pay="credit"),
        lambda: chain_shop("吉野家", "fast-food", ocr=True, pay="cash"),
        lambda: chain_shop("すき家", "fast-food", total="lost", pay="emoney"),
        lambda: chain_shop("松屋", "fast-food", date_noise="H", pay="cash"),
        lambda: chain_shop("ガスト", "restaurant", discount="coupon", pay="credit"),
        lambda: chain_shop("サイゼリヤ", "restaurant", total="spaced", pay="cash"),
        lambda: chain_shop("ロイヤルホスト", "restaurant", total="garbled", pay="credit"),
        lambda: chain_shop("ヨドバシカメラ", "electronics", points=1280, pay="credit"),
        lambda: chain_shop("ビックカメラ", "electronics", points=500, total="spaced", count="total"),
        lambda: chain_shop("ダイソー", "hundred-yen", count="total", pay="cash"),
        lambda: chain_shop("セリア", "hundred-yen", count="line", total="garbled"),
        lambda: chain_shop("カインズ", "home", tax="excl", count="subtotal", pay="credit"),
        lambda: chain_shop("コーナン", "home", stray=True, total="clean", date_noise="dropped"),
        lambda: chain_shop("ニトリ", "home", pay="credit", total="lost"),
        lambda: chain_shop("無印良品", "clothing", discount="waribiki", pay="emoney"),
        lambda: chain_shop("ユニクロ", "clothing", ocr=True, pay="credit", count="total"),
        lambda: fuel("ENEOS"),
        lambda: fuel("出光"),
        lambda: rail_jr_east(),
        lambda: rail_jr_east(ocr_date=True),
        lambda: rail_jr_central(),
        lambda: rail_metro(),
        lambda: taxi(),
        lambda: taxi(joined=True),
        lambda: parking(joined=True),
        lambda: parking(joined=True, overnight=True),
        lambda: hotel(),
        lambda: post_office(),
        lambda: courier("ヤマト運輸"),
        lambda: courier("佐川急便"),
        lambda: telecom("NTTドコモ"),
        lambda: telecom("ソフトバンク"),
        lambda: electricity(),
        lambda: email_chain("ヨドバシカメラ", "ヨドバシ・ドット・コム", "株式会社ヨドバシカメラ"),
        lambda: email_chain("ユニクロ", "ユニクロ オンラインストア", "株式会社ユニクロ"),
    ]
    # Independent shops: each once, with difficulties spread over them.
    shop_force = [dict(total="garbled"), dict(total="spaced"), dict(date_noise="dropped"),
                  dict(pay="cash"), dict(total="lost", pay="cash"), dict(date_noise="garbage", pay="credit"),
                  dict(stray=True, total="clean"), dict(total="at", pay="cash"), dict(count="total"),
                  dict(discount="coupon"), dict(date_noise="H", pay="cash"), dict(points=100),
                  dict(total="gs", pay="cash"), dict(tax="excl"), dict(pay="qr"), dict(count="line")]
    for entry, force in zip(INDEPENDENT_SHOPS, shop_force):
        docs.append(lambda entry=entry, force=force: independent_shop(entry, **force))
    for i, company in enumerate(COMPANIES):
        if company in ("株式会社しらかば印刷", "株式会社みのり食品"):
            docs.append(lambda c=company: invoice_carryover(c, mixed_rates="食品" in c))
        else:
            docs.append(lambda c=company: invoice(c))
    for issuer in RECEIPT_ISSUERS:
        docs.append(lambda c=issuer: receipt_book(c))
    docs += [
        lambda: taxi("ひばり交通株式会社", joined=True),
        lambda: taxi("みなと自動車交通株式会社"),
        lambda: parking("有限会社桜川パーキング", "第2駐車場", joined=True),
        lambda: hotel("ホテル 汐見荘"),
        lambda: hotel("旅館 湯の花", "別館"),
        lambda: email_independent("株式会社ことり雑貨店", "ことり雑貨店 オンラインショップ"),
        lambda: email_independent("株式会社ことのは書房", "ことのは書房 Web Store"),
        lambda: email_independent("株式会社ハルニレ商店", "ハルニレ商店 オンライン"),
    ]
    docs += [lambda c=c: saas(c) for c in SAAS]
    docs += [lambda n=n: us_receipt(n) for n in US_SHOPS]
    return docs


# ---------------------------------------------------------------------------
# Checks that keep every document honest


def check(doc, name):
    text = doc.text()
    readable = readable_dates(doc.date)
    assert any(form in text for form in readable), f"{name}: date {doc.date} readable nowhere"
    if "dollars" in doc.traits:
        assert doc.total in text.replace("$", "").replace(",", ""), f"{name}: total {doc.total} nowhere"
    else:
        value = int(doc.total)
        forms = {f"{value:,}", str(value)}
        proved = any(f in text.replace("¥ ", "¥") for f in forms) or doc.traits & {"paid-change", "subtotal-tax"}
        assert proved, f"{name}: total {value} proved nowhere"
    if not doc.chain:
        assert doc.vendor in text, f"{name}: vendor {doc.vendor} not printed"


# Difficulties the corpus exists to measure: each must be on several documents
# whatever the seed, or the breakdown by trait says nothing about it.
REQUIRED = ["garbled-total-label", "lost-total-label", "spaced-total", "subtotal-tax", "tax-included",
            "paid-change", "items-sum", "payment-line", "payment-brand", "discount", "points",
            "item-count", "stray-period", "date-amount-line", "phone-number", "fax-number",
            "register-number", "card-number", "approval-number", "time", "header-date", "print-date",
            "issue-date", "several-dates", "dropped-day", "ocr-error-date", "addressee",
            "issuer-regnum", "issuer-company-form", "shop-first-line", "branch-line", "chain",
            "ocr-error-vendor", "dollars"]


def finish(doc):
    if len(doc.dates) > 1:
        doc.tr("several-dates")
    if not doc.chain:
        if re.search(r"株式会社|有限会社|合同会社|㈱|Inc\.|LLC|Co\., Ltd\.", doc.vendor):
            doc.tr("issuer-company-form")
        doc.tr("independent")


# ---------------------------------------------------------------------------
# Drawing

PAPER_WIDTHS = {"roll58": 58 * mm, "roll80": 80 * mm, "a6": 105 * mm, "a4": 210 * mm}
FONT_SIZES = {"roll58": 8, "roll80": 9.5, "a6": 10, "a4": 10.5}


def fitted(text, font, size, room):
    """The size at which the text fits the room, never below 60 %."""
    width = pdfmetrics.stringWidth(text, font, size)
    return size if width <= room else max(size * 0.6, size * room / width)


def draw(path, doc):
    width = PAPER_WIDTHS[doc.paper]
    size = FONT_SIZES[doc.paper]
    font = doc.font
    margin = 4 * mm if doc.paper.startswith("roll") else (10 * mm if doc.paper == "a6" else 18 * mm)
    room = width - 2 * margin
    heights = [size * (2.6 if row[0] == "big" else 1.5) for row in doc.rows]
    if doc.paper == "a4":
        height = 297 * mm
        scale = min(1.0, (height - 2 * margin) / (sum(heights) + size))
    elif doc.paper == "a6":
        height = max(148 * mm, sum(heights) + 2 * margin + size)
        scale = 1.0
    else:
        height = sum(heights) + 2 * margin + 4 * size
        scale = 1.0
    pdf = canvas.Canvas(path, pagesize=(width, height), invariant=1)  # same seed, same bytes
    pdf.setTitle("")
    y = height - margin - size
    for row, h in zip(doc.rows, heights):
        kind = row[0]
        if kind == "blank":
            y -= h * scale
            continue
        row_size = size * (1.7 if kind == "big" else 1.0)
        if kind == "big":
            y -= size * 0.8 * scale
        if kind in ("pair", "big") and row[2] is not None:
            left, right = row[1], row[2]
            gap = row_size
            s = fitted(left + right, font, row_size, room - gap)
            pdf.setFont(font, s)
            if left:
                pdf.drawString(margin, y, left)
            pdf.drawRightString(width - margin, y, right)
        else:
            text = row[1]
            s = fitted(text, font, row_size, room)
            pdf.setFont(font, s)
            if kind in ("center", "big"):
                pdf.drawCentredString(width / 2, y, text)
            elif kind == "right":
                pdf.drawRightString(width - margin, y, text)
            else:
                pdf.drawString(margin, y, text)
        y -= (h - (size * 0.8 if kind == "big" else 0)) * scale
    pdf.showPage()
    pdf.save()


def main():
    global rng
    parser = argparse.ArgumentParser(description="Receipts and invoices as recognition reads them.")
    parser.add_argument("outdir")
    parser.add_argument("--seed", type=int, default=20250301)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.outdir, exist_ok=True)
    pdfmetrics.registerFont(UnicodeCIDFont(GOTHIC))
    pdfmetrics.registerFont(UnicodeCIDFont(MINCHO))
    pdfmetrics.registerFont(TTFont(LATIN, LATIN_FILE))

    docs = [make() for make in plan()]
    order = list(range(len(docs)))
    rng.shuffle(order)
    counts = {}
    with open(os.path.join(args.outdir, "manifest.jsonl"), "w", encoding="utf-8") as manifest:
        for number, index in enumerate(order, 1):
            doc = docs[index]
            finish(doc)
            name = f"{number:03d}_{doc.kind}.pdf"
            check(doc, name)
            draw(os.path.join(args.outdir, name), doc)
            entry = {"file": name, "kind": doc.kind, "paper": doc.paper,
                     "date": doc.date.strftime("%Y%m%d"), "total": doc.total,
                     "vendor": unicodedata.normalize("NFKC", doc.vendor),
                     "traits": sorted(doc.traits),
                     "registration_numbers": sorted(set(re.findall(r"T\d{13}", doc.text())))}
            manifest.write(json.dumps(entry, ensure_ascii=False) + "\n")
            for trait in doc.traits:
                counts[trait] = counts.get(trait, 0) + 1
    scarce = [trait for trait in REQUIRED if counts.get(trait, 0) < 3]
    if scarce:
        raise SystemExit(f"seed {args.seed} leaves these on fewer than 3 documents: {scarce}")
    print(f"{len(docs)} documents in {args.outdir}")
    for trait, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"  {trait:22} {n}")


if __name__ == "__main__":
    main()
