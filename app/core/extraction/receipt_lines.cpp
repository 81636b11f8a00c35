#include "core/extraction/receipt_lines.h"

#include "core/extraction/vendor_habits.h"

#include <QString>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace qm {
namespace {

bool isAsciiDigit(QChar unit) {
    return unit >= QLatin1Char('0') && unit <= QLatin1Char('9');
}

bool isAsciiLetter(QChar unit) {
    return (unit >= QLatin1Char('a') && unit <= QLatin1Char('z')) ||
           (unit >= QLatin1Char('A') && unit <= QLatin1Char('Z'));
}

// A double-size line comes back from recognition with a space between every
// two characters; a line where most characters stand alone like that is
// read with those spaces removed (runs of two or more spaces stay).
QString closedUpLine(QStringView line) {
    qsizetype characters = 0;
    qsizetype standingAlone = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i].isSpace())
            continue;
        ++characters;
        if (i + 2 < line.size() && line[i + 1] == QLatin1Char(' ') && !line[i + 2].isSpace())
            ++standingAlone;
    }
    if (characters < 5 || standingAlone * 10 < (characters - 1) * 7)
        return line.toString();
    QString closed;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool single = line[i] == QLatin1Char(' ') && i > 0 && !line[i - 1].isSpace() &&
                            i + 1 < line.size() && !line[i + 1].isSpace();
        if (!single)
            closed += line[i];
    }
    return closed;
}

QString withoutSpaces(QStringView text) {
    QString kept;
    for (QChar unit : text)
        if (!unit.isSpace())
            kept += unit;
    return kept;
}

bool isCurrencySign(QChar unit) {
    return unit == QChar(u'¥') || unit == QLatin1Char('\\') || unit == QLatin1Char('$');
}

bool isMinusSign(QChar unit) {
    return unit == QLatin1Char('-') || unit == QChar(u'−') || unit == QChar(u'▲') ||
           unit == QChar(u'△');
}

// A number as the line writes it, before its label is known.
struct NumberToken {
    qsizetype labelEnd = 0; // where the text before it (its label) ends
    qsizetype end = 0;      // first unit after it, with its unit (円) if any
    std::int64_t cents = 0;
    bool marked = false;
    bool withCents = false;
    bool plain = false; // no sign, mark or separator: "3" in 小計 3 ¥8,200
    bool count = false; // 3点, 2個
    int digits = 0;
};

// The digits and separators from `at` on: 1,320 / 5.,950 / 11.51. Groups
// after the first must have three digits, except two decimals at the end.
struct NumberBody {
    qsizetype end = 0;
    std::int64_t cents = 0;
    bool withCents = false;
    bool separated = false;
    int digits = 0;
};

// `scannedEnd` is where the digits and separators end, whether they make a
// number or not: the caller goes on from there, so a long run such as
// "1,1,1,…" is read once, not from each of its digits.
std::optional<NumberBody> readBody(QStringView line, qsizetype at, qsizetype& scannedEnd) {
    QList<QStringView> groups;
    QList<QChar> separators;
    qsizetype i = at;
    while (true) {
        const qsizetype groupStart = i;
        while (i < line.size() && isAsciiDigit(line[i]))
            ++i;
        groups.append(line.mid(groupStart, i - groupStart));
        qsizetype next = i;
        while (next < line.size() && next - i < 2 &&
               (line[next] == QLatin1Char(',') || line[next] == QLatin1Char('.')))
            ++next;
        if (next == i || next >= line.size() || !isAsciiDigit(line[next]))
            break;
        separators.append(line[next - 1]);
        i = next;
    }
    scannedEnd = i;
    NumberBody body;
    body.end = i;
    body.separated = !separators.isEmpty();
    const bool decimals = !separators.isEmpty() && separators.back() == QLatin1Char('.') &&
                          groups.back().size() == 2 && line.mid(i - 3, 1) == QLatin1String(".");
    const qsizetype wholeGroups = groups.size() - (decimals ? 1 : 0);
    QString digits;
    for (qsizetype g = 0; g < wholeGroups; ++g) {
        if (g > 0 && groups[g].size() != 3)
            return std::nullopt;
        digits += groups[g];
    }
    if (digits.isEmpty() || digits.size() > 13)
        return std::nullopt;
    body.digits = int(digits.size());
    body.cents = digits.toLongLong() * 100 + (decimals ? groups.back().toInt() : 0);
    body.withCents = decimals;
    if (body.cents <= 0)
        return std::nullopt;
    return body;
}

bool isDateOrTimeSeparator(QChar unit) {
    return unit == QLatin1Char('/') || unit == QLatin1Char(':') || unit == QLatin1Char('.');
}

