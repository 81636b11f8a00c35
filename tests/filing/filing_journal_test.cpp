// The filing journal: the lines a real filing and its undo write, lines that
// hold no record, and a journal path that is no regular file, on real folders
// with real PDFs.

#include "core/base/errors.h"
#include "core/base/timestamp.h"
#include "core/filing/filing.h"
#include "core/filing/filing_journal.h"
#include "core/filing/interrupted_filings.h"
#include "core/filing/undo_filing.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qm;
using qm::testing::readFile;
using qm::testing::writeFile;
using qm::testing::writeSimpleReceiptPdf;

namespace {

constexpr char writeWarning[] = "記録(ジャーナル)に書き込めませんでした: ";

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class Journal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QString journal() const { return path(QStringLiteral("config/quillmarsh/journal.jsonl")); }

    // A real one-page receipt PDF in the inbox.
    QString receipt(const QString& name) const {
        const QString source = path(QStringLiteral("inbox/") + name);
        EXPECT_TRUE(writeSimpleReceiptPdf(
            source, {QStringLiteral("楽天 2024年5月1日"), QStringLiteral("合計 ¥1,100")}));
        return source;
    }

    FilingRequest request(const QString& source) const {
        FilingRequest request;
        request.sourcePath = source;
        request.saveDirectory = path(QStringLiteral("save"));
        request.values = {QStringLiteral("20240501"), QStringLiteral("1100"),
                          QStringLiteral("楽天"), QStringLiteral("コピー用紙")};
        request.fileName = suggestedFileName(request.values);
        request.proposed = {QStringLiteral("20240430"), QStringLiteral("1000"),
                            QStringLiteral("楽天市場")};
        request.journalPath = journal();
        return request;
    }

    // A record as a filing writes it, for tests of the journal's lines.
    static JournalRecord sampleRecord(const QString& filed) {
        JournalRecord record;
        record.time = QDateTime::currentDateTimeUtc();
        record.source = QStringLiteral("/inbox/a.pdf");
        record.filed = filed;
        record.size = 3;
        record.sha256 = sha256Hex("abc");
        record.values = {
            QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("A"), {}};
        return record;
    }

