#!/usr/bin/python3
"""Checks the vendor dictionary against the app's keyword matching.

The app proposes a vendor by looking for the dictionary's keywords in a
document's text. This tool matches the same way and fails when the data would
make the app propose a wrong vendor:

  * a malformed line, a display name that cannot be part of a file name, a
    keyword that is not in NFKC form or folds to fewer than 2 characters, a
    display name or a folded keyword listed twice, a keyword that names a
    payment or point brand or a vendor that the built-in table already knows;
  * a keyword found in ordinary receipt and invoice text (totals, tax,
    payment and point lines, addresses, item names; ORDINARY_TEXT below);
  * a keyword of one entry found in a keyword or display name of another
    entry so that the other entry would lose at its own position (the same
    hit elsewhere is printed as a warning, for the author to judge);
  * a spot-check header (SPOT_CHECKS below) that names the wrong vendor.

Matching, as the app does it: the text and each keyword are NFKC-normalised
and folded (Latin letters to lower case; white space, the middle dots and
hyphen-like characters dropped). A keyword of folded length 4 or less must
match exactly and stand alone at each edge that is a Latin letter or digit
(no Latin letter or digit next to it) or katakana (no katakana next to it).
A longer keyword also matches with one substituted, inserted or deleted
character, with no edge rule. The hit that starts first wins; at the same
start an exact hit beats one with an error, then the longer keyword wins, and
then the entry earlier in the file.

Whether the app looks at the neighbours before or after dropping spaces and
dots is not part of the rule as written down, so the false-hit and collision
checks try both ("folded" and "raw" edges) and report a hit from either;
--text uses the folded neighbours and says so when the raw ones differ.

Usage:
  check_vendor_dictionary.py [--dictionary TSV]
      Check the dictionary; print every problem, warnings and a summary.
      Exit status 1 when there is a problem, else 0.
  check_vendor_dictionary.py [--dictionary TSV] --text FILE
      Print the entry whose keyword is the first hit in FILE's text ('-' for
      standard input), with the keyword and where it was found.

TSV defaults to app/core/vendors/vendor_dictionary.tsv in this repository.
"""
import argparse
import collections
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DICTIONARY = os.path.normpath(
    os.path.join(HERE, "..", "..", "app", "core", "vendors", "vendor_dictionary.tsv"))

CATEGORIES = [
    "convenience", "supermarket", "drugstore", "cafe", "fastfood", "restaurant", "department",
    "electronics", "homecentre", "discount", "apparel", "books", "fuel", "rail", "airline", "bus",
    "taxi", "parking", "hotel", "travel", "post", "delivery", "telecom", "utility", "saas",
    "online", "office", "other",
]

# A display name becomes part of a file name.
FORBIDDEN_IN_DISPLAY = set('\\/:*?"<>|')

DOTS = set("・･")
HYPHENS = set("-‐－‑–—−")

SHORT_LENGTH = 4  # folded length up to which a keyword must match exactly, at word edges

# Receipts print these brands of other companies as the way the customer paid
# or collected points, so they name no vendor. A folded keyword may not be one
# of the short ones, nor contain one of the longer ones.
PAYMENT_BRANDS = [
    "VISA", "Mastercard", "JCB", "PayPay", "Suica", "PASMO", "ICOCA", "nanaco", "WAON", "Edy",
    "楽天Edy", "iD", "QUICPay", "Tポイント", "Vポイント", "dポイント", "Ponta", "楽天ポイント",
    "d払い", "au PAY", "メルペイ", "American Express", "AMEX", "Diners", "UnionPay", "銀聯",
    "Alipay", "WeChat Pay", "Kitaca", "TOICA", "manaca", "SUGOCA", "nimoca", "はやかけん",
]
# The company behind a payment brand may be listed by its company name only.
PAYMENT_COMPANY_NAMES = ["PayPay株式会社"]
# Vendors that the app's built-in table knows; the dictionary must not compete.
BUILT_IN_NAMES = [
    "Google", "Apple", "Amazon", "アマゾンジャパン", "楽天", "Rakuten", "Microsoft", "Adobe",
    "Canva", "OpenAI", "ChatGPT", "Xserver", "エックスサーバー", "自動車税", "納税通知書",
    "App Store", "iTunes",
]