// What follows a number and makes it no amount: a rate, a date or time part
// (2024/05, 14:32, 年月日), or a word glued to it (3kg, 2x).
bool endsAsNonAmount(QStringView after) {
    static const QStringView refused = u"%年月日時分秒";
    if (after.isEmpty())
        return false;
    if (refused.contains(after.front()))
        return true;
    if (isDateOrTimeSeparator(after.front()) && after.size() > 1 && isAsciiDigit(after[1]))
        return true;
    return isAsciiLetter(after.front()) && !after.startsWith(QLatin1String("JPY")) &&
           !after.startsWith(QLatin1String("USD")) && !after.startsWith(QLatin1String("yen"));
}

bool endsAsCount(QStringView after) {
    static const QStringView counters = u"点個品枚コ名人泊件本";
    return !after.isEmpty() && counters.contains(after.front());
}

// The numbers of one line. Numbers glued to letters (No123, T1234…), parts
// of dates, times, phone numbers (0436-63-1165) and unit prices (@150) are
// skipped.
QList<NumberToken> numberTokens(QStringView line) {
    QList<NumberToken> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        if (!isAsciiDigit(line[i]) || (i > 0 && isAsciiDigit(line[i - 1]))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        const std::optional<NumberBody> body = readBody(line, i, end);
        const qsizetype bodyStart = i;
        i = end;
        if (!body)
            continue;
        // before: an optional minus, a currency sign, a space between them
        qsizetype start = bodyStart;
        bool marked = false;
        bool minus = false;
        // A minus stands right before the number or its sign: "Visa - 4242"
        // is a dash.
        for (int steps = 0; steps < 3 && start > 0; ++steps) {
            const QChar before = line[start - 1];
            const bool touching = start == bodyStart || line[start] != QLatin1Char(' ');
            if (isCurrencySign(before) && !marked)
                marked = true;
            else if (isMinusSign(before) && !minus && touching)
                minus = true;
            else if (!(before == QLatin1Char(' ') && steps == 0))
                break;
            --start;
        }
        while (start < bodyStart && line[start] == QLatin1Char(' '))
            ++start;
        const QChar glued = start > 0 ? line[start - 1] : QChar();
        const bool afterDigit = start > 1 && isAsciiDigit(line[start - 2]);
        const bool hyphenated = (minus && afterDigit) || (body->end + 1 < line.size() &&
                                                          line[body->end] == QLatin1Char('-') &&
                                                          isAsciiDigit(line[body->end + 1]));
        if (isAsciiLetter(glued) || isAsciiDigit(glued) || glued == QLatin1Char('@') ||
            glued == QLatin1Char('#') || (isDateOrTimeSeparator(glued) && afterDigit) || hyphenated)
            continue;
        QStringView after = line.mid(body->end);
        if (after.startsWith(QLatin1Char(' ')))
            after = after.mid(1);
        if (endsAsNonAmount(after))
            continue;
        NumberToken token;
        token.labelEnd = start;
        token.cents = body->cents;
        token.withCents = body->withCents;
        token.digits = body->digits;
        token.count = endsAsCount(after);
        token.marked = marked || after.startsWith(QChar(u'円'));
        token.end = body->end + (after.startsWith(QChar(u'円')) ? 1 : 0);
        token.plain = !marked && !minus && !body->separated && !token.marked;
        tokens.append(token);
    }
    return tokens;
}

bool hasLetters(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.isLetter(); });
}

} // namespace

