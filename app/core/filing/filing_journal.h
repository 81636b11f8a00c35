#pragma once

#include "core/extraction/file_name_suggestion.h"
#include "core/filing/filing.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The filing journal: every filing and every undo, one line of JSON each,
// appended to journal.jsonl beside the settings. The save tree says what is
// there now; the journal says how it got there, and lets a check find a
// document that was changed, lost or put there by hand.
namespace qm {

class SettingsStore;

// Filed and Undone change the save folder. Started is written before a
// filing touches anything and Abandoned when one ended without a document in
// the save folder: a Started without either after it is a filing that was
// interrupted (the app killed, the machine off) and is settled at the next
// start (interrupted_filings.h).
enum class JournalEvent { Filed, Undone, Started, Abandoned };

// One line of the journal.
struct JournalRecord {
    JournalEvent event = JournalEvent::Filed;
    QDateTime time; // written in UTC with its offset
    // Filed and Started: where the document was taken from. Undone: where it
    // went back to (the original path, or its first free _N variant).
    QString source;
    // The document's path in the save tree; for Started, the name it was to
    // get (a free _N variant may be taken instead).
    QString filed;
    // The filed file's bytes: as filed, or as they were just before the undo
    // took them away; for Started, the source's bytes before the filing
    // (-1 and empty when they could not be read then).
    qint64 size = -1;
    QString sha256;          // lower-case hex
    RenameValues values;     // as filed (an undo repeats its filing's values)
    ProposedValues proposed; // as reading proposed them; empty when not known
    // Written when a filing found interrupted was completed at a later start.
    bool recovered = false;
};

struct JournalContents {
    QList<JournalRecord> records; // in the order they were written
    QStringList lines;            // each record's line as stored, parallel to records
    // Lines that hold no record (a line torn by a crash, an edit by hand):
    // skipped, and only counted.
    int damagedLines = 0;
};

// Size and SHA-256 (lower-case hex) of a file's bytes.
struct ContentDigest {
    qint64 size = -1;
    QString sha256;
};

// The journal of the application whose settings are `store`: journal.jsonl
// beside the settings INI file (which XDG_CONFIG_HOME moves, as tests do), or
// in the local application data folder when the settings are in the registry.
QString journalPathFor(const SettingsStore& store);

// Appends `record` to the journal at `journalPath` (the folder is made when
// missing); source and filed are written as absolute paths. The line is on
// the disk when this returns. Appends of all processes are serialised by a
// lock file beside the journal (journal.jsonl.lock), taken with the settings
// store's timings. A symbolic link, a named pipe or anything else but a
// regular file at the path is refused, never written through. Returns the
// warning for the user (journalWriteWarning), empty when written. Never
// throws. Blocking.
QString appendJournalRecord(const QString& journalPath, const JournalRecord& record);

// "記録(ジャーナル)に書き込めませんでした: " + reason: shown after "警告: ".
QString journalWriteWarning(const QString& reason);

// Every record of the journal in order; damaged lines are skipped and
// counted. A missing journal has no records. Throws FileSystemError when
// something else than a regular file is at the path (a link is not followed,
// a named pipe not opened) or the file cannot be read. Blocking.
JournalContents readJournal(const QString& journalPath);

// The latest filing of `filedPath` (compared as an absolute path) in the
// journal; nullopt when it has none.
std::optional<JournalRecord> lastFilingOf(const JournalContents& contents,
                                          const QString& filedPath);

// The path as the journal writes it: absolute and clean; empty stays empty.
QString journalPathText(const QString& path);

// Size and SHA-256 of the file's bytes, read as a stream (a document of any
// size costs one buffer). nullopt when the file cannot be opened or read.
// Blocking; never throws.
std::optional<ContentDigest> contentDigestOf(const QString& path);

} // namespace qm
