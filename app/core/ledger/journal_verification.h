#pragma once

#include "core/filing/filing_journal.h"

#include <QList>
#include <QString>

namespace qm {

// The save folder compared with the filing journal: what the journal says
// was filed there and is no longer as filed, what is there without a record,
// and filings left half done. Receipts kept electronically must keep their
// history; this is how a changed or lost one is noticed.
struct JournalFinding {
    enum class Kind {
        Missing,     // filed, and no longer there
        Changed,     // filed, and its bytes differ from what was filed
        Unjournaled, // in the save folder without a filing in the journal
        Unreadable,  // a document or folder that could not be read
        Interrupted, // a filing that was started and not settled yet
    };
    Kind kind = Kind::Missing;
    QString path;
};

struct JournalVerification {
    QList<JournalFinding> findings;
    int journaled = 0; // documents the journal holds as filed in this folder
    int damagedLines = 0;

    int count(JournalFinding::Kind kind) const;
    bool isClean() const { return findings.isEmpty(); }
};

// "missing", "changed", ...: the words the command line prints.
QString findingName(JournalFinding::Kind kind);

// Compares the save folder `saveRoot` with `contents`. Only records below
// the folder count (a folder used before holds the others). Reads every
// filed document whose size matches to compare its SHA-256: blocking, call
// it off the UI thread. Never throws.
JournalVerification verifyAgainstJournal(const QString& saveRoot, const JournalContents& contents);

// One line for the filed-receipts screen: "記録と一致しています (n件)" or
// what differs, by kind.
QString verificationSummary(const JournalVerification& verification);

} // namespace qm
