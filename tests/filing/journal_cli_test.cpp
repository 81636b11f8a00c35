// `quillmarsh-cli journal` and `verify` as a user runs them: documents filed
// by `quillmarsh-cli file` into a real save folder, on a fresh settings store
// (XDG_CONFIG_HOME), then changed, removed or dropped in by hand.

#include "core/filing/undo_filing.h"
#include "core/storage/settings_store.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>

using namespace qm;
using qm::testing::readFile;
using qm::testing::writeAsciiPdf;
using qm::testing::writeFile;
using qm::testing::writeSimpleReceiptPdf;

namespace {

// Runs the command-line program as a child process inside a temporary folder and checks its exit
// code, its two output streams and the files it leaves. A case usually files receipts through the
// program, alters the tree or the journal directly, then runs `journal` or `verify`. The runs of
// one case share a single config folder, so what an earlier run recorded is what a later one
// reads, and their order matters. JSON output is split into findings and a closing summary; text
// output is compared literally.
struct CliRun {
    // -1 marks a run that did not exit normally, so it cannot be mistaken for the 0, 1 or 2 the
    // cases expect.
    int exitCode = -1;
    QString out;
    QString err;

    // Dropping empty parts keeps the final newline from counting as a line: "a\nb\n" gives two.
    // Blank lines inside the output vanish as well, so line counts taken from here do not notice
    // them.
    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

using Finding = std::pair<std::string, std::string>; // status, path

// googletest builds a new fixture object for each test, so each one starts with its own empty
// folder, which then holds inbox/, save/ and config/ side by side.
class JournalCli : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no case goes on with paths built
    // from an invalid folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Only joins text; the folders have to be made by whoever writes there.
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QString save(const QString& relative) const { return path(QStringLiteral("save/") + relative); }
    // Has to match the place the program derives from the XDG_CONFIG_HOME set in run(): the cases
    // read this file, append to it and put a pipe in its place.
    QString journal() const { return path(QStringLiteral("config/quillmarsh/journal.jsonl")); }

    // Blocks until the program ends and returns all it printed. Nothing is asserted about the exit
    // code, because several cases expect a failure.
    CliRun run(const QStringList& args) const {
        QProcess process;
        // Starts from the environment of the test process, so the child also inherits the
        // QT_QPA_PLATFORM that main() may have set.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the program away from the journal and settings of the user who runs the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QM_CLI_PATH), args);
        // The limit is 60 seconds, so a program that hangs fails the test. It is an EXPECT because
        // the fatal ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(process.waitForFinished(60000)) << args.join(u' ').toStdString();
        CliRun result;
        // After a crash exitCode() means nothing, so -1 is reported instead.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // A real receipt in the inbox, filed by the command line into save/;
    // returns where it went (empty when filing failed).
    QString fileReceipt(const QString& name, const QString& date, const QString& vendor,
                        const QStringList& extra = {}) const {
        const QString source = path(QStringLiteral("inbox/") + name);
        // The vendor is drawn into the document and also passed as an option below, and the drawn
        // ¥1,100 agrees with the amount 1100.
        EXPECT_TRUE(writeSimpleReceiptPdf(source, {vendor, QStringLiteral("合計 ¥1,100")}));
        const CliRun filed =
            run(QStringList{QStringLiteral("file"), source, QStringLiteral("--date"), date,
                            QStringLiteral("--amount"), QStringLiteral("1100"),
                            QStringLiteral("--vendor"), vendor, QStringLiteral("--save-dir"),
                            path(QStringLiteral("save"))} +
                extra);
        // Not fatal, since the function returns a value; callers check the returned path before
        // they build on it.
        EXPECT_EQ(filed.exitCode, 0) << filed.err.toStdString();
        // The program prints the path of the filed document on standard output; trimming removes
        // the line end so that the text can be used as a path.
        return filed.out.trimmed();
    }

    // verify's findings, and its last line, which is the summary.
    static std::pair<std::set<Finding>, nlohmann::json> findingsOf(const CliRun& verified) {
        const QStringList lines = verified.outLines();
        // Without this, last() below would be called on an empty list. The summary returned here
        // is a null JSON value, on which value() throws, so silent output still fails a case that
        // looks into it.
        if (lines.isEmpty()) {
            return {};
        }
        std::set<Finding> findings;
        // Stops one short of the end, because the last line is the summary. Three lines give two
        // findings; a single line gives none.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const auto json = nlohmann::json::parse(lines[i].toStdString());
            // A set makes the order of the findings irrelevant. It would also merge a finding
            // printed twice, so the counts in the summary are checked separately.
            findings.insert(
                {json.at("status").get<std::string>(), json.at("path").get<std::string>()});
        }
        return {findings, nlohmann::json::parse(lines.last().toStdString())};
    }

