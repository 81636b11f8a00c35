/*
 * Walks the save folder two levels deep, years and then months, and splits the PDFs it finds into
 * parsed entries and names that do not parse. The root and each year and month folder are probed
 * with canListFolder before QDir lists them, and a failed probe is noted in the ledger while the
 * walk goes on with the next folder. All results gather in one Ledger, which is sorted at the end.
 */
#include "core/ledger/ledger.h"

#include "core/ledger/folder_listing.h"

#include <QDir>
#include <algorithm>

namespace qm {
namespace {

// Compares with ASCII digits because QChar::isDigit would also accept full-width ones. Only the
// shape counts, so "13" passes as a month.
bool isDigitFolderName(const QString& name, qsizetype length) {
    if (name.size() != length) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringList subfolders(const QDir& dir, qsizetype nameLength) {
    QStringList found;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (isDigitFolderName(name, nameLength)) {
            found.append(name);
        }
    }
    return found;
}

void listMonth(const QDir& month, const QString& prefix, Ledger& ledger) {
    const QStringList files = month.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
            continue;
        }
        const QString relative = prefix + file;
        if (auto name = parseFiledName(file)) {
            ledger.entries.append(LedgerEntry{std::move(*name), relative});
        } else {
            ledger.nonConforming.append(relative);
        }
    }
}

} // namespace

Ledger listLedger(const QString& saveRoot) {
    Ledger ledger;
    const QDir root(saveRoot);
    // QDir takes an empty path as the current directory, so without the isEmpty test an unset save
    // folder would list the working directory.
    if (saveRoot.isEmpty() || !root.exists()) {
        return ledger;
    }
    if (!canListFolder(saveRoot)) {
        ledger.unreadable.append(QStringLiteral("."));
        return ledger;
    }
    for (const QString& year : subfolders(root, 4)) {
        const QDir yearDir(root.filePath(year));
        if (!canListFolder(yearDir.path())) {
            ledger.unreadable.append(year);
            continue;
        }
        for (const QString& month : subfolders(yearDir, 2)) {
            const QString monthPath = yearDir.filePath(month);
            if (!canListFolder(monthPath)) {
                ledger.unreadable.append(year + u'/' + month);
                continue;
            }
            listMonth(QDir(monthPath), year + u'/' + month + u'/', ledger);
        }
    }
    // Two receipts dated 20240501 fall back to their paths, which keeps the order the same from
    // one listing to the next.
    std::stable_sort(ledger.entries.begin(), ledger.entries.end(),
                     [](const LedgerEntry& a, const LedgerEntry& b) {
                         return a.name.date != b.name.date ? a.name.date < b.name.date
                                                           : a.relativePath < b.relativePath;
                     });
    ledger.nonConforming.sort();
    ledger.unreadable.sort();
    return ledger;
}

} // namespace qm