AmountLabel amountLabelOf(QStringView labelText) {
    // Compared without spaces (the words below are written without them):
    // recognition splits and joins words at will ("合 計", "Amount paid").
    if (!hasLetters(labelText))
        return AmountLabel::None;
    const QString label = withoutSpaces(labelText);
    const auto containsAny = [&label](std::initializer_list<QStringView> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](QStringView word) { return label.contains(word); });
    };
    if (containsAny({u"TEL",        u"Tel",  u"電話",   u"FAX",          u"Fax",    u"登録番号",
                     u"No.",        u"NO.",  u"番号",   u"承認",         u"伝票",   u"レジ",
                     u"端末",       u"会員", u"担当",   u"責任者",       u"〒",     u"有効期限",
                     u"残高",       u"所持", u"獲得",   u"今回ポイント", u"付与",   u"累計",
                     u"カード番号", u"末尾", u"method", u"Method",       u"ending", u"****",
                     u"XXXX"}))
        return AmountLabel::Ignored;
    if (containsAny(
            {u"お釣", u"おつり", u"釣銭", u"釣り", u"オツリ", u"お返し", u"Change", u"CHANGE"}))
        return AmountLabel::Change;
    if (containsAny({u"預", u"現金", u"Cash", u"CASH"}))
        return AmountLabel::Tendered;
    if (containsAny({u"点数", u"数量", u"個数", u"Qty", u"QTY"}))
        return AmountLabel::Count;
    if (containsAny({u"内消費税", u"内税", u"(内", u"うち消費税", u"内訳", u"内消費税"}))
        return AmountLabel::IncludedTax;
    if (containsAny({u"対象"}))
        return AmountLabel::TaxBase;
    if (containsAny({u"小計", u"小言十", u"商品合計", u"税抜", u"Subtotal", u"SUBTOTAL",
                     u"SubTotal", u"Subtotal"}))
        return AmountLabel::Subtotal;
    if (containsAny({u"値引", u"割引", u"クーポン", u"値下", u"Discount", u"DISCOUNT"}) ||
        (label.contains(u"ポイント") && containsAny({u"利用", u"使用", u"支払", u"充当", u"値引"})))
        return AmountLabel::Discount;
    if (containsAny({u"消費税", u"税額", u"外税", u"Tax", u"TAX"}))
        return AmountLabel::AddedTax;
    if (containsAny({u"支払",       u"クレジット", u"カード",     u"電子マネー", u"交通系",
                     u"PayPay",     u"QUICPay",    u"iD",         u"Suica",      u"PASMO",
                     u"nanaco",     u"WAON",       u"Edy",        u"d払い",      u"ペイ",
                     u"PAY",        u"Pay",        u"VISA",       u"Visa",       u"JCB",
                     u"Master",     u"AMEX",       u"ご利用金額", u"ご利用額",   u"決済金額",
                     u"Amountpaid", u"AmountPaid", u"AMOUNTPAID", u"Paid",       u"Charged"}))
        return AmountLabel::Payment;
    // 合計 as recognition garbles it: 台計, 含計, 目計, 合言十; 計 alone is enough
    // once subtotals and tax totals are out of the way.
    if (containsAny({u"計", u"言十", u"合討", u"合訂", u"会計", u"請求", u"領収金額", u"お買上",
                     u"税込", u"Total", u"TOTAL", u"Amountdue", u"AmountDue", u"AMOUNTDUE",
                     u"Balancedue"}))
        return AmountLabel::Total;
    if (label == u"税" || label.endsWith(u"税"))
        return AmountLabel::AddedTax;
    return AmountLabel::None;
}

// How much of the text before a number its label may take.
constexpr qsizetype longestLabel = 48;

QList<LabelledAmount> labelledAmounts(QStringView text) {
    QList<LabelledAmount> amounts;
    QString previousLine; // a label standing on the line above its amount
    bool previousHadNumbers = true;
    int lineIndex = 0;
    for (QStringView rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = closedUpLine(rawLine);
        const QList<NumberToken> tokens = numberTokens(line);
        qsizetype labelStart = 0;
        const qsizetype firstOfLine = amounts.size();
        const bool anyMarked = std::any_of(tokens.begin(), tokens.end(),
                                           [](const NumberToken& t) { return t.marked; });
        for (qsizetype t = 0; t < tokens.size(); ++t) {
            const NumberToken& token = tokens[t];
            // A label is a few words; the cap keeps a line of many counts
            // (each leaving the label to the next number) from reading the
            // line again for every number.
            QStringView labelText = QStringView(line)
                                        .mid(labelStart, token.labelEnd - labelStart)
                                        .trimmed()
                                        .right(longestLabel);
            // 小計 3 ¥8,200: a small bare number before a marked amount counts
            // items, and the label before it is the amount's
            const bool countBeforeAmount =
                token.plain && token.digits <= 3 && anyMarked && t + 1 < tokens.size();
            if (!token.count && !countBeforeAmount)
                labelStart = token.end;
            if (t == 0 && !hasLetters(labelText) && !previousHadNumbers)
                labelText = QStringView(previousLine).trimmed().right(longestLabel);
            LabelledAmount amount;
            amount.cents = token.cents;
            amount.label = amountLabelOf(labelText);
            amount.line = lineIndex;
            amount.marked = token.marked;
            amount.withCents = token.withCents;
            amount.words = habitWords(labelText);
            if (token.count || countBeforeAmount)
                amount.label = AmountLabel::Count;
            amounts.append(amount);
        }
        for (qsizetype a = amounts.size() - 1; a >= firstOfLine; --a)
            if (amounts[a].label != AmountLabel::Count &&
                amounts[a].label != AmountLabel::Ignored) {
                amounts[a].lastOnLine = true;
                break;
            }
        if (hasLetters(line) || !tokens.isEmpty()) {
            previousLine = line;
            previousHadNumbers = !tokens.isEmpty();
        }
        ++lineIndex;
    }
    return amounts;
}

QString amountTextOf(std::int64_t cents) {
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace qm