    QTemporaryDir m_dir;
};

// ---- verify -----------------------------------------------------------------

// Every kind of finding at once: a document rewritten in place (same size,
// found by its SHA-256), one grown, one removed, one dropped into a month
// folder by hand. A document taken back, files that are no PDF and a PDF
// outside the YYYY/MM folders are no findings.
TEST_F(JournalCli, VerifyFindsChangedMissingAndUnjournaledDocuments) {
    // Stays untouched to the end, so any finding that names it fails the exact comparison below.
    const QString kept =
        fileReceipt(QStringLiteral("kept.pdf"), QStringLiteral("20240501"), QStringLiteral("Kept"));
    const QString rewritten = fileReceipt(QStringLiteral("rewritten.pdf"),
                                          QStringLiteral("20240502"), QStringLiteral("Rewritten"));
    const QString grown = fileReceipt(QStringLiteral("grown.pdf"), QStringLiteral("20240503"),
                                      QStringLiteral("Grown"));
    const QString removed = fileReceipt(QStringLiteral("removed.pdf"), QStringLiteral("20240504"),
                                        QStringLiteral("Removed"));
    // Kept in a variable because the undo needs the original place as well as the filed one.
    const QString undoneSource = path(QStringLiteral("inbox/undone.pdf"));
    const QString undone = fileReceipt(QStringLiteral("undone.pdf"), QStringLiteral("20240505"),
                                       QStringLiteral("Undone"));
    // An empty path from a failed filing is no file either, so this stops the case before the
    // steps below act on wrong paths.
    for (const QString& filed : {kept, rewritten, grown, removed, undone}) {
        ASSERT_TRUE(QFileInfo(filed).isFile()) << filed.toStdString();
    }
    // The app's undo, on the journal the command line wrote.
    const UndoOutcome outcome = undoFiling(FiledDocument{undoneSource, undone, {}, journal()});
    // The undo has to reach the journal: five documents are filed here, and the summary is
    // expected to count four.
    ASSERT_TRUE(outcome.journalWarning.isEmpty()) << outcome.journalWarning.toStdString();

    QByteArray bytes = readFile(rewritten);
    // Flipping one bit always changes the byte (0x41 becomes 0x61) and leaves the length alone, so
    // the size cannot give the change away.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    ASSERT_TRUE(writeFile(rewritten, bytes));
    ASSERT_TRUE(writeFile(grown, readFile(grown) + "% appended\n"));
    ASSERT_TRUE(QFile::remove(removed));
    // A PDF in a year and month folder, put there without the program, so no journal record names
    // it.
    const QString dropped = save(QStringLiteral("2024/06/20240610_500_手書き.pdf"));
    ASSERT_TRUE(writeSimpleReceiptPdf(dropped, {QStringLiteral("手書き 500円")}));
    // The memo lies in a month folder but is no PDF, and the next file is a PDF outside such a
    // folder. Each meets only one of the two conditions for an unjournaled document.
    ASSERT_TRUE(writeFile(save(QStringLiteral("2024/05/memo.txt")), "not a document"));
    ASSERT_TRUE(writeSimpleReceiptPdf(save(QStringLiteral("misc/outside.pdf")),
                                      {QStringLiteral("outside")}));

    const CliRun verified =
        run({QStringLiteral("verify"), QStringLiteral("--save-dir"), path(QStringLiteral("save"))});

    // Findings give 1, which differs from the 0 of a matching tree and the 2 of a usage mistake.
    EXPECT_EQ(verified.exitCode, 1) << verified.err.toStdString();
    const auto [findings, summary] = findingsOf(verified);
    // The whole set is compared, so an extra finding for the kept, undone, memo or outside file
    // fails as surely as one that is absent.
    EXPECT_EQ(findings, (std::set<Finding>{{"changed", rewritten.toStdString()},
                                           {"changed", grown.toStdString()},
                                           {"missing", removed.toStdString()},
                                           {"unjournaled", dropped.toStdString()}}))
        << verified.out.toStdString();
    // The defaults given to value() are never the expected ones, so an absent key shows up as a
    // failed comparison instead of an exception.
    EXPECT_EQ(summary.value("status", ""), "summary");
    // Five filed less one taken back. The changed and removed documents still count as journaled;
    // the one dropped in by hand does not.
    EXPECT_EQ(summary.value("journaled", -1), 4);
    EXPECT_EQ(summary.value("changed", -1), 2);
    EXPECT_EQ(summary.value("missing", -1), 1);
    EXPECT_EQ(summary.value("unjournaled", -1), 1);
}

// A tree that matches its journal, found through the save folder the app
// stored: one line, the summary, and exit 0.
TEST_F(JournalCli, VerifyOfACleanTreeExitsZero) {
    // Writes the setting into the config folder the program will use. The store is a temporary
    // object, gone before the first run starts.
    SettingsStore(path(QStringLiteral("config/quillmarsh/quillmarsh.ini")))
        .writeString(QStringLiteral("save_directory"), path(QStringLiteral("save")));
    const QString first =
        fileReceipt(QStringLiteral("a.pdf"), QStringLiteral("20240501"), QStringLiteral("A"));
    const QString second =
        fileReceipt(QStringLiteral("b.pdf"), QStringLiteral("20240601"), QStringLiteral("B"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    // No --save-dir here, so the folder can only come from the stored setting.
    const CliRun verified = run({QStringLiteral("verify")});

    EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString() << verified.err.toStdString();
    // One line means no findings, since the summary is the only thing left to print.
    ASSERT_EQ(verified.outLines().size(), 1) << verified.out.toStdString();
    const auto [findings, summary] = findingsOf(verified);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(summary.value("status", ""), "summary");
    EXPECT_EQ(summary.value("journaled", -1), 2);
    // The default of -1 tells a key that is absent from a count that is really zero.
    for (const char* kind : {"missing", "changed", "unjournaled", "unreadable"}) {
        EXPECT_EQ(summary.value(kind, -1), 0) << kind;
    }
}

// ---- journal -----------------------------------------------------------------

TEST_F(JournalCli, JournalPrintsTheRecordsAsStoredOrAsText) {
    // The same path fileReceipt() builds from the name; it is expected again in the last column of
    // the text form.
    const QString source = path(QStringLiteral("inbox/r.pdf"));
    const QString filed =
        fileReceipt(QStringLiteral("r.pdf"), QStringLiteral("20240501"), QStringLiteral("楽天"),
                    {QStringLiteral("--memo"), QStringLiteral("コピー用紙")});
    ASSERT_FALSE(filed.isEmpty());

    const CliRun stored = run({QStringLiteral("journal")});
    EXPECT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    // Without options the command repeats the journal file exactly, with nothing added or
    // reordered.
    EXPECT_EQ(stored.out, QString::fromUtf8(readFile(journal())));
    // The start of the filing, then the filing.
    ASSERT_EQ(stored.outLines().size(), 2);

    const CliRun text =
        run({QStringLiteral("journal"), QStringLiteral("--format"), QStringLiteral("text")});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.outLines();
    // One heading and one line for each of the two records.
    ASSERT_EQ(lines.size(), 3) << text.out.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("日時\t操作\t日付\t金額\t取引先\t品名・メモ\tファイル\t元の場所"));
    // value(1) yields an empty string when the line has too few cells, so a malformed line fails
    // here without an out-of-range access.
    EXPECT_EQ(lines[1].split(u'\t').value(1), QStringLiteral("保存開始"));
    const QStringList cells = lines[2].split(u'\t');
    // Eight cells, as in the heading. The check is fatal because cells[0] is read next.
    ASSERT_EQ(cells.size(), 8) << lines[2].toStdString();
    // The time comes from the clock during the child's run, so only its shape can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"))
                    .match(cells[0])
                    .hasMatch())
        << cells[0].toStdString();
    // mid(1) leaves out the time; the other seven cells follow the order of the heading, from the
    // operation to the original place.
    EXPECT_EQ(cells.mid(1), (QStringList{QStringLiteral("保存"), QStringLiteral("20240501"),
                                         QStringLiteral("1100"), QStringLiteral("楽天"),
                                         QStringLiteral("コピー用紙"), filed, source}));
}

// What `file` proposes is what reading the document gives: the candidates
// `extract` prints for the same file.
TEST_F(JournalCli, FileRecordsWhatReadingProposed) {
    const QString source = path(QStringLiteral("inbox/r.pdf"));
    // ASCII text in a standard font, so every digit reads back as drawn.
    ASSERT_TRUE(writeAsciiPdf(source, {QStringLiteral("Amazon.co.jp"),
                                       QStringLiteral("Order date 2024/05/01"),
                                       QStringLiteral("Total JPY 1,100")}));
    // Read before filing, while the document is certain to be at its source path.
    const CliRun extracted = run({QStringLiteral("extract"), source});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    const auto read = nlohmann::json::parse(extracted.outLines().first().toStdString());
    // Date, amount and vendor all differ from what is drawn (20240502 against 2024/05/01, 1200
    // against 1,100), so a record that copied these options into its proposal would fail.
    const CliRun filed = run(
        {QStringLiteral("file"), source, QStringLiteral("--date"), QStringLiteral("20240502"),
         QStringLiteral("--amount"), QStringLiteral("1200"), QStringLiteral("--vendor"),
         QStringLiteral("FamilyMart"), QStringLiteral("--save-dir"), path(QStringLiteral("save"))});
    ASSERT_EQ(filed.exitCode, 0) << filed.err.toStdString();

    // The last line: the filing (after its start).
    const auto record =
        nlohmann::json::parse(readFile(journal()).trimmed().split('\n').last().toStdString());
    // An empty candidate list stands for an empty proposal; at(0) on it would throw.
    const auto first = [](const nlohmann::json& list) {
        return list.empty() ? std::string() : list.at(0).get<std::string>();
    };
    // Without these two checks, a reading that found nothing would match an empty proposal and the
    // comparison would prove nothing.
    EXPECT_FALSE(read.at("dates").empty()) << extracted.out.toStdString();
    EXPECT_FALSE(read.at("amounts").empty()) << extracted.out.toStdString();
    EXPECT_EQ(record.at("proposed").at("date").get<std::string>(), first(read.at("dates")));
    EXPECT_EQ(record.at("proposed").at("amount").get<std::string>(), first(read.at("amounts")));
    EXPECT_EQ(record.at("proposed").at("vendor").get<std::string>(),
              read.at("vendor").get<std::string>());
    // The top level of the record holds the values the filing was given, next to the proposal they
    // replaced.
    EXPECT_EQ(record.at("date"), "20240502");
    EXPECT_EQ(record.at("vendor"), "FamilyMart");
}

// Imitates an append that broke off: the last line is incomplete while the records before it are
// whole.
TEST_F(JournalCli, DamagedLinesAreSkippedWithAWarning) {
    ASSERT_FALSE(
        fileReceipt(QStringLiteral("a.pdf"), QStringLiteral("20240501"), QStringLiteral("A"))
            .isEmpty());
    // Taken before the damage, as the exact output expected afterwards.
    const QByteArray intact = readFile(journal());
    {
        // The inner block closes the file, which flushes the buffered bytes before the program
        // reads them.
        QFile file(journal());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        // The text ends inside the time value, without closing quote, brace or newline, so it
        // cannot parse as JSON.
        ASSERT_GT(file.write(R"({"event":"filed","time":"2024-05-01T0)"), 0);
    }

    const CliRun stored = run({QStringLiteral("journal")});
    EXPECT_EQ(stored.exitCode, 0);
    EXPECT_EQ(stored.out, QString::fromUtf8(intact));
    // Equality, not a prefix: one warning with the number of skipped lines, on the error stream
    // only, so the records on standard output stay usable.
    EXPECT_EQ(stored.err,
              QStringLiteral("警告: 記録(ジャーナル)の壊れた行を読み飛ばしました(1行)\n"));

    const CliRun verified =
        run({QStringLiteral("verify"), QStringLiteral("--save-dir"), path(QStringLiteral("save"))});
    EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString();
    // The damaged line is counted in the summary but is no finding, which is why the exit code
    // above is still 0.
    EXPECT_EQ(findingsOf(verified).second.value("damagedLines", -1), 1);
}

// ---- a journal that is a named pipe -------------------------------------------

// Neither command waits on the pipe; filing still files and warns.
TEST_F(JournalCli, AJournalThatIsANamedPipeIsRefused) {
    // Nothing has run yet, so the config folder does not exist, and mkfifo() makes no parent
    // folders.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(journal()).absolutePath()));
    // A plain open of a pipe waits until the other end is opened too, so a program that did so
    // would hang until the limit in run(). Mode 0600 lets the owner read and write, so permissions
    // are not what stops it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal()).constData(), 0600), 0);
    const QString source = path(QStringLiteral("inbox/r.pdf"));
    ASSERT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("A")}));

    const CliRun filed =
        run({QStringLiteral("file"), source, QStringLiteral("--date"), QStringLiteral("20240501"),
             QStringLiteral("--amount"), QStringLiteral("1100"), QStringLiteral("--vendor"),
             QStringLiteral("A"), QStringLiteral("--save-dir"), path(QStringLiteral("save"))});
    // Filing succeeds even though its record cannot be written; the failure appears only as a
    // warning.
    EXPECT_EQ(filed.exitCode, 0) << filed.err.toStdString();
    EXPECT_TRUE(QFileInfo(filed.out.trimmed()).isFile()) << filed.out.toStdString();
    // Only the last line has to be the warning, so other messages may come before it. The
    // emptiness test guards last().
    const QStringList errLines = filed.err.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(!errLines.isEmpty() && errLines.last().startsWith(QStringLiteral(
                                           "警告: 記録(ジャーナル)に書き込めませんでした: ")))
        << filed.err.toStdString();

    for (const QStringList& args :
         {QStringList{QStringLiteral("journal")},
          QStringList{QStringLiteral("verify"), QStringLiteral("--save-dir"),
                      path(QStringLiteral("save"))}}) {
        // Exit code 1 also stands for findings, so the message is what shows that the journal was
        // refused.
        const CliRun refused = run(args);
        EXPECT_EQ(refused.exitCode, 1) << args.first().toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("記録(ジャーナル)を読み取れません: ")))
            << refused.err.toStdString();
    }
    // lstat() looks at the entry itself and not at the target of a link. The pipe must still be
    // there, not replaced by a regular file.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(journal()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// ---- usage -------------------------------------------------------------------