# Ordinary lines of receipts and invoices. No keyword may be found in them.
ORDINARY_TEXT = """
領収書
領収証
御領収書
レシート
請求書
御請求書
納品書
見積書
ご利用明細書
請求明細
お買上げ明細
上記正に領収いたしました
但し お品代として
但し 飲食代として
但し 宿泊代として
但し 交通費として
株式会社サンプル商事 御中
山田 太郎 様
ヤマダ タロウ 様
鈴木 花子 様
佐藤 様
田中 一郎 様
宇佐美 健 様
松本 様
お客様控え
お客様番号 0012345678
伝票番号 000123
レジ番号 0003
取引番号 1234-5678-9012
担当者 12 スズキ
責任者 サトウ
No. 004512
2024年5月12日(日) 14:32
2024/05/12 14:32
Date/Time 2024/05/12 14:32
TIME 14:32
合計 ¥1,280
小計 ¥1,164
合計金額 3,300円
税込合計金額 ¥11,000
ご請求金額 ¥5,500
お預り ¥2,000
お釣り ¥720
お預かり金額 10,000円
お釣り 0円
内消費税等 ¥116
(内消費税等 10% ¥100)
10%対象 ¥1,100 (内消費税 ¥100)
8%対象 ¥864 (内消費税 ¥64)
※は軽減税率(8%)適用商品です
軽減税率対象
外税 10% ¥500
消費税 10% 500円
非課税
不課税
課税対象額 ¥10,000
値引 -50
割引 -¥100
クーポン値引
会員割引
学割
ポイント利用 -100
登録番号 T1234567890123
適格請求書発行事業者登録番号 T9010001234567
インボイス登録番号 T1234567890123
お支払方法 クレジット
クレジットカード VISA ************1234
VISA **** **** **** 1234
Mastercard ****5678
JCB ****9012
American Express ****1005
承認番号 123456
端末番号 12345678901234
カード会社 三井住友カード
イオンカード 支払
お支払い PayPay ¥1,280
PayPay 残高
d払い ¥550
au PAY ¥880
メルペイ ¥300
交通系IC Suica ¥500
PASMO残高 ¥1,234
ICOCA
nanaco 支払 ¥398
WAON 支払 ¥398
楽天Edy ¥500
iD ¥1,000
QUICPay ¥1,000
電子マネー支払
Tポイント 12P
Vポイント 付与 12ポイント
dポイント 5P
Ponta ポイント 3P
楽天ポイント 10ポイント
今回ポイント 12P 累計ポイント 1,234P
ポイントカード提示
ポイント対象額 ¥1,000
QRコード決済
現金
現計 ¥1,280
お支払いありがとうございました
毎度ありがとうございます
またのご来店をお待ちしております
Thank you for shopping
Thank you very much
Total ¥1,280
Subtotal ¥1,164
Tax (10%) ¥116
Amount due ¥5,500
Balance due $0.00
Payment method: Credit card
Paid with card ending in 4242
Invoice number INV-2024-0001
Invoice date May 12, 2024
Due date June 12, 2024
Bill to: Taro Yamada
Billed to: Hanako Suzuki
Customer: Ichiro Tanaka, Kenji Sato, Yuki Takahashi, Aoki Mai, Daisuke Matsuda
Ship to: Kobayashi Naomi, Ito Saki, Watanabe Ken, Nakamura Rie
Description Qty Unit price Amount
Quantity 1
Unit price ¥500
Serial No. ABC123456
Standard Edition
Professional Edition license
Business plan (monthly)
Pro plan - annual subscription
Free trial ended
Parcel delivery
International shipping
Black / M
Navy / L
Wi-Fi Password: 12345678
Please keep this receipt
Registration number: T1234567890123
東京都千代田区丸の内1-9-1
東京都千代田区千代田1-1
東京都中央区銀座4-6-16
東京都中央区日本橋室町1-4-1
東京都港区六本木6-10-1
東京都港区南青山5-1-1
東京都渋谷区道玄坂2-1
東京都新宿区西新宿1-1-3
東京都豊島区南池袋1-28-1
東京都台東区上野7-1-1
東京都品川区大崎1-11-1
東京都世田谷区三軒茶屋2-11-22
神奈川県横浜市西区高島2-16-1
埼玉県さいたま市大宮区錦町630
千葉県船橋市本町7-1-1
愛知県名古屋市中村区名駅1-1-4
京都府京都市下京区烏丸通塩小路下ル東塩小路町
大阪府大阪市北区梅田3-1-1
大阪府大阪市中央区松屋町3-5
大阪府大阪市浪速区難波中2-10-70
兵庫県神戸市中央区三宮町1-1
福岡県福岡市博多区博多駅中央街1-1
北海道札幌市中央区北5条西2丁目
宮城県仙台市青葉区中央1-1-1
新潟県新潟市中央区万代1-1-1
〒100-0005
〒530-0001
TEL 03-1234-5678
TEL 06-6123-4567 FAX 06-6123-4568
お問い合わせ 0120-123-456
営業時間 10:00-21:00
https://www.example.co.jp/
info@example.co.jp
本店
新宿西口店
駅前店
ライフスタイル雑貨 ABC
おにぎり 鮭
おにぎり ツナマヨ
サンドイッチ
ホットコーヒー S
アイスコーヒー M
コーヒー
ブレンドコーヒー
カフェラテ トール
カフェモカ
抹茶ラテ
紅茶
オレンジジュース
ミネラルウォーター 500ml
アルカリイオン水
緑茶 ペットボトル
ブラック無糖
生ビール 中
ハイボール
ウーロン茶
お通し
チーズバーガー
フライドポテト M
チキンナゲット
ドリンクセット
牛丼 並
牛角煮定食
カレーライス
ラーメン
餃子 6個
パスタ
ピザ
サラダ
ケーキ
キャンディ
レジ袋 L 3円
エコバッグ
ボールペン 黒
ノート A4
コピー用紙 A4 500枚
クリアファイル
封筒 長3
トナーカートリッジ
インクカートリッジ
USBケーブル
乾電池 単3 4本
マウス
キーボード
延長コード
収入印紙
切手 84円
レターパックライト
ティッシュペーパー
トイレットペーパー
シャンプー
マスク 50枚入
目薬
風邪薬
サニーレタス
カスミソウ
ミニトマト
ガソリン レギュラー 30.00L
ハイオク
軽油
灯油
洗車
駐車料金 ¥600
駐車時間 2時間10分
入庫 14:02 出庫 16:12
コインパーキング
乗車券
特急券
定期券
運賃 ¥230
IC運賃
乗車日 2024/05/12
東京 → 新大阪
のぞみ 12号 7号車 5番A
乗車区間 新宿 - 池袋
タクシー料金
迎車料金
深夜割増
高速道路料金
ETC利用
宿泊料金
シングルルーム 1泊
朝食付き
入湯税
宿泊税
サービス料 10%
チェックイン 2024/05/12
宅配便
送料
手数料
振込手数料
代引手数料
配送料
発送 60サイズ
お届け予定日
ご利用料金
基本料金
月額基本料
通話料
データ通信料
ユニバーサルサービス料
電話リレーサービス料
電気料金
ガス料金
水道料金
下水道使用料
燃料費調整額
再エネ発電賦課金
ご使用量 250kWh
検針日 5月10日
口座振替のお知らせ
お近くのコンビニエンスストア・郵便局・銀行でお支払いください
月額プラン
年額プラン
ストレージ 2TB
ユーザー 5名
ライセンス
サブスクリプション
無料トライアル期間
クラウドサーバー
ドメイン更新
サーバー利用料
アカウント
会員番号
会員ランク ゴールド
スタンダードプラン
プレミアムプラン
ビジネスプラン
受付
書籍
雑誌
文房具
日用品
食料品
衣料品
医薬品
消耗品
家電
お買上げ点数 3点
返品・交換はレシートをお持ちください
軽減税率対象商品には※印を付けています
"""

