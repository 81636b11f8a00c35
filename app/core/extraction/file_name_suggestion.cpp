#include "core/extraction/file_name_suggestion.h"

#include "core/base/text_trim.h"
#include "core/extraction/extraction_patterns.h"
#include "core/regex/ecma_regex.h"

namespace qm {
namespace {

// Control characters cannot be typed into most file browsers and some file
// systems refuse them; the bidirectional embeddings, overrides and isolates
// reorder what follows, so "abc\u202Efdp.exe" would show as "abcexe.pdf".
bool isInvisibleControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString withoutReservedCharacters(const QString& text) {
    static const EcmaRegex reserved(patterns::reservedFileNameCharacters);
    QString kept = reserved.replaceAll(text, [](const EcmaRegex::Match&) { return QString(); });
    kept.removeIf(isInvisibleControl);
    return kept;
}

} // namespace

QString suggestedFileName(const RenameValues& values) {
    if (values.date.isEmpty() || values.amount.isEmpty() || values.vendor.isEmpty())
        return {};
    const QString memo = withoutReservedCharacters(trimWhiteSpace(values.memo));
    const QString memoPart = memo.isEmpty() ? QString() : memo + QLatin1Char('_');
    return values.date + QLatin1Char('_') + memoPart + values.amount + QLatin1Char('_') +
           withoutReservedCharacters(values.vendor) + QStringLiteral(".pdf");
}

bool isAmountZero(const QString& amount) {
    return amount == QLatin1String("0");
}

} // namespace qm
