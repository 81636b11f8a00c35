#include "core/extraction/issuer_detection.h"

#include "core/base/text_checks.h"
#include "core/extraction/vendor_dictionary.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace qm {
namespace {

bool hasCompanyForm(QStringView line) {
    return containsAnyOf(line, {u"株式会社",     u"有限会社",
                                u"合同会社",     u"合資会社",
                                u"合名会社",     u"(株)",
                                u"(有)",         u"(同)",
                                u"一般社団法人", u"一般財団法人",
                                u"医療法人",     u"税理士法人",
                                u"NPO法人",      u"特定非営利活動法人",
                                u"Inc.",         u"INC.",
                                u"LLC",          u"Co., Ltd",
                                u"Co.,Ltd",      u"CO., LTD",
                                u"CO.,LTD",      u"Ltd.",
                                u"LTD.",         u"K.K.",
                                u"Corporation",  u"Corp."});
}

// T and 13 digits, whole or in groups: where it starts, or -1.
qsizetype registrationNumberAt(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('T') || (i > 0 && line[i - 1].isLetterOrNumber()))
            continue;
        qsizetype digits = 0;
        qsizetype j = i + 1;
        while (j < line.size() && digits < 13 &&
               (line[j].isDigit() || line[j] == QLatin1Char('-') || line[j] == QLatin1Char(' ')))
            digits += line[j++].isDigit() ? 1 : 0;
        if (digits == 13)
            return i;
    }
    return -1;
}

int digitCount(QStringView text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar unit) { return unit.isDigit(); }));
}

bool isAddress(QStringView line) {
    if (line.startsWith(QChar(u'〒')))
        return true;
    const qsizetype prefecture = [&] {
        for (QStringView mark :
             {QStringView(u"都"), QStringView(u"道"), QStringView(u"府"), QStringView(u"県")})
            if (const qsizetype at = line.indexOf(mark); at > 0)
                return at;
        return qsizetype(-1);
    }();
    const bool municipality = containsAnyOf(line, {u"市", u"区", u"町", u"村", u"郡"});
    return (prefecture > 0 && municipality) ||
           (municipality && digitCount(line) > 0 && containsAnyOf(line, {u"丁目", u"番地", u"-"}));
}

bool isTitleOrPhrase(QStringView bare) {
    return containsAnyOf(bare, {u"口座",
                                u"銀行",
                                u"振込",
                                u"名義",
                                u"金庫",
                                u"領収書",
                                u"領収証",
                                u"レシート",
                                u"請求書",
                                u"納品書",
                                u"見積書",
                                u"明細",
                                u"RECEIPT",
                                u"Receipt",
                                u"INVOICE",
                                u"Invoice",
                                u"控え",
                                u"いらっしゃいませ",
                                u"ありがとう",
                                u"毎度",
                                u"ご来店",
                                u"またのお越し",
                                u"お買上",
                                u"お買い上げ",
                                u"下記",
                                u"上記",
                                u"申し上げ",
                                u"ください",
                                u"http",
                                u"www.",
                                u"@",
                                u"合計",
                                u"小計",
                                u"税",
                                u"円",
                                u"¥",
                                u"ポイント",
                                u"日時",
                                u"登録番号",
                                u"TEL",
                                u"Tel",
                                u"電話",
                                u"FAX",
                                u"営業時間",
                                u"Date",
                                u"DATE",
                                u"No.",
                                u"担当",
                                u"レジ",
                                u"registration",
                                u"Registration",
                                u"number",
                                u"Number",
                                u"件名",
                                u"品名",
                                u"数量",
                                u"単価",
                                u"金額",
                                u"但し",
                                u"として",
                                u"支払"}) ||
           bare.endsWith(u"ます") || bare.endsWith(u"です") || bare.endsWith(u"。");
}

