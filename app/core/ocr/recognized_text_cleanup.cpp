/*
 * Repairs typical misreadings in recognised Japanese receipt text through five passes, each
 * working on the previous one's result. The order matters: backslashes become yen signs first,
 * because the two number passes use a yen sign or 円 as proof of an amount. Look-alike letters
 * become digits before periods are judged, since that pass counts digits only. Spaces go before
 * years are joined, because the year pass needs a digit directly before 年.
 */
#include "core/ocr/recognized_text_cleanup.h"

namespace qm {
namespace {

constexpr char16_t yenSign = u'\u00a5';
constexpr char16_t yenUnit = u'円';

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The digit a recognised letter most likely stands for, or 0 if none.
char16_t digitLookingLike(QChar c) {
    switch (c.unicode()) {
    case u'O':
    case u'o':
        return u'0';
    case u'l':
    case u'I':
    case u'|':
        return u'1';
    case u'S':
    case u's':
        return u'5';
    case u'B':
        return u'8';
    default:
        return 0;
    }
}

bool isJapanese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30ff) || // CJK punctuation, hiragana, katakana
           (u >= 0x3400 && u <= 0x4dbf) || (u >= 0x4e00 && u <= 0x9fff) ||
           (u >= 0xf900 && u <= 0xfaff);
}

bool isDateOrAmountUnit(QChar c) {
    return c == u'年' || c == u'月' || c == u'日' || c == yenUnit;
}

bool isHorizontalSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

// Index of the first non-space character at or after i, looking forward.
qsizetype skipSpaces(const QString& text, qsizetype i) {
    while (i < text.size() && isHorizontalSpace(text[i]))
        ++i;
    return i;
}

// True when a yen sign, possibly followed by spaces, stands right before start.
bool yenSignBefore(const QString& text, qsizetype start) {
    qsizetype i = start - 1;
    while (i >= 0 && isHorizontalSpace(text[i]))
        --i;
    return i >= 0 && text[i] == yenSign;
}

bool yenUnitAfter(const QString& text, qsizetype end) {
    const qsizetype i = skipSpaces(text, end);
    return i < text.size() && text[i] == yenUnit;
}

QString backslashesBeforeNumbersAsYen(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] != u'\\')
            continue;
        const qsizetype next = skipSpaces(out, i + 1);
        if (next < out.size() && isAsciiDigit(out[next]))
            out[i] = QChar(yenSign);
    }
    return out;
}

bool isNumberRunCharacter(QChar c) {
    return isAsciiDigit(c) || digitLookingLike(c) != 0 || c == u',' || c == u'.';
}

// [start, end) is a maximal run of digits, look-alike letters and separators.
void repairNumberRun(QString& text, qsizetype start, qsizetype end) {
    // Separators at either end are punctuation around the number, so they are left out before the
    // neighbours are checked.
    while (start < end && (text[start] == u',' || text[start] == u'.'))
        ++start;
    while (end > start && (text[end - 1] == u',' || text[end - 1] == u'.'))
        --end;
    if (start == end)
        return;
    // A run touching another letter is part of a word: in "BOOK" the run "BOO" is followed by K
    // and stays as it is.
    if ((start > 0 && isAsciiLetter(text[start - 1])) ||
        (end < text.size() && isAsciiLetter(text[end])))
        return;
    int digits = 0;
    int letters = 0;
    for (qsizetype i = start; i < end; ++i) {
        if (isAsciiDigit(text[i]))
            ++digits;
        else if (digitLookingLike(text[i]) != 0)
            ++letters;
    }
    const bool markedAsAmount = yenSignBefore(text, start) || yenUnitAfter(text, end);
    // At least one real digit is required, so "SO" stays even after a yen sign. Otherwise letters
    // may not outnumber digits unless the run is marked as an amount: "1O0" becomes "100"
    // anywhere, but "lOO5", with three letters to one digit, becomes "1005" only beside a yen sign
    // or 円.
    if (letters == 0 || digits == 0 || (letters > digits && !markedAsAmount))
        return;
    for (qsizetype i = start; i < end; ++i)
        if (const char16_t digit = digitLookingLike(text[i]))
            text[i] = QChar(digit);
}

QString lookAlikeLettersAsDigits(const QString& text) {
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        if (!isNumberRunCharacter(out[i]) || out[i] == u',' || out[i] == u'.') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < out.size() && isNumberRunCharacter(out[end]))
            ++end;
        // The repair replaces characters one for one, so the end index still holds afterwards.
        repairNumberRun(out, i, end);
        i = end;
    }
    return out;
}

