/*
 * Finds filings that the journal shows as started but not closed, and brings the files and the
 * journal back into agreement. settleInterruptedFilings reads the journal, replays it to learn
 * which paths are already taken by recorded filings, and gives each open Started record to settle.
 * That looks for the published copy by size and digest, may delete the source, and reports an
 * outcome. The outcome then decides which closing record is appended, and this must come after the
 * work on the files.
 */
#include "core/filing/interrupted_filings.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/document/document_kind.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qm {
namespace {

// The copy the interrupted filing published: under the name it was to get or
// one of the _N names the move takes when that one is taken meanwhile, with
// the bytes the source had when the filing started. A file another filing
// put there (a duplicate receipt filed before) is not it.
QString copyOf(const JournalRecord& started, const QSet<QString>& filedBefore) {
    // Without the source's size and digest no candidate can be recognised, so none is claimed.
    if (started.sha256.isEmpty() || started.size < 0)
        return {};
    const QFileInfo planned(started.filed);
    const QString stem = planned.absolutePath() + u'/' + planned.completeBaseName();
    QStringList candidates{planned.absoluteFilePath()};
    // The planned name plus _2 to _100 makes 100 candidates, the same bound as highestNameSuffix
    // in free_file_name.h. The split is at the last dot: "a.b.pdf" gives "a.b_2.pdf".
    for (int n = 2; n <= 100; ++n)
        candidates.append(stem + QStringLiteral("_%1.").arg(n) + planned.suffix());
    for (const QString& candidate : std::as_const(candidates)) {
        const QFileInfo file(candidate);
        // The cheap checks come first, so a file is hashed only when its size already fits. The
        // path is normalised because the set holds paths in the journal's form.
        if (!file.isFile() || file.isSymLink() || file.size() != started.size ||
            filedBefore.contains(journalPathText(candidate)))
            continue;
        const std::optional<ContentDigest> digest = contentDigestOf(candidate);
        if (digest && digest->sha256 == started.sha256)
            return file.absoluteFilePath();
    }
    return {};
}

// Starts from a copy of the Started record, so source, size, digest and values carry over. The
// time is that of the settling, not of the interrupted filing. With no copy found, the planned
// name stays in the record.
JournalRecord closing(const JournalRecord& started, JournalEvent event, const QString& filed) {
    JournalRecord record = started;
    record.event = event;
    record.time = QDateTime::currentDateTimeUtc();
    record.recovered = event == JournalEvent::Filed;
    if (!filed.isEmpty())
        record.filed = filed;
    return record;
}

SettledFiling settle(const JournalRecord& started, const QSet<QString>& filedBefore) {
    SettledFiling settled;
    settled.started = started;
    const QString& source = started.source;
    const bool sourceThere = QFileInfo::exists(source);
    // A photo is filed as a PDF that holds other bytes than the photo: its
    // copy cannot be told by its digest.
    if (documentKindOf(source) == DocumentKind::Image) {
        settled.outcome =
            sourceThere ? SettledFiling::Outcome::LeftForTheUser : SettledFiling::Outcome::Missing;
        settled.message =
            QStringLiteral("前回の保存が途中で終わりました。保存先と元の写真を確認してください: ") +
            source;
        return settled;
    }
    settled.filedPath = copyOf(started, filedBefore);
    if (settled.filedPath.isEmpty()) {
        settled.outcome =
            sourceThere ? SettledFiling::Outcome::NotFiled : SettledFiling::Outcome::Missing;
        settled.message =
            sourceThere
                ? QStringLiteral("前回の保存は完了していませんでした。書類は元の場所にあります: ") +
                      source
                : QStringLiteral("前回の保存が途中で終わり、書類が保存先にも元の場所にも見つかり"
                                 "ません: ") +
                      source;
        return settled;
    }
    // Copy there and source gone means the filing got through its last step on the files. The
    // message stays empty, as there is nothing to tell the user.
    if (!sourceThere) {
        settled.outcome = SettledFiling::Outcome::Recorded;
        return settled;
    }
    const std::optional<ContentDigest> now = contentDigestOf(source);
    // A source that cannot be read has no digest and is kept as well.
    if (!now || now->sha256 != started.sha256) {
        // Written to since: it is another document now, and stays.
        settled.outcome = SettledFiling::Outcome::Recorded;
        settled.message = QStringLiteral("前回の保存は完了していました。元のファイルはその後変更"
                                         "されていたため残しました: ") +
                          source;
        return settled;
    }
    // Reached only when the copy and the source have both just hashed to the digest in the Started
    // record, so the document's bytes remain in the copy after the removal.
    if (!QFile::remove(source)) {
        settled.outcome = SettledFiling::Outcome::LeftForTheUser;
        settled.message = QStringLiteral("前回の保存は完了していましたが、元のファイルを削除でき"
                                         "ないため同じ書類が2か所にあります: ") +
                          source;
        return settled;
    }
    settled.outcome = SettledFiling::Outcome::Finished;
    settled.message = QStringLiteral("前回中断された保存を完了しました: ") +
                      QFileInfo(settled.filedPath).fileName();
    return settled;
}

} // namespace