# (receipt or invoice header, the display name the app should propose)
SPOT_CHECKS = [
    ("セブン-イレブン 千代田区役所前店", "セブン-イレブン"),
    ("FamilyMart", "ファミリーマート"),
    ("ファミマ 新宿三丁目店", "ファミリーマート"),
    ("STARBUCKS COFFEE 渋谷店", "スターバックス"),
    ("東日本旅客鉄道株式会社", "JR東日本"),
    ("LAWS0N", "ローソン"),
    ("ライフスタイル雑貨 ABC", None),
    ("ローソンストア100 大井町店", "ローソンストア100"),
    ("NATURAL LAWSON 神谷町店", "ナチュラルローソン"),
    ("ライフ 西五反田店\n株式会社ライフコーポレーション", "ライフ"),
    ("ドトールコーヒーショップ 新橋店", "ドトールコーヒー"),
    ("タイムズ24株式会社\nタイムズ新宿5丁目", "タイムズ"),
    ("三井のリパーク 渋谷2丁目", "三井のリパーク"),
    ("東横INN 品川駅高輪口", "東横イン"),
    ("日本郵便株式会社 丸の内郵便局", "日本郵便"),
    ("ヤマト運輸株式会社 宅急便センター", "ヤマト運輸"),
    ("株式会社NTTドコモ ご利用料金のお知らせ", "NTTドコモ"),
    ("東京電力エナジーパートナー株式会社 電気ご使用量のお知らせ", "東京電力エナジーパートナー"),
    ("ヨドバシカメラ マルチメディアAkiba", "ヨドバシカメラ"),
    ("ヨドバシ.com ご注文明細", "ヨドバシ.com"),
    ("ＥＮＥＯＳ セルフ 環七店", "ENEOS"),
    ("株式会社松屋フーズ 登録番号 T1234567890123", "松屋"),
    ("サイゼリア 大井町店", "サイゼリヤ"),
    ("ﾏｸﾄﾞﾅﾙﾄﾞ 新宿東口店", "マクドナルド"),
    ("UNIQLO 銀座店", "ユニクロ"),
    ("クレジットカード VISA\nスギ薬局 大井町店", "スギ薬局"),
    ("カフェラテ トール\nお支払い PayPay", None),
    ("Slack Technologies, LLC Invoice", "Slack"),
    ("freee株式会社 ご請求書", "freee"),
    ("アスクル株式会社 ASKUL 納品書", "アスクル"),
]


