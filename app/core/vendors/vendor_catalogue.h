#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qm {

// The 179 vendors that the picker offers to everyone, in display order.
const QStringList& builtInCandidates();

// Whether `name` is listed for the search text `query`: an empty query lists
// everything; otherwise a case-insensitive substring test using the
// language-independent Unicode lower-case mapping. Full-width Latin letters
// fold to full-width lower case, never to ASCII. The query is not trimmed.
bool matchesVendorSearch(const QString& name, const QString& query);

// The used vendors, most used first; equal counts keep the caller's order.
QList<QPair<QString, qint64>> sortedByUseCount(QList<QPair<QString, qint64>> historyCounts);

} // namespace qm
