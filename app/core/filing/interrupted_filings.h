#pragma once

#include "core/filing/filing_journal.h"

#include <QList>
#include <QString>

namespace qm {

// Filings that were started but neither finished nor given up: the app or
// the machine stopped between the journal's Started record and its Filed
// (or Abandoned) one. The move itself never loses a document (the source is
// deleted only after the copy has its final name), but a kill between the
// two steps leaves the receipt in two places, and the journal without the
// filing. Found from the journal at the next start and settled there.

// The Started records of `contents` that no later Filed or Abandoned record
// of the same source closes, in journal order.
QList<JournalRecord> unfinishedFilings(const JournalContents& contents);

// What settling one interrupted filing came to.
struct SettledFiling {
    enum class Outcome {
        // The copy had its name, the source was still there with the same
        // bytes: the source is removed, as the filing would have done.
        Finished,
        // The copy had its name and the source was already gone (or had
        // changed since, and is kept): only the record was missing.
        Recorded,
        // Nothing reached the save folder: the document is where it was.
        NotFiled,
        // Neither a copy nor the source is found: the user must look.
        Missing,
        // A copy and a source that cannot be settled safely (a photo, whose
        // PDF holds other bytes; a source that cannot be removed): both are
        // kept and the user is told.
        LeftForTheUser,
    };
    Outcome outcome = Outcome::NotFiled;
    JournalRecord started;
    QString filedPath; // the copy found in the save folder; empty when none
    // What to tell the user (Japanese), empty when nothing needs saying.
    QString message;
};

// Settles every unfinished filing of the journal at `journalPath`: completes
// what was done up to its last step and writes the missing Filed (recovered)
// or Abandoned record, so that each is settled once. The copy is found in the
// month folder by its size and SHA-256 (it may have taken a _N name). Never
// throws; a journal that cannot be read settles nothing. Blocking: call it
// off the UI thread.
QList<SettledFiling> settleInterruptedFilings(const QString& journalPath);

} // namespace qm