QString withoutLabel(QStringView line) {
    QStringView text = line.trimmed();
    for (QStringView label :
         {QStringView(u"発行元"), QStringView(u"発行者"), QStringView(u"販売元"),
          QStringView(u"請求元"), QStringView(u"事業者名"), QStringView(u"会社名"),
          QStringView(u"店名"), QStringView(u"店舗名"), QStringView(u"社名"),
          QStringView(u"Receipt from"), QStringView(u"Invoice from"), QStringView(u"From"),
          QStringView(u"Seller")})
        if (text.startsWith(label)) {
            text = text.mid(label.size()).trimmed();
            if (text.startsWith(QLatin1Char(':')) || text.startsWith(QChar(u'：')))
                text = text.mid(1).trimmed();
            break;
        }
    // what follows the name on the same line: its number, phone, address
    qsizetype cut = text.size();
    for (QStringView tail :
         {QStringView(u"登録番号"), QStringView(u"TEL"), QStringView(u"Tel"), QStringView(u"電話"),
          QStringView(u"FAX"), QStringView(u"〒"), QStringView(u"適格請求書発行事業者")})
        if (const qsizetype at = text.indexOf(tail); at >= 0)
            cut = std::min(cut, at);
    if (const qsizetype number = registrationNumberAt(text); number >= 0)
        cut = std::min(cut, number);
    text = text.left(cut).trimmed();
    while (!text.isEmpty() && QStringView(u":：/|()[]").contains(text.back()))
        text.chop(1);
    return text.trimmed().toString();
}

// A branch set apart at the end ("居酒屋 はなび 新橋店") is not the issuer's name.
QString withoutBranch(const QString& name) {
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space <= 1)
        return name;
    const QStringView last = QStringView(name).mid(space + 1);
    if (last.endsWith(u"店") || last.endsWith(u"支店") || last.endsWith(u"営業所") ||
        last.endsWith(u"店舗"))
        return name.left(space).trimmed();
    return name;
}

bool isJapanese(QChar c) {
    return (c >= u'\u3040' && c <= u'\u30FF') || (c >= u'\u4E00' && c <= u'\u9FFF');
}

// What recognition makes of a photo's specks and shadows ("Pa wate,", "fl
// ik", "\"Ba! me"): punctuation no name holds, or Latin letters that form no
// word of three. A wrong name proposed costs the user more than none.
bool looksGarbled(QStringView name) {
    if (containsAnyOf(name,
                      {u",", u";", u"!", u"?", u"\"", u"#", u"%", u"*", u"+",  u"<",  u">", u"=",
                       u"[", u"]", u"{", u"}", u"|",  u"~", u"^", u"_", u"\\", u"、", u"。"}))
        return true;
    if (std::any_of(name.begin(), name.end(), isJapanese))
        return false;
    qsizetype run = 0;
    for (const QChar c : name) {
        run = (c.isLetter() && c.unicode() < 0x80) ? run + 1 : 0;
        if (run >= 3)
            return false;
    }
    return true;
}

// The line as an issuer's name, if it reads as one.
std::optional<QString> nameOn(QStringView line) {
    if (isAddresseeLine(line) || isAddress(line))
        return std::nullopt;
    const QString name = withoutLabel(line);
    const QString bare = QString(name).remove(QLatin1Char(' '));
    if (bare.size() < 2 || name.size() > 40 || digitCount(name) > 2 || isTitleOrPhrase(bare) ||
        looksGarbled(name))
        return std::nullopt;
    if (!std::any_of(bare.begin(), bare.end(), [](QChar unit) { return unit.isLetter(); }))
        return std::nullopt;
    return withoutBranch(name);
}