// Periods between digit groups of an amount marked by a yen sign before it
// or 円 after it become commas when every group after the first has three
// digits: "1.650" and "12.345.678", but not "1.50".
QString amountPeriodsAsCommas(const QString& text) {
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        if (!isAsciiDigit(out[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        // A separator belongs to the number only when a digit follows it, so the full stop in
        // "1.650." stays outside.
        while (end < out.size() &&
               (isAsciiDigit(out[end]) || ((out[end] == u'.' || out[end] == u',') &&
                                           end + 1 < out.size() && isAsciiDigit(out[end + 1]))))
            ++end;
        const bool marked = yenSignBefore(out, i) || yenUnitAfter(out, end);
        bool groupsOfThree = marked;
        int groupLength = -1; // digits since the last separator; -1 before the first
        // The first group may have any length, so its separator passes with -1. In "12.345.678"
        // the second period then finds a count of 3.
        for (qsizetype k = i; k < end && groupsOfThree; ++k) {
            if (isAsciiDigit(out[k])) {
                if (groupLength >= 0)
                    ++groupLength;
            } else {
                groupsOfThree = groupLength == -1 || groupLength == 3;
                groupLength = 0;
            }
        }
        // The last group has no separator after it and is checked here: "1.50" ends with 2 and
        // keeps its period. A number without separators still has -1 and passes unchanged.
        groupsOfThree = groupsOfThree && (groupLength == -1 || groupLength == 3);
        if (groupsOfThree)
            for (qsizetype k = i; k < end; ++k)
                if (out[k] == u'.')
                    out[k] = u',';
        i = end;
    }
    return out;
}

// A space after 円 and before a digit is kept, so "100円 200円" remains two amounts, while "5 月 3 日"
// closes up to "5月3日".
bool spaceBetweenIsNoise(QChar before, QChar after) {
    if (isJapanese(before) && isJapanese(after))
        return true;
    return (isAsciiDigit(before) && isDateOrAmountUnit(after)) ||
           (isDateOrAmountUnit(before) && isAsciiDigit(after) && before != yenUnit);
}

QString spacesInJapaneseDropped(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isHorizontalSpace(text[i])) {
            out += text[i++];
            continue;
        }
        const qsizetype next = skipSpaces(text, i);
        // Spaces at the start or end of the text have a neighbour on one side only and are kept.
        // Line breaks are not horizontal spaces, so lines are never joined.
        const bool noise =
            !out.isEmpty() && next < text.size() && spaceBetweenIsNoise(out.back(), text[next]);
        if (!noise)
            out += QStringView(text).mid(i, next - i);
        i = next;
    }
    return out;
}

// "201 9年" is a year split by a misread gap: digits and single spaces right
// before 年 that make exactly four digits are joined.
QString yearDigitsJoined(const QString& text) {
    QString out = text;
    for (qsizetype year = out.indexOf(u'年'); year > 0; year = out.indexOf(u'年', year + 1)) {
        qsizetype start = year;
        int digits = 0;
        bool spaced = false;
        // Walking back from 年, a space is taken only with a digit on both sides; a double space
        // ends the walk.
        while (start > 0 &&
               (isAsciiDigit(out[start - 1]) || (out[start - 1] == u' ' && start - 1 > 0 &&
                                                 isAsciiDigit(out[start - 2]) && start < year))) {
            --start;
            if (out[start] == u' ')
                spaced = true;
            else
                ++digits;
        }
        // With "12 2019年" the walk collects six digits, so the text is left alone rather than
        // guessing where the year begins.
        if (!spaced || digits != 4)
            continue;
        const qsizetype before = out.size();
        out.replace(start, year - start, out.mid(start, year - start).remove(u' '));
        // Removing spaces moves 年 to the left, and the index must follow or the next search could
        // skip a later 年. For "201 9年" the size falls from 6 to 5 and the index from 5 to 4.
        year -= before - out.size();
    }
    return out;
}

} // namespace

QString cleanRecognizedText(const QString& text) {
    QString out = backslashesBeforeNumbersAsYen(text);
    out = lookAlikeLettersAsDigits(out);
    out = amountPeriodsAsCommas(out);
    out = spacesInJapaneseDropped(out);
    return yearDigitsJoined(out);
}

} // namespace qm
