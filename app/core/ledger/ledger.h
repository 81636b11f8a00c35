#pragma once

#include "core/ledger/filed_name.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// One filed document that follows the naming scheme.
struct LedgerEntry {
    FiledName name;
    QString relativePath; // "2024/05/20240501_1100_Amazon.pdf", below the save folder
};

// What the save folder's YYYY/MM tree holds.
struct Ledger {
    QList<LedgerEntry> entries; // sorted by date, then by path
    QStringList nonConforming;  // relative paths of PDFs whose names do not parse, sorted
    // Year and month folders ("2024", "2024/06"; "." for the save folder) that
    // could not be listed, sorted: what they hold is missing above.
    QStringList unreadable;
};

// Lists the PDFs (".pdf" in any letter case, hidden files skipped) directly
// inside the four-digit year / two-digit month folders of the save folder.
// Other files and folders are not looked at. A missing save folder gives an
// empty ledger; a folder that exists but cannot be listed is named in
// `unreadable`, never left out silently. Blocking; call it off the UI thread.
Ledger listLedger(const QString& saveRoot);

} // namespace qm
