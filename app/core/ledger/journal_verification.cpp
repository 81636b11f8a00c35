#include "core/ledger/journal_verification.h"

#include "core/filing/interrupted_filings.h"
#include "core/ledger/ledger.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace qm {
namespace {

// How a document the journal holds as filed differs from its record; none
// when it does not. Size first: a changed size needs no reading.
std::optional<JournalFinding::Kind> differenceFrom(const JournalRecord& record) {
    const QFileInfo info(record.filed);
    if (!info.exists())
        return JournalFinding::Kind::Missing;
    if (!info.isFile() || info.size() != record.size)
        return JournalFinding::Kind::Changed;
    const std::optional<ContentDigest> digest = contentDigestOf(record.filed);
    if (!digest)
        return JournalFinding::Kind::Unreadable;
    if (digest->sha256 != record.sha256)
        return JournalFinding::Kind::Changed;
    return std::nullopt;
}

} // namespace

int JournalVerification::count(JournalFinding::Kind kind) const {
    return int(
        std::count_if(findings.cbegin(), findings.cend(),
                      [kind](const JournalFinding& finding) { return finding.kind == kind; }));
}

QString findingName(JournalFinding::Kind kind) {
    switch (kind) {
    case JournalFinding::Kind::Missing:
        return QStringLiteral("missing");
    case JournalFinding::Kind::Changed:
        return QStringLiteral("changed");
    case JournalFinding::Kind::Unjournaled:
        return QStringLiteral("unjournaled");
    case JournalFinding::Kind::Unreadable:
        return QStringLiteral("unreadable");
    case JournalFinding::Kind::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

JournalVerification verifyAgainstJournal(const QString& saveRoot, const JournalContents& contents) {
    JournalVerification verification;
    verification.damagedLines = contents.damagedLines;
    // The journal writes absolute paths.
    const QString base = journalPathText(saveRoot);
    const QString inside = base.endsWith(u'/') ? base : base + u'/';

    // The last filing or undo of each path, in the order first seen: only
    // those change what is in the save folder.
    QHash<QString, JournalRecord> latest;
    QStringList paths;
    for (const JournalRecord& record : contents.records) {
        const bool changesTheFolder =
            record.event == JournalEvent::Filed || record.event == JournalEvent::Undone;
        if (!changesTheFolder || !record.filed.startsWith(inside))
            continue;
        if (!latest.contains(record.filed))
            paths.append(record.filed);
        latest.insert(record.filed, record);
    }
    QSet<QString> filed;
    for (const QString& path : std::as_const(paths)) {
        const JournalRecord record = latest.value(path);
        if (record.event != JournalEvent::Filed)
            continue;
        filed.insert(path);
        if (const auto difference = differenceFrom(record))
            verification.findings.append({*difference, path});
    }
    verification.journaled = int(filed.size());

    // The save folder as the ledger lists it: every PDF of its YYYY/MM folders.
    const Ledger ledger = listLedger(saveRoot);
    QStringList present = ledger.nonConforming;
    for (const LedgerEntry& entry : ledger.entries)
        present.append(entry.relativePath);
    present.sort();
    for (const QString& relative : std::as_const(present)) {
        if (!filed.contains(inside + relative))
            verification.findings.append({JournalFinding::Kind::Unjournaled, inside + relative});
    }
    // A filing interrupted and not settled yet (the app settles it at its
    // next start): its document may be in two places, or in none.
    for (const JournalRecord& started : unfinishedFilings(contents)) {
        if (started.filed.startsWith(inside))
            verification.findings.append({JournalFinding::Kind::Interrupted, started.source});
    }
    // A folder that cannot be listed may hide anything: the check is not clean.
    for (const QString& folder : ledger.unreadable) {
        verification.findings.append({JournalFinding::Kind::Unreadable,
                                      folder == QLatin1String(".") ? base : inside + folder});
    }
    return verification;
}

QString verificationSummary(const JournalVerification& verification) {
    if (verification.isClean())
        return QStringLiteral("✔ 保存先は記録と一致しています(%1件)").arg(verification.journaled);
    QStringList parts;
    const struct {
        JournalFinding::Kind kind;
        const char* label;
    } kinds[] = {{JournalFinding::Kind::Missing, "見つからない書類"},
                 {JournalFinding::Kind::Changed, "保存後に変更された書類"},
                 {JournalFinding::Kind::Unjournaled, "記録にない書類"},
                 {JournalFinding::Kind::Interrupted, "中断された保存"},
                 {JournalFinding::Kind::Unreadable, "読み取れない書類・フォルダ"}};
    for (const auto& kind : kinds) {
        if (const int n = verification.count(kind.kind); n > 0)
            parts.append(QStringLiteral("%1 %2件").arg(QString::fromUtf8(kind.label)).arg(n));
    }
    return QStringLiteral("⚠️ 保存先が記録と異なります: ") +
           parts.join(QStringLiteral("、"));
}

} // namespace qm