QList<JournalRecord> unfinishedFilings(const JournalContents& contents) {
    // Keyed by source: a filing is started and closed for the same source.
    QHash<QString, qsizetype> open;
    // Closed filings are emptied in place, not taken out, because the hash holds indexes into this
    // list. Started A, Started B, Filed A leaves an empty slot 0 and B in slot 1, so the result is
    // B alone.
    QList<std::optional<JournalRecord>> started;
    for (const JournalRecord& record : contents.records) {
        if (record.event == JournalEvent::Started) {
            // A second Started for the same source repoints the entry. A later Filed or Abandoned
            // then closes the newer one, and the older stays unfinished.
            open.insert(record.source, started.size());
            started.append(record);
        } else if (record.event == JournalEvent::Filed || record.event == JournalEvent::Abandoned) {
            if (const auto found = open.constFind(record.source); found != open.constEnd()) {
                started[*found].reset();
                open.erase(found);
            }
        }
    }
    QList<JournalRecord> unfinished;
    for (const std::optional<JournalRecord>& record : std::as_const(started)) {
        if (record)
            unfinished.append(*record);
    }
    return unfinished;
}

QList<SettledFiling> settleInterruptedFilings(const QString& journalPath) {
    QList<SettledFiling> settledFilings;
    JournalContents contents;
    try {
        contents = readJournal(journalPath);
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("中断された保存を確認できません: ") + describeFailure(failure));
        return settledFilings;
    }
    // What the save folder holds by the journal's word: no interrupted
    // filing takes one of these for its copy.
    QSet<QString> filed;
    // The order of the records matters: Filed, Undone, Filed for one path leaves it in the set,
    // while Filed, Undone takes it out.
    for (const JournalRecord& record : contents.records) {
        if (record.event == JournalEvent::Filed)
            filed.insert(record.filed);
        else if (record.event == JournalEvent::Undone)
            filed.remove(record.filed);
    }
    for (const JournalRecord& started : unfinishedFilings(contents)) {
        SettledFiling settled = settle(started, filed);
        // From here on this flag hides the set of the same name, which is why settle gets the set
        // before it. The other three outcomes are closed as Abandoned.
        const bool filed = settled.outcome == SettledFiling::Outcome::Finished ||
                           settled.outcome == SettledFiling::Outcome::Recorded;
        // If the app is stopped after settle removed the source but before this append, the
        // Started is still open at the next start. The copy is then found without a source, and
        // the outcome is Recorded.
        const QString warning = appendJournalRecord(
            journalPath, closing(started, filed ? JournalEvent::Filed : JournalEvent::Abandoned,
                                 settled.filedPath));
        // The files are settled even when the record is not written, so the warning joins the
        // message and does not replace it.
        if (!warning.isEmpty())
            settled.message +=
                (settled.message.isEmpty() ? QString() : QStringLiteral("\n")) + warning;
        debugLog(QStringLiteral("中断された保存: ") + started.source + QStringLiteral(" → ") +
                 (settled.filedPath.isEmpty() ? QStringLiteral("(なし)") : settled.filedPath));
        settledFilings.append(std::move(settled));
    }
    return settledFilings;
}

} // namespace qm
