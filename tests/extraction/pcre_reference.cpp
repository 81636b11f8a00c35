/*
 * Rewrites an ECMAScript pattern in one left-to-right pass, tracking whether it is inside a
 * character class, and compiles the result with QRegularExpression's default options.
 */
#include "pcre_reference.h"

namespace qm::reference {
namespace {

// Bare class items without brackets, so they can also be spliced into a class that is already
// open.
const QString whiteSpaceItems = QStringLiteral(
    "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}"
    "\\x{205f}\\x{3000}\\x{feff}");

} // namespace

QString pcrePattern(const QString& ecmaPattern) {
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < ecmaPattern.size(); ++i) {
        const QChar c = ecmaPattern[i];
        // Taking both characters at once keeps `\\d` (a literal backslash, then d) unexpanded and
        // stops `\]` from closing a class; a lone trailing backslash is copied as is.
        if (c == QLatin1Char('\\') && i + 1 < ecmaPattern.size()) {
            const QChar next = ecmaPattern[++i];
            if (next == QLatin1Char('d'))
                out += inClass ? QStringLiteral("0-9") : QStringLiteral("[0-9]");
            else if (next == QLatin1Char('s'))
                out += inClass ? whiteSpaceItems
                               : QLatin1Char('[') + whiteSpaceItems + QLatin1Char(']');
            else
                out += c + QString(next);
            continue;
        }
        // Inside a class another `[` is literal, so there is no nesting to count: `[[\d]` becomes
        // `[[0-9]`.
        if (c == QLatin1Char('[') && !inClass)
            inClass = true;
        else if (c == QLatin1Char(']') && inClass)
            inClass = false;
        out += c;
    }
    return out;
}

QRegularExpression pcreRegex(const QString& ecmaPattern) {
    return QRegularExpression(pcrePattern(ecmaPattern));
}

} // namespace qm::reference
