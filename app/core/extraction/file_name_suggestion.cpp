#include "core/extraction/file_name_suggestion.h"

#include "core/regex/ecma_regex.h"
#include "core/extraction/extraction_patterns.h"
#include "core/base/text_trim.h"

namespace qm {
namespace {

QString withoutReservedCharacters(const QString& text) {
    static const EcmaRegex reserved(patterns::reservedFileNameCharacters);
    return reserved.replaceAll(text, [](const EcmaRegex::Match&) { return QString(); });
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