struct UsageCase {
    // Becomes the last part of the test name, so it has to be unique in the list and made of
    // characters googletest accepts in names.
    const char* label;
    // The command has to come first, because the expected messages are built from the first
    // argument.
    QStringList args;
};

// Takes run() and the temporary folder from JournalCli, so even the mistaken calls never touch the
// user's own settings.
class JournalCliUsage : public JournalCli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(JournalCliUsage, ExitsWithTwoAndSaysHow) {
    const UsageCase& c = GetParam();
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    // The explanation belongs on the error stream; a script that reads standard output gets
    // nothing.
    EXPECT_TRUE(r.out.isEmpty());
    // For {"verify", "extra"} the errors must begin with "quillmarsh-cli verify: " and later have
    // a line that starts with "Usage: quillmarsh-cli verify".
    EXPECT_TRUE(
        r.err.startsWith(QStringLiteral("quillmarsh-cli ") + c.args.first() + QStringLiteral(": ")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\nUsage: quillmarsh-cli ") + c.args.first()))
        << r.err.toStdString();
}

// --save-dir is wrong for `journal` although `verify` takes it. The last two cases keep an empty
// value apart from one that is not given at all.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, JournalCliUsage,
    ::testing::Values(UsageCase{"journalUnknownFormat", {"journal", "--format", "xml"}},
                      UsageCase{"journalArgument", {"journal", "extra"}},
                      UsageCase{"journalUnknownOption", {"journal", "--save-dir", "x"}},
                      UsageCase{"verifyArgument", {"verify", "extra"}},
                      UsageCase{"verifyEmptySaveDir", {"verify", "--save-dir", ""}},
                      UsageCase{"verifySaveDirWithoutValue", {"verify", "--save-dir"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

// QPdfWriter draws the receipts and needs a QGuiApplication (offscreen).
int main(int argc, char** argv) {
    // Has to happen before the application object is built, which is when Qt picks its platform
    // plugin. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
