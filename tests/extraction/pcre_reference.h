#pragma once

#include <QRegularExpression>
#include <QString>

namespace qm::reference {

// The same ECMAScript pattern for Qt's PCRE2 engine: `\d` and `\s` spelled out
// with ECMAScript's meaning (PCRE2's own `\s` lacks U+3000, U+FEFF, ...).
QString pcrePattern(const QString& ecmaPattern);

QRegularExpression pcreRegex(const QString& ecmaPattern);

} // namespace qm::reference
