#pragma once

// Small tests on text that several areas make alike.

#include <QStringView>
#include <algorithm>
#include <initializer_list>

namespace qm {

// Whether `text` contains any of `words` (exact, case-sensitive).
inline bool containsAnyOf(QStringView text, std::initializer_list<QStringView> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](QStringView word) { return text.contains(word); });
}

// One or more ASCII digits and nothing else (full-width digits are not).
inline bool isAsciiDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An amount as file names carry it: ASCII digits, or for documents in
// dollars digits, a point and two decimals ("11.51").
inline bool isAmountText(QStringView text) {
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return isAsciiDigits(text);
    return isAsciiDigits(text.left(point)) && text.size() - point == 3 &&
           isAsciiDigits(text.mid(point + 1));
}

} // namespace qm