def nfkc(text):
    return unicodedata.normalize("NFKC", text)


def is_latin_letter(ch):
    return ch.isalpha() and unicodedata.name(ch, "").startswith("LATIN")


# Kanji that recognition reads for the katakana they look like; the app
# folds both sides to the katakana.
LOOKALIKES = {"口": "ロ", "一": "ー", "力": "カ", "工": "エ", "夕": "タ", "二": "ニ",
              "八": "ハ", "卜": "ト"}


def fold_char(ch):
    if ch.isspace() or ch in DOTS or ch in HYPHENS:
        return ""
    if is_latin_letter(ch):
        return ch.lower()
    return LOOKALIKES.get(ch, ch)


def fold(text):
    """The folded NFKC text and, for each folded character, its index in the NFKC text."""
    source = nfkc(text)
    folded = []
    origin = []
    for index, ch in enumerate(source):
        kept = fold_char(ch)
        if kept:
            folded.append(kept)
            origin.append(index)
    return "".join(folded), origin, source


def fold_keyword(keyword):
    return fold(keyword)[0]


def is_latin_or_digit(ch):
    return (ch.isascii() and ch.isalnum()) or is_latin_letter(ch)


def is_katakana(ch):
    return "\u30a1" <= ch <= "\u30ff" or "\u31f0" <= ch <= "\u31ff"


def edge_clash(keyword_edge, neighbour):
    if neighbour is None:
        return False
    if is_latin_or_digit(keyword_edge):
        return is_latin_or_digit(neighbour)
    if is_katakana(keyword_edge):
        return is_katakana(neighbour)
    return False


class Text:
    """A text prepared once for matching many keywords."""

    def __init__(self, raw):
        self.folded, self.origin, self.source = fold(raw)

    def neighbours(self, start, end, edges):
        """The characters just before and after folded [start, end), None at an edge."""
        if edges == "folded":
            before = self.folded[start - 1] if start > 0 else None
            after = self.folded[end] if end < len(self.folded) else None
            return before, after
        # Raw: a dropped space, dot or hyphen next to the keyword is an edge.
        first, last = self.origin[start], self.origin[end - 1]
        before = fold_char(self.source[first - 1]) if first > 0 else ""
        after = fold_char(self.source[last + 1]) if last + 1 < len(self.source) else ""
        return (before or None), (after or None)


def edit_distance(a, b, limit=2):
    """Levenshtein distance of a and b, or `limit` when it is at least that."""
    if abs(len(a) - len(b)) >= limit:
        return limit
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i] + [0] * len(b)
        for j, cb in enumerate(b, 1):
            current[j] = min(previous[j] + 1, current[j - 1] + 1,
                             previous[j - 1] + (ca != cb))
        if min(current) >= limit:
            return limit
        previous = current
    return min(previous[-1], limit)


def find_all(haystack, needle):
    start = haystack.find(needle)
    while start >= 0:
        yield start
        start = haystack.find(needle, start + 1)


