#pragma once

#include <QString>

namespace qm {

// True for Unicode White_Space and the byte-order mark U+FEFF.
bool isTrimmedWhiteSpace(QChar unit);

// The text without leading and trailing white space as isTrimmedWhiteSpace
// defines it (QString::trimmed keeps U+FEFF).
QString trimWhiteSpace(const QString& text);

} // namespace qm
