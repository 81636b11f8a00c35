// The filing journal: the lines a real filing and its undo write, lines that
// hold no record, and a journal path that is no regular file, on real folders
// with real PDFs.

#include "core/base/errors.h"
#include "core/base/timestamp.h"
#include "core/filing/filing.h"
#include "core/filing/filing_journal.h"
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
    ASSERT_EQ(lines.size(), 3) << readFile(journal()).toStdString();
    EXPECT_TRUE(lines[2].isEmpty()); // the last line ends with its break
    const std::vector<std::string> keys = {"event",  "time",   "source",  "filed",
                                           "size",   "sha256", "date",    "amount",
                                           "vendor", "memo",   "proposed"};
    const char* events[] = {"filed", "undone"};
    std::vector<QDateTime> times;
    for (int i = 0; i < 2; ++i) {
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

    const JournalContents contents = readJournal(journal());
    EXPECT_EQ(contents.damagedLines, 0);
    ASSERT_EQ(contents.records.size(), 2);
    EXPECT_EQ(contents.lines,
              (QStringList{QString::fromUtf8(lines[0]), QString::fromUtf8(lines[1])}));
    EXPECT_EQ(contents.records[0].event, JournalEvent::Filed);
    EXPECT_EQ(contents.records[1].event, JournalEvent::Undone);
    EXPECT_EQ(contents.records[1].filed, filed.targetPath);
    EXPECT_EQ(contents.records[1].sha256, sha256Hex(bytes));
    EXPECT_EQ(contents.records[1].proposed.vendor, QStringLiteral("楽天市場"));
    const std::optional<JournalRecord> filing = lastFilingOf(contents, filed.targetPath);
    ASSERT_TRUE(filing);
    EXPECT_EQ(filing->event, JournalEvent::Filed);
    EXPECT_EQ(filing->time, contents.records[0].time);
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