def hits(keyword, text, edges="folded"):
    """(start in the folded text, number of errors) for each hit of the folded keyword,
    earliest first."""
    t = text.folded
    m = len(keyword)
    if m <= SHORT_LENGTH:
        found = []
        for start in find_all(t, keyword):
            before, after = text.neighbours(start, start + m, edges)
            if edge_clash(keyword[0], before) or edge_clash(keyword[-1], after):
                continue
            found.append((start, 0))
        return found
    # One edit leaves one half of the keyword intact; look only near the halves.
    half = m // 2
    head, tail = keyword[:half], keyword[half:]
    starts = set()
    for p in find_all(t, head):
        starts.add(p)
    for q in find_all(t, tail):
        starts.update((q - half - 1, q - half, q - half + 1))
    found = []
    for start in sorted(s for s in starts if 0 <= s < len(t)):
        best = 2
        for length in (m - 1, m, m + 1):
            if start + length > len(t):
                continue
            distance = edit_distance(t[start:start + length], keyword)
            if distance >= 2:
                continue
            # A character before the keyword that only adds an edit is not part of the hit.
            if distance > 0 and edit_distance(t[start + 1:start + length], keyword) < distance:
                continue
            best = min(best, distance)
        if best <= 1:
            found.append((start, best))
    return found


Entry = collections.namedtuple("Entry", "index line display category keywords folded")


def load(path, problems):
    entries = []
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    for number, line in enumerate(lines, 1):
        if line.endswith("\r"):
            problems.append(f"{path}:{number}: carriage return at the end of the line")
            line = line[:-1]
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = f"{path}:{number}"
        if len(fields) < 3:
            problems.append(f"{where}: malformed line (needs name, category and a keyword): {line!r}")
            continue
        if any(field != field.strip() or not field for field in fields):
            problems.append(f"{where}: empty field or white space around a field: {line!r}")
            continue
        display, category, keywords = fields[0], fields[1], fields[2:]
        if category not in CATEGORIES:
            problems.append(f"{where}: unknown category {category!r}")
        bad = sorted(set(display) & FORBIDDEN_IN_DISPLAY)
        if bad or any(unicodedata.category(ch).startswith("C") for ch in display):
            problems.append(f"{where}: display name {display!r} has a character a file name "
                            f"cannot have: {''.join(bad)!r}")
        folded = []
        for keyword in keywords:
            if keyword != nfkc(keyword):
                problems.append(f"{where}: keyword {keyword!r} is not in NFKC form "
                                f"(write {nfkc(keyword)!r})")
            f = fold_keyword(keyword)
            if len(f) < 2:
                problems.append(f"{where}: keyword {keyword!r} folds to fewer than 2 characters")
            folded.append(f)
        entries.append(Entry(len(entries), number, display, category, keywords, folded))
    return entries


def check_names(entries, problems, path):
    seen_display = {}
    seen_keyword = {}
    payment_short = {fold_keyword(b) for b in PAYMENT_BRANDS if len(fold_keyword(b)) <= 3}
    payment_long = [fold_keyword(b) for b in PAYMENT_BRANDS if len(fold_keyword(b)) > 3]
    built_in = [fold_keyword(b) for b in BUILT_IN_NAMES]
    allowed = {fold_keyword(n) for n in PAYMENT_COMPANY_NAMES}
    for entry in entries:
        where = f"{path}:{entry.line}"
        if entry.display in seen_display:
            problems.append(f"{where}: display name {entry.display!r} already used on line "
                            f"{seen_display[entry.display]}")
        seen_display.setdefault(entry.display, entry.line)
        for keyword, f in zip(entry.keywords, entry.folded):
            if f in seen_keyword:
                problems.append(f"{where}: keyword {keyword!r} folds to {f!r}, already listed on "
                                f"line {seen_keyword[f]}")
            seen_keyword.setdefault(f, entry.line)
            if f not in allowed:
                if f in payment_short or any(b in f for b in payment_long):
                    problems.append(f"{where}: keyword {keyword!r} names a payment or point brand")
            if any(b in f for b in built_in):
                problems.append(f"{where}: keyword {keyword!r} names a vendor of the built-in table")


def all_hits(entries, text, edges):
    """(start, errors, -keyword length, entry index, keyword) for every keyword found in
    text; sorted, the first is the hit the app takes."""
    found = []
    for entry in entries:
        for keyword, f in zip(entry.keywords, entry.folded):
            if len(f) <= SHORT_LENGTH:
                if f not in text.folded:
                    continue
            else:
                half = len(f) // 2
                if f[:half] not in text.folded and f[half:] not in text.folded:
                    continue
            for start, errors in hits(f, text, edges):
                found.append((start, errors, -len(f), entry.index, keyword))
    found.sort()
    return found