    void appendRaw(const QByteArray& bytes) const {
        QFile file(journal());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};

// ---- what filing and undo write ---------------------------------------------

TEST_F(Journal, FilingAndUndoAreRecordedWithTheFiledBytes) {
    const QString source = receipt(QStringLiteral("r.pdf"));
    const QByteArray bytes = readFile(source);
    ASSERT_FALSE(bytes.isEmpty());
    const QDateTime before = QDateTime::currentDateTimeUtc();

    const FilingResult filed = fileDocument(request(source));
    EXPECT_TRUE(filed.journalWarning.isEmpty()) << filed.journalWarning.toStdString();
    const UndoOutcome undone =
        undoFiling(FiledDocument{source, filed.targetPath, filed.keptOriginalPath, journal()});
    EXPECT_TRUE(undone.journalWarning.isEmpty()) << undone.journalWarning.toStdString();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(undone.restoredPath, source);
    ASSERT_EQ(readFile(source), bytes);

    // The stored lines, read without the journal's own reader.
    const QList<QByteArray> lines = readFile(journal()).split('\n');
    ASSERT_EQ(lines.size(), 4) << readFile(journal()).toStdString();
    EXPECT_TRUE(lines[3].isEmpty()); // the last line ends with its break
    const std::vector<std::string> keys = {"event",  "time",   "source",  "filed",
                                           "size",   "sha256", "date",    "amount",
                                           "vendor", "memo",   "proposed"};
    // Started before the move, with the source's bytes (a PDF is filed as it
    // is: the same bytes), then the filing and its undo.
    const char* events[] = {"started", "filed", "undone"};
    std::vector<QDateTime> times;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(events[i]);
        auto line = nlohmann::ordered_json::parse(lines[i].toStdString());
        std::vector<std::string> written;
        for (const auto& member : line.items()) {
            written.push_back(member.key());
        }
        EXPECT_EQ(written, keys);
        EXPECT_EQ(line["event"], events[i]);
        EXPECT_EQ(line["source"], source.toStdString());
        EXPECT_EQ(line["filed"], filed.targetPath.toStdString());
        EXPECT_EQ(line["size"], bytes.size());
        EXPECT_EQ(line["sha256"], sha256Hex(bytes).toStdString());
        EXPECT_EQ(line["date"], "20240501");
        EXPECT_EQ(line["amount"], "1100");
        EXPECT_EQ(line["vendor"], "楽天");
        EXPECT_EQ(line["memo"], "コピー用紙");
        EXPECT_EQ(line["proposed"],
                  (nlohmann::ordered_json{
                      {"date", "20240430"}, {"amount", "1000"}, {"vendor", "楽天市場"}}));
        const QString time = QString::fromStdString(line["time"].get<std::string>());
        EXPECT_TRUE(time.endsWith(QStringLiteral("+00:00"))) << time.toStdString();
        const std::optional<QDateTime> moment = parseIsoTimestamp(time);
        ASSERT_TRUE(moment) << time.toStdString();
        // Written with milliseconds: compared at that precision.
        EXPECT_GE(moment->toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
        EXPECT_LE(moment->toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
        times.push_back(*moment);
    }
    EXPECT_LE(times[0], times[1]);
    EXPECT_LE(times[1], times[2]);

    const JournalContents contents = readJournal(journal());
    EXPECT_EQ(contents.damagedLines, 0);
    ASSERT_EQ(contents.records.size(), 3);
    EXPECT_EQ(contents.lines, (QStringList{QString::fromUtf8(lines[0]), QString::fromUtf8(lines[1]),
                                           QString::fromUtf8(lines[2])}));
    EXPECT_EQ(contents.records[0].event, JournalEvent::Started);
    EXPECT_EQ(contents.records[1].event, JournalEvent::Filed);
    EXPECT_EQ(contents.records[2].event, JournalEvent::Undone);
    EXPECT_EQ(contents.records[2].filed, filed.targetPath);
    EXPECT_EQ(contents.records[2].sha256, sha256Hex(bytes));
    EXPECT_EQ(contents.records[2].proposed.vendor, QStringLiteral("楽天市場"));
    const std::optional<JournalRecord> filing = lastFilingOf(contents, filed.targetPath);
    ASSERT_TRUE(filing);
    EXPECT_EQ(filing->event, JournalEvent::Filed);
    EXPECT_EQ(filing->time, contents.records[1].time);
}

// ---- lines that hold no record -------------------------------------------------

struct DamagedLineCase {
    const char* label;
    const char* text;
    bool endsTheFile; // written without a line break, as a crash leaves a torn line
};

class DamagedLine : public Journal, public ::testing::WithParamInterface<DamagedLineCase> {};

// The damaged line costs only itself: the records around it are read, and a
// record appended after a torn line starts on a line of its own.
TEST_P(DamagedLine, IsSkippedAndCounted) {
    const DamagedLineCase& c = GetParam();
    ASSERT_EQ(appendJournalRecord(journal(), sampleRecord(QStringLiteral("/save/2024/05/a.pdf"))),
              QString());
    appendRaw(QByteArray(c.text) + (c.endsTheFile ? "" : "\n"));

    const JournalContents torn = readJournal(journal());
    EXPECT_EQ(torn.records.size(), 1);
    EXPECT_EQ(torn.damagedLines, 1);

    ASSERT_EQ(appendJournalRecord(journal(), sampleRecord(QStringLiteral("/save/2024/05/b.pdf"))),
              QString());
    const JournalContents contents = readJournal(journal());
    EXPECT_EQ(contents.damagedLines, 1);
    ASSERT_EQ(contents.records.size(), 2);
    EXPECT_EQ(contents.records[0].filed, QStringLiteral("/save/2024/05/a.pdf"));
    EXPECT_EQ(contents.records[1].filed, QStringLiteral("/save/2024/05/b.pdf"));
    EXPECT_EQ(contents.records[1].values.vendor, QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLine,
    ::testing::Values(
        DamagedLineCase{"tornLastLine",
                        R"({"event":"filed","time":"2024-05-01T00:00:00.000+00:00","fil)", true},
        DamagedLineCase{"notJson", "filed /save/2024/05/c.pdf", false},
        DamagedLineCase{"notAnObject", R"(["filed","/save/2024/05/c.pdf"])", false},
        DamagedLineCase{"unknownEvent",
                        R"({"event":"moved","time":"2024-05-01T00:00:00.000+00:00",)"
                        R"("filed":"/save/2024/05/c.pdf","size":1})",
                        false},
        DamagedLineCase{"noFiledPath",
                        R"({"event":"filed","time":"2024-05-01T00:00:00.000+00:00","size":1})",
                        false},
        DamagedLineCase{"sizeAsText",
                        R"({"event":"filed","time":"2024-05-01T00:00:00.000+00:00",)"
                        R"("filed":"/save/2024/05/c.pdf","size":"1"})",
                        false},
        DamagedLineCase{"noTime", R"({"event":"filed","filed":"/save/2024/05/c.pdf","size":1})",
                        false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- a journal path that is no regular file ------------------------------------

enum class Occupant { LinkToFile, DanglingLink, NamedPipe };

struct OccupiedCase {
    const char* label;
    Occupant occupant;
};

class OccupiedJournal : public Journal, public ::testing::WithParamInterface<OccupiedCase> {
protected:
    QString elsewhere() const { return path(QStringLiteral("elsewhere/notes.txt")); }

    void occupy(Occupant occupant) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(journal()).absolutePath()));
        switch (occupant) {
        case Occupant::LinkToFile:
            ASSERT_TRUE(writeFile(elsewhere(), "kept as it is\n"));
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere()).constData(),
                                QFile::encodeName(journal()).constData()),
                      0);
            break;
        case Occupant::DanglingLink:
            ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere()).absolutePath()));
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere()).constData(),
                                QFile::encodeName(journal()).constData()),
                      0);
            break;
        case Occupant::NamedPipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal()).constData(), 0600), 0);
            break;
        }
    }

    // The occupant is as it was: nothing written through the link, nothing
    // created where it points, the pipe still a pipe.
    void expectUntouched(Occupant occupant) const {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(journal()).constData(), &info), 0);
        switch (occupant) {
        case Occupant::LinkToFile:
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(readFile(elsewhere()), "kept as it is\n");
            break;
        case Occupant::DanglingLink:
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_FALSE(QFileInfo::exists(elsewhere()));
            break;
        case Occupant::NamedPipe:
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            break;
        }
    }
};