// A two-column page (the customer and the message on the left, the issuer on
// the right) comes out of the text layer as lines whose columns are apart by
// a run of spaces; each column is read on its own, the right one first,
// where invoices print their issuer.
QList<QStringView> columnsOf(QStringView line) {
    constexpr qsizetype columnGap = 3;
    QList<QStringView> columns;
    qsizetype start = 0;
    qsizetype spaces = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i].isSpace()) {
            ++spaces;
            continue;
        }
        if (spaces >= columnGap || i == line.size()) {
            const QStringView column = line.mid(start, i - spaces - start).trimmed();
            if (!column.isEmpty())
                columns.prepend(column);
            start = i;
        }
        spaces = 0;
    }
    return columns;
}

// The lines of the text, each split into its columns (right to left).
QList<QList<QStringView>> nonEmptyLines(QStringView text) {
    QList<QList<QStringView>> lines;
    for (QStringView line : text.split(QLatin1Char('\n')))
        if (QList<QStringView> columns = columnsOf(line); !columns.isEmpty())
            lines.append(columns);
    return lines;
}

bool writesAnAmount(QStringView column) {
    return column.contains(QChar(u'¥')) || column.contains(QChar(u'円')) ||
           column.contains(QChar(u'$'));
}

// A line of amounts or dates: no name stands on it, and a receipt's shop
// line stands above the first.
bool endsTheHeader(QStringView line) {
    if (writesAnAmount(line))
        return true;
    for (qsizetype i = 0; i + 4 < line.size(); ++i)
        if (line[i].isDigit() && line[i + 1].isDigit() &&
            (QStringView(u"/年.:").contains(line[i + 2]) ||
             (line[i + 2].isDigit() && line[i + 3].isDigit() &&
              QStringView(u"/年.-").contains(line[i + 4]))))
            return true;
    return false;
}

// The first column of a line that reads as a name; none on a line of amounts
// or dates ("お支払   現金 ¥7,900", "発行日   2025年8月3日").
std::optional<QString> nameOnLine(const QList<QStringView>& columns) {
    if (std::any_of(columns.begin(), columns.end(), endsTheHeader))
        return std::nullopt;
    for (QStringView column : columns)
        if (auto name = nameOn(column))
            return name;
    return std::nullopt;
}

bool hasRegistrationNumber(const QList<QStringView>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](QStringView column) { return registrationNumberAt(column) >= 0; });
}

// Beside a registration number: the same line, else the nearest name above
// it (a company-form name first; of names on consecutive lines, "旅館 湯の花"
// above "別館", the first), else the line below.
std::optional<QString> nameBesideNumber(const QList<QList<QStringView>>& lines, qsizetype at) {
    if (auto name = nameOnLine(lines[at]))
        return name;
    const qsizetype from = std::max<qsizetype>(0, at - 6);
    std::optional<QString> nearest;
    bool nearestBlockEnded = false;
    for (qsizetype i = at - 1; i >= from; --i) {
        auto name = nameOnLine(lines[i]);
        if (name && hasCompanyForm(*name))
            return name;
        if (name && !nearestBlockEnded)
            nearest = name;
        else if (nearest)
            nearestBlockEnded = true;
    }
    if (nearest)
        return nearest;
    if (at + 1 < lines.size())
        if (auto name = nameOnLine(lines[at + 1]); name && hasCompanyForm(*name))
            return name;
    return std::nullopt;
}

// How many of the first lines a receipt's shop line may stand in.
constexpr qsizetype topLines = 6;

} // namespace

QString issuerName(QStringView head) {
    const QList<QList<QStringView>> lines = nonEmptyLines(head);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (hasRegistrationNumber(lines[i]))
            if (auto name = nameBesideNumber(lines, i))
                return *name;
    for (const QList<QStringView>& columns : lines)
        for (QStringView column : columns)
            if (hasCompanyForm(column))
                if (auto name = nameOn(column))
                    return *name;
    for (qsizetype i = 0; i < std::min(topLines, lines.size()); ++i) {
        const QList<QStringView>& columns = lines[i];
        if (std::any_of(columns.begin(), columns.end(), endsTheHeader))
            break;
        if (auto name = nameOnLine(columns))
            return *name;
    }
    return {};
}

} // namespace qm
