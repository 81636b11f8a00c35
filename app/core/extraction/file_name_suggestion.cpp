#include "core/extraction/file_name_suggestion.h"

#include "core/base/text_trim.h"
#include "core/extraction/extraction_patterns.h"
#include "core/regex/ecma_regex.h"

#include <QStringView>
#include <QTextBoundaryFinder>
#include <algorithm>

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

// Counted the way the name is written to the disk, so that an unpaired
// surrogate counts as what it becomes there.
qsizetype utf8Bytes(QStringView text) {
    return text.toUtf8().size();
}

QString joinedName(const QString& date, const QString& memo, const QString& amount,
                   const QString& vendor) {
    const QString memoPart = memo.isEmpty() ? QString() : memo + QLatin1Char('_');
    return date + QLatin1Char('_') + memoPart + amount + QLatin1Char('_') + vendor +
           QStringLiteral(".pdf");
}

// The first character of `text` as people see it.
QString firstCharacter(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

} // namespace

QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes) {
    if (utf8Bytes(text) <= maxBytes) {
        return text;
    }
    qsizetype kept = 0;
    qsizetype keptBytes = 0;
    // Between characters as people see them: a cut inside an emoji sequence,
    // or between a letter and its combining mark, would leave a different
    // character at the end of the name.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = graphemes.toNextBoundary(); end > kept; end = graphemes.toNextBoundary()) {
        const qsizetype bytes = keptBytes + utf8Bytes(QStringView(text).sliced(kept, end - kept));
        if (bytes > maxBytes) {
            break;
        }
        kept = end;
        keptBytes = bytes;
    }
    if (kept > 0) {
        return text.left(kept);
    }
    // A first character too long to fit (a letter under hundreds of
    // combining marks) is cut between code points.
    while (kept < text.size()) {
        const bool pair = text[kept].isHighSurrogate() && kept + 1 < text.size() &&
                          text[kept + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const qsizetype bytes = keptBytes + utf8Bytes(QStringView(text).sliced(kept, width));
        if (bytes > maxBytes) {
            break;
        }
        kept += width;
        keptBytes = bytes;
    }
    return text.left(kept);
}

FileNameSuggestion fileNameSuggestion(const RenameValues& values) {
    if (values.date.isEmpty() || values.amount.isEmpty() || values.vendor.isEmpty()) {
        return {};
    }
    const QString vendor = withoutReservedCharacters(values.vendor);
    if (vendor.isEmpty()) {
        return {};
    }
    const QString memo = withoutReservedCharacters(trimWhiteSpace(values.memo));
    const QString whole = joinedName(values.date, memo, values.amount, vendor);
    constexpr qsizetype limit = maxFileNameBytes - reservedFileNameBytes;
    if (utf8Bytes(whole) <= limit) {
        return {whole, false};
    }
    // The room memo and vendor share: what the date, the amount, the
    // underscores and ".pdf" leave.
    const qsizetype fixedBytes =
        utf8Bytes(joinedName(values.date, {}, values.amount, {})) + (memo.isEmpty() ? 0 : 1);
    const qsizetype room = std::max<qsizetype>(limit - fixedBytes, 0);
    const qsizetype memoBytes = utf8Bytes(memo);
    const qsizetype vendorRoom = std::max(room - memoBytes, (room + 1) / 2);
    QString shortVendor = cutToUtf8Bytes(vendor, vendorRoom);
    if (shortVendor.isEmpty()) {
        shortVendor = firstCharacter(vendor);
    }
    const QString shortMemo =
        cutToUtf8Bytes(memo, std::max<qsizetype>(room - utf8Bytes(shortVendor), 0));
    return {joinedName(values.date, shortMemo, values.amount, shortVendor), true};
}

QString suggestedFileName(const RenameValues& values) {
    return fileNameSuggestion(values).fileName;
}

QString shortenedFileNameNotice() {
    return QStringLiteral(
        "ファイル名が長すぎる(255バイトを超える)ため、取引先と品名・メモの末尾を省きました");
}

bool isAmountZero(const QString& amount) {
    return amount == QLatin1String("0");
}

} // namespace qm
