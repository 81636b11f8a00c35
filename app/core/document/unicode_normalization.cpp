#include "core/document/unicode_normalization.h"

#include <algorithm>

namespace qm {
namespace {

// Characters whose NFKC decomposition starts with a starter that never is the
// second part of a composition: nothing before them can reorder or compose
// with them or with anything after them, so NFKC(a + b) = NFKC(a) + NFKC(b)
// when b starts with one. Kept to ranges where that is plainly so: ASCII,
// full-width ASCII forms (they decompose to ASCII), kana letters, Kangxi
// radicals and CJK ideographs (they have no decomposition or decompose to an
// ideograph).
bool isSafeCutBefore(char16_t unit) {
    return unit < 0x80 || (unit >= 0xFF01 && unit <= 0xFF5E) ||
           (unit >= 0x3041 && unit <= 0x3096) || (unit >= 0x30A1 && unit <= 0x30FA) ||
           (unit >= 0x2F00 && unit <= 0x2FD5) || (unit >= 0x4E00 && unit <= 0x9FFF);
}

} // namespace

QString toNfkc(QStringView text, qsizetype chunkSize) {
    chunkSize = std::max<qsizetype>(chunkSize, 1);
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    qsizetype at = chunkSize;
    while (start < text.size()) {
        while (at < text.size() && !isSafeCutBefore(text[at].unicode()))
            ++at;
        const qsizetype end = std::min(at, text.size());
        result += text.mid(start, end - start).toString().normalized(QString::NormalizationForm_KC);
        start = end;
        at = end + chunkSize;
    }
    return result;
}

} // namespace qm
