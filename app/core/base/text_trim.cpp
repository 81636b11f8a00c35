/*
 * Trims by moving two indexes inward over UTF-16 units until each meets a character to keep.
 */
#include "core/base/text_trim.h"

namespace qm {

bool isTrimmedWhiteSpace(QChar unit) {
    const char16_t c = unit.unicode();
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QString trimWhiteSpace(const QString& text) {
    qsizetype first = 0;
    // One past the end; in text of white space alone, first climbs to it and the result is empty.
    qsizetype last = text.size();
    while (first < last && isTrimmedWhiteSpace(text[first]))
        ++first;
    while (last > first && isTrimmedWhiteSpace(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace qm