def check_ordinary_text(entries, problems):
    lines = [line for line in ORDINARY_TEXT.split("\n") if line.strip()]
    for line in lines:
        text = Text(line)
        reported = set()
        for edges in ("folded", "raw"):
            for start, _, _, index, keyword in all_hits(entries, text, edges):
                if (index, keyword) in reported:
                    continue
                reported.add((index, keyword))
                problems.append(f"false hit: keyword {keyword!r} of {entries[index].display!r} "
                                f"in ordinary text {line!r}")
    return len(lines)


def check_collisions(entries, problems, warnings):
    for owner in entries:
        texts = [(k, "keyword") for k in owner.keywords] + [(owner.display, "display name")]
        for string, kind in texts:
            text = Text(string)
            warned = set()
            failed = False
            own_found = False
            for edges in ("folded", "raw"):
                found = all_hits(entries, text, edges)
                own = [h for h in found if h[3] == owner.index]
                own_found = own_found or bool(own)
                for start, _, _, index, keyword in found:
                    if index != owner.index and (index, keyword) not in warned:
                        warned.add((index, keyword))
                        warnings.append(f"{entries[index].display!r} keyword {keyword!r} is found in "
                                        f"{owner.display!r} {kind} {string!r}")
                if not found or failed:
                    continue
                winner = found[0]
                if winner[3] != owner.index and any(h[0] == winner[0] for h in own):
                    failed = True
                    problems.append(f"collision ({edges} edges): in {owner.display!r} {kind} "
                                    f"{string!r}, {entries[winner[3]].display!r} keyword "
                                    f"{winner[4]!r} wins at the same position")
                elif winner[3] != owner.index and kind == "display name":
                    warnings.append(f"{owner.display!r} display name is named "
                                    f"{entries[winner[3]].display!r} ({edges} edges)")
            if kind == "display name" and not own_found:
                warnings.append(f"{owner.display!r}: no keyword of its own is found in the display name")


def first_hit(entries, raw, edges="folded"):
    text = Text(raw)
    found = all_hits(entries, text, edges)
    if not found:
        return None
    start, _, _, index, keyword = found[0]
    return entries[index], keyword, text.source[text.origin[start]:text.origin[start] + 24]


def check_spot_checks(entries, problems):
    for raw, expected in SPOT_CHECKS:
        for edges in ("folded", "raw"):
            hit = first_hit(entries, raw, edges)
            got = hit[0].display if hit else None
            if got != expected:
                problems.append(f"spot check ({edges} edges): {raw!r} names {got!r}, "
                                f"expected {expected!r}")


def summary(entries):
    counts = collections.Counter(entry.category for entry in entries)
    keywords = sum(len(entry.keywords) for entry in entries)
    lines = [f"entries: {len(entries)}", f"keywords: {keywords}"]
    for category in CATEGORIES:
        lines.append(f"  {category:12} {counts.get(category, 0)}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dictionary", default=DEFAULT_DICTIONARY)
    parser.add_argument("--text", metavar="FILE")
    parser.add_argument("--quiet", action="store_true", help="do not print warnings")
    args = parser.parse_args()

    problems = []
    entries = load(args.dictionary, problems)

    if args.text:
        if args.text == "-":
            raw = sys.stdin.read()
        else:
            with open(args.text, encoding="utf-8") as handle:
                raw = handle.read()
        hit = first_hit(entries, raw)
        if hit is None:
            print("no vendor")
        else:
            entry, keyword, context = hit
            print(f"{entry.display}\t{entry.category}\tkeyword {keyword!r} at {context!r}")
        raw_hit = first_hit(entries, raw, "raw")
        if (raw_hit and raw_hit[0].display) != (hit and hit[0].display):
            print(f"(with raw edges: {raw_hit[0].display if raw_hit else 'no vendor'})")
        return 1 if problems else 0

    check_names(entries, problems, args.dictionary)
    corpus_lines = check_ordinary_text(entries, problems)
    warnings = []
    check_collisions(entries, problems, warnings)
    check_spot_checks(entries, problems)

    if not args.quiet:
        for warning in warnings:
            print(f"warning: {warning}")
    for problem in problems:
        print(f"error: {problem}")
    print(summary(entries))
    print(f"ordinary text lines: {corpus_lines}, spot checks: {len(SPOT_CHECKS)}, "
          f"warnings: {len(warnings)}, problems: {len(problems)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