// The filing stands and the user hears that it was not recorded; the pipe is
// not waited on and the link not followed.
TEST_P(OccupiedJournal, IsRefusedAndTheFilingIsKept) {
    const OccupiedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(occupy(c.occupant));
    const QString source = receipt(QStringLiteral("r.pdf"));
    const QByteArray bytes = readFile(source);

    const FilingResult filed = fileDocument(request(source));

    EXPECT_EQ(readFile(filed.targetPath), bytes);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(filed.journalWarning.startsWith(QString::fromUtf8(writeWarning)))
        << filed.journalWarning.toStdString();
    expectUntouched(c.occupant);

    const UndoOutcome undone =
        undoFiling(FiledDocument{source, filed.targetPath, filed.keptOriginalPath, journal()});
    EXPECT_EQ(readFile(source), bytes);
    EXPECT_TRUE(undone.journalWarning.startsWith(QString::fromUtf8(writeWarning)))
        << undone.journalWarning.toStdString();
    expectUntouched(c.occupant);

    EXPECT_THROW(readJournal(journal()), FileSystemError);
}

INSTANTIATE_TEST_SUITE_P(Occupants, OccupiedJournal,
                         ::testing::Values(OccupiedCase{"linkToFile", Occupant::LinkToFile},
                                           OccupiedCase{"danglingLink", Occupant::DanglingLink},
                                           OccupiedCase{"namedPipe", Occupant::NamedPipe}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

// QPdfWriter draws the receipts and needs a QGuiApplication (offscreen).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// ---- filings that were interrupted ------------------------------------------------

// Each state a filing can be left in when the process ends between its
// Started record and its Filed one, written as the filing would have left
// it; the next start settles each once.
TEST_F(Journal, InterruptedFilingsAreSettledOnceFromWhatIsOnDisk) {
    struct Case {
        const char* name;
        bool published;   // the copy has its name in the month folder
        bool sourceThere; // the source was not deleted yet
        SettledFiling::Outcome outcome;
        const char* message; // the start of what the user is told; "" for nothing
    };
    const Case cases[] = {
        {"copied", true, true, SettledFiling::Outcome::Finished,
         "前回中断された保存を完了しました"},
        {"deleted", true, false, SettledFiling::Outcome::Recorded, ""},
        {"untouched", false, true, SettledFiling::Outcome::NotFiled,
         "前回の保存は完了していませんでした"},
        {"gone", false, false, SettledFiling::Outcome::Missing, "前回の保存が途中で終わり"},
    };
    const QString month = path(QStringLiteral("save/2024/05"));
    ASSERT_TRUE(QDir().mkpath(month));
    for (const Case& c : cases) {
        // Each a receipt of its own: a copy is told by its bytes.
        const QString source =
            path(QStringLiteral("inbox/") + QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(writeSimpleReceiptPdf(
            source, {QString::fromLatin1(c.name), QStringLiteral("合計 ¥1,100")}));
        const QByteArray bytes = readFile(source);
        JournalRecord started;
        started.event = JournalEvent::Started;
        started.source = source;
        started.filed = month + QStringLiteral("/20240501_1100_") + QString::fromLatin1(c.name) +
                        QStringLiteral(".pdf");
        started.size = bytes.size();
        started.sha256 = sha256Hex(bytes);
        started.values = {
            QStringLiteral("20240501"), QStringLiteral("1100"), QString::fromLatin1(c.name), {}};
        ASSERT_EQ(appendJournalRecord(journal(), started), QString());
        if (c.published) {
            ASSERT_TRUE(writeFile(started.filed, bytes));
        }
        if (!c.sourceThere) {
            ASSERT_TRUE(QFile::remove(source));
        }
    }
    // A filing that ended normally is not touched.
    const FilingResult normal = fileDocument(request(receipt(QStringLiteral("normal.pdf"))));

    ASSERT_EQ(unfinishedFilings(readJournal(journal())).size(), 4);
    const QList<SettledFiling> settled = settleInterruptedFilings(journal());
    ASSERT_EQ(settled.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settled[i].outcome, c.outcome);
        if (*c.message == '\0') {
            EXPECT_TRUE(settled[i].message.isEmpty()) << settled[i].message.toStdString();
        } else {
            EXPECT_TRUE(settled[i].message.startsWith(QString::fromUtf8(c.message)))
                << settled[i].message.toStdString();
        }
        // Finished: the source goes, as the filing would have removed it.
        EXPECT_EQ(QFile::exists(settled[i].started.source), c.sourceThere && !c.published);
        EXPECT_EQ(settled[i].filedPath.isEmpty(), !c.published);
    }
    EXPECT_TRUE(QFile::exists(normal.targetPath));
    const JournalContents after = readJournal(journal());
    EXPECT_TRUE(unfinishedFilings(after).isEmpty());
    // The copies found count as filed from now on, marked as recovered.
    const std::optional<JournalRecord> recovered =
        lastFilingOf(after, month + QStringLiteral("/20240501_1100_copied.pdf"));
    ASSERT_TRUE(recovered);
    EXPECT_TRUE(recovered->recovered);
    EXPECT_EQ(after.records.last().event, JournalEvent::Abandoned);
    EXPECT_TRUE(settleInterruptedFilings(journal()).isEmpty());
}

// A file written over the filed one after the filing is not what was filed:
// the undo leaves it where it is and says why.
TEST_F(Journal, UndoRefusesAFileChangedSinceItWasFiled) {
    const QString source = receipt(QStringLiteral("r.pdf"));
    const FilingResult filed = fileDocument(request(source));
    ASSERT_TRUE(writeFile(filed.targetPath, "another document under the same name"));
    try {
        undoFiling(FiledDocument{source, filed.targetPath, filed.keptOriginalPath, journal()});
        FAIL() << "the undo went ahead";
    } catch (const AppException& refusal) {
        EXPECT_EQ(refusal.message(),
                  QStringLiteral("保存した後にファイルが変更されているため、元に戻せません: ") +
                      filed.targetPath);
    }
    EXPECT_EQ(readFile(filed.targetPath), QByteArray("another document under the same name"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readJournal(journal()).records.last().event, JournalEvent::Filed);
}
