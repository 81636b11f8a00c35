/*
 * Turns filing events into lines of JSON, appends them to the journal and reads them back.
 * appendJournalRecord takes a record through journalLine to appendLocked, which makes writers take
 * turns before the native layer adds the line. readJournal goes the other way: it splits the bytes
 * at line ends, hands what is not blank to parseJournalLine and counts what that refuses. Paths
 * pass through journalPathText before they are stored or looked up, so lastFilingOf can compare
 * them as plain strings. A failed append comes back as a warning text, a failed read as an
 * exception.
 */
#include "core/filing/filing_journal.h"

#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/base/timestamp.h"
#include "core/filing/native_file_ops.h"
#include "core/storage/settings_store.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>
#include <nlohmann/json.hpp>
#include <string>

namespace qm {
namespace {

constexpr char journalFileName[] = "journal.jsonl";
// These words are stored in the journal itself. Changing one makes lines already written with the
// old word count as damaged, since eventNamed no longer finds it.
constexpr char filedEvent[] = "filed";
constexpr char undoneEvent[] = "undone";
constexpr char startedEvent[] = "started";
constexpr char abandonedEvent[] = "abandoned";

const char* eventName(JournalEvent event) {
    switch (event) {
    case JournalEvent::Filed:
        return filedEvent;
    case JournalEvent::Undone:
        return undoneEvent;
    case JournalEvent::Started:
        return startedEvent;
    case JournalEvent::Abandoned:
        return abandonedEvent;
    }
    // A new enumerator needs its own case above, or its records would be written as "filed".
    return filedEvent;
}

// Compares with the words eventName writes, so both directions share one spelling. A new event
// must join this list too, or its lines read as damaged.
std::optional<JournalEvent> eventNamed(const QString& name) {
    for (const JournalEvent event : {JournalEvent::Filed, JournalEvent::Undone,
                                     JournalEvent::Started, JournalEvent::Abandoned}) {
        if (name == QLatin1String(eventName(event)))
            return event;
    }
    return std::nullopt;
}

// ISO 8601 in UTC with the offset written out, so the line reads the same
// wherever it is read and parseIsoTimestamp takes it back.
QString utcTimestamp(const QDateTime& time) {
    // A record without a valid time gets the moment of writing. The shift to UTC has to come
    // before the fixed offset is added: 09:30 at +09:00 is stored as 00:30:00.000+00:00.
    const QDateTime moment = time.isValid() ? time : QDateTime::currentDateTimeUtc();
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+00:00");
}

QString journalLine(const JournalRecord& record) {
    nlohmann::ordered_json proposed = nlohmann::ordered_json::object();
    proposed["date"] = json_text::utf8(record.proposed.date);
    proposed["amount"] = json_text::utf8(record.proposed.amount);
    proposed["vendor"] = json_text::utf8(record.proposed.vendor);

    // Members are dumped in the order they are added here. readJournal cuts the file at line
    // breaks, so the text must hold no raw one; JSON escapes a break inside a string such as the
    // memo.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = eventName(record.event);
    line["time"] = json_text::utf8(utcTimestamp(record.time));
    line["source"] = json_text::utf8(journalPathText(record.source));
    line["filed"] = json_text::utf8(journalPathText(record.filed));
    line["size"] = record.size;
    line["sha256"] = json_text::utf8(record.sha256);
    line["date"] = json_text::utf8(record.values.date);
    line["amount"] = json_text::utf8(record.values.amount);
    line["vendor"] = json_text::utf8(record.values.vendor);
    line["memo"] = json_text::utf8(record.values.memo);
    line["proposed"] = std::move(proposed);
    // Left out when false, which parseJournalLine reads back as false.
    if (record.recovered) {
        line["recovered"] = true;
    }
    return json_text::dump(line);
}

// A member that is missing or no string reads as empty: only the members a
// check depends on make a line damaged.
QString textMember(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(std::string(name));
    if (found == object.end() || !found->is_string()) {
        return {};
    }
    return QString::fromStdString(found->get<std::string>());
}

std::optional<JournalRecord> parseJournalLine(const QString& line) {
    const std::optional<nlohmann::ordered_json> object =
        json_text::parseAs(line, nlohmann::ordered_json::value_t::object);
    if (!object) {
        return std::nullopt;
    }
    JournalRecord record;
    const std::optional<JournalEvent> event = eventNamed(textMember(*object, "event"));
    if (!event) {
        return std::nullopt;
    }
    record.event = *event;
    record.filed = textMember(*object, "filed");
    const std::optional<QDateTime> time = parseIsoTimestamp(textMember(*object, "time"));
    const auto size = object->find(std::string("size"));
    // A size of 12.0 or "12" is refused because it is no JSON integer. -1 passes: it is what a
    // Started record holds when its source could not be read.
    if (record.filed.isEmpty() || !time || size == object->end() || !size->is_number_integer()) {
        return std::nullopt;
    }
    record.time = *time;
    record.size = size->get<qint64>();
    record.source = textMember(*object, "source");
    record.sha256 = textMember(*object, "sha256");
    record.values.date = textMember(*object, "date");
    record.values.amount = textMember(*object, "amount");
    record.values.vendor = textMember(*object, "vendor");
    record.values.memo = textMember(*object, "memo");
    // A missing or malformed "proposed" leaves the three values empty and does not damage the
    // line.
    const auto proposed = object->find(std::string("proposed"));
    if (proposed != object->end() && proposed->is_object()) {
        record.proposed.date = textMember(*proposed, "date");
        record.proposed.amount = textMember(*proposed, "amount");
        record.proposed.vendor = textMember(*proposed, "vendor");
    }
    const auto recovered = object->find(std::string("recovered"));
    record.recovered =
        recovered != object->end() && recovered->is_boolean() && recovered->get<bool>();
    return record;
}

// Under the journal's lock: the torn-line repair and the cut-back of a failed
// write in appendLineToPlainFile hold only while no one else appends.
QString appendLocked(const QString& journalPath, const QByteArray& line) {
    // The lock file lies in the same folder, so the folder has to exist before the lock is tried.
    const QString folder = QFileInfo(journalPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("フォルダを作成できません: ") + folder;
    }
    // QLockFile objects of one process know nothing of each other: a second
    // one here would wait for the first as for another process. Filings on
    // several workers of the app take turns on this mutex first.
    static QMutex appendsOfThisProcess;
    const QMutexLocker turn(&appendsOfThisProcess);
    // Declared after the mutex guard and therefore destroyed before it: the lock file is released
    // before the next worker of this process gets its turn.
    QLockFile lock(journalPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(SettingsStore::staleLockMs);
    if (!lock.tryLock(SettingsStore::lockWaitMs)) {
        return QStringLiteral("ロックを取得できません(別のプロセスが書き込み中です): ") +
               journalPath + QStringLiteral(".lock");
    }
    return native::appendLineToPlainFile(journalPath, line);
}

} // namespace

QString journalPathFor(const SettingsStore& store) {
    const QString settingsFile = store.location();
    // With settings in /home/u/app/Settings.INI the journal is /home/u/app/journal.jsonl; the case
    // of the ending does not matter.
    if (settingsFile.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) {
        return QFileInfo(settingsFile).absolutePath() + u'/' + QString::fromLatin1(journalFileName);
    }
    // Settings in the registry have no folder; the journal goes where the
    // content hash cache is kept.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quillmarsh/") + QString::fromLatin1(journalFileName);
}

QString journalWriteWarning(const QString& reason) {
    return QStringLiteral("記録(ジャーナル)に書き込めませんでした: ") + reason;
}

QString appendJournalRecord(const QString& journalPath, const JournalRecord& record) {
    try {
        // The line is built inside the try as well, so a failure while making the JSON text also
        // ends as a warning.
        const QString reason = appendLocked(journalPath, journalLine(record).toUtf8());
        return reason.isEmpty() ? QString() : journalWriteWarning(reason);
    } catch (const std::exception& failure) {
        // The filing or undo is done; its caller must hear of the lost
        // record, not lose the outcome.
        return journalWriteWarning(describeFailure(failure));
    }
}

JournalContents readJournal(const QString& journalPath) {
    const native::PlainFileContent content = native::readPlainFile(journalPath);
    // A missing journal is no error: its bytes are empty, the split below gives one blank piece,
    // and the result has no records.
    if (!content.error.isEmpty()) {
        throw FileSystemError(QStringLiteral("記録(ジャーナル)を読み取れません: ") + content.error,
                              journalPath);
    }
    JournalContents contents;
    for (const QByteArray& bytes : content.bytes.split('\n')) {
        // The line break that ends the last record leaves an empty piece behind it. "a\n\nb\n"
        // splits into four pieces, of which two are skipped here without counting as damaged.
        if (bytes.trimmed().isEmpty()) {
            continue;
        }
        const QString line = QString::fromUtf8(bytes);
        if (std::optional<JournalRecord> record = parseJournalLine(line)) {
            // Both lists grow together, which keeps lines[i] the stored text of records[i].
            contents.records.append(std::move(*record));
            contents.lines.append(line);
        } else {
            ++contents.damagedLines;
        }
    }
    return contents;
}

std::optional<JournalRecord> lastFilingOf(const JournalContents& contents,
                                          const QString& filedPath) {
    const QString wanted = journalPathText(filedPath);
    // Walks from the newest record back, so a path filed twice gives the later filing. Undone
    // records are passed over: a filing that was undone afterwards is still returned.
    for (auto record = contents.records.crbegin(); record != contents.records.crend(); ++record) {
        if (record->event == JournalEvent::Filed && record->filed == wanted) {
            return *record;
        }
    }
    return std::nullopt;
}

QString journalPathText(const QString& path) {
    // Without this an empty path would become the path of the current folder.
    if (path.isEmpty()) {
        return {};
    }
    // Relative paths are taken from the current folder, and "." and ".." are resolved in the text
    // alone: "a/../b.pdf" in /home/u gives /home/u/b.pdf. Links are not followed, so two names of
    // one file stay different.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

std::optional<ContentDigest> contentDigestOf(const QString& path) {
    // Only a file is read: a named pipe would block the read for good.
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read that breaks off must not yield the digest of a part of the file, hence the look at
    // the file's own error state too.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    // After hashing, the position is the number of bytes read, so size and digest describe the
    // same read even if the file grows meanwhile.
    return ContentDigest{file.pos(), QString::fromLatin1(hash.result().toHex())};
}

} // namespace qm
