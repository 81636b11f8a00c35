// quillmarsh-cli file | history | favorites, each run as its own process on a
// fresh settings store (XDG_CONFIG_HOME) and real folders.

#include "core/filing/filing_journal.h"
#include "core/filing/interrupted_filings.h"
#include "core/storage/settings_store.h"
#include "support/debug_lines.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace qm;
using qm::testing::folderEntries;
using qm::testing::pdfBytes;
using qm::testing::readFile;
using qm::testing::writeFile;

namespace {

// Exit status of a child that could not switch user. It lies apart from the 0, 1, 2 and 3 that the
// tests below expect from the command itself, so the two cannot be confused.
constexpr int childCouldNotDropPrivileges = 125;

// Runs in the forked child while it is still root. The groups go first, because after setuid the
// process no longer has the right to change them, and setgroups also takes away root's
// supplementary groups. On failure it leaves with _exit, so that no exit handler or buffered
// output copied from the parent runs a second time in the child.
void becomeNobody() {
    const gid_t group = 65534;
    if (::setgroups(1, &group) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(childCouldNotDropPrivileges);
    }
}

// What one finished child process left behind. An exitCode of -1 means that it did not end
// normally, for instance because a signal killed it.
struct ChildRun {
    int exitCode = -1;
    QString out;
    QString err;
    // Wall-clock time from before the start until the process has ended, so it includes loading
    // the program and can only serve as an upper bound for the work itself.
    qint64 elapsedMs = 0;

    // Empty parts are dropped, so the newline after the final message does not add an empty entry
    // and last() is the last line with text. A caller that uses last() relies on at least one line
    // having been printed.
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
    // Compares whole lines; a line that merely contains the text does not count.
    bool errHasLine(const QString& line) const { return errLines().contains(line); }
};

// Gives each test its own temporary folder that holds both the settings and the documents. The
// test process prepares files, run() starts the command as a child, and stored() then looks at
// what the child left in the settings file. Nothing but the file system passes between the two,
// apart from arguments, environment and output.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Made for each test, because the child's XDG_CONFIG_HOME points here; CliFailure also
        // counts on this folder when it compares the complete listing of the test folder.
        QDir(root()).mkpath(QStringLiteral("config"));
    }

    QString path(const QString& relative) const { return root() + u'/' + relative; }
    QString root() const { return m_dir.path(); }
    // Has to name the same file that the child works out from XDG_CONFIG_HOME. If the two differ,
    // values written here never reach the child and stored() finds nothing.
    QString iniPath() const { return path(QStringLiteral("config/quillmarsh/quillmarsh.ini")); }
    // Opens the settings file anew for each call, so that it can be asked after each child. An
    // empty optional means that the key is absent, which several tests use to show that nothing
    // was recorded.
    std::optional<QString> stored(const char* key) const {
        return SettingsStore(iniPath()).readString(QString::fromLatin1(key));
    }

    // childSetup runs in the child between fork and exec.
    ChildRun run(const QStringList& args,
                 const QString& program = QStringLiteral(QM_FILING_CLI_PROBE),
                 const std::function<void()>& childSetup = {}) const {
        QProcess process;
        // Starts from the inherited environment, so the child still finds its libraries and
        // locale; only the two variables below are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        // Replaces any logging rules of the surrounding shell, so whether debug lines of Qt's
        // default category appear does not depend on the machine.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        process.setProcessEnvironment(env);
        if (childSetup) {
            // The modifier runs in a forked copy of the test process, so it should keep to plain
            // system calls and not allocate memory or take locks.
            process.setChildProcessModifier(childSetup);
        }
        QElapsedTimer timer;
        timer.start();
        process.start(program, args);
        // The wait also fails if the program could not be started. This is EXPECT and not ASSERT
        // because ASSERT returns without a value, which a function returning ChildRun cannot do.
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        ChildRun result;
        result.elapsedMs = timer.elapsed();
        // A crashed child has no meaningful exit code, so it becomes -1 and fails any comparison
        // with an expected status.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Files with a fixed amount of 1100, which is why that number stands in the expected names:
    // date 20240501 and vendor A give 20240501_1100_A.pdf. Further options go in extra, after the
    // vendor.
    ChildRun file(const QString& source, const QString& date, const QString& vendor,
                  const QStringList& extra = {}) const {
        return run(QStringList{QStringLiteral("file"), source, QStringLiteral("--date"), date,
                               QStringLiteral("--amount"), QStringLiteral("1100"),
                               QStringLiteral("--vendor"), vendor} +
                   extra);
    }
    QStringList saveDirArgs() const {
        return {QStringLiteral("--save-dir"), path(QStringLiteral("save"))};
    }

    // Deletes the folder with all its content when the fixture is destroyed, so anything a test
    // locks has to be unlocked before the test ends.
    QTemporaryDir m_dir;
};

// ---- file -------------------------------------------------------------------

TEST_F(Cli, FilesLikeTheConfirmButtonAndCountsTheVendor) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("drop/scan.pdf")), content));

    // The memo has a blank on either side, and the expected name below has none: the command trims
    // it.
    const ChildRun r = file(
        path(QStringLiteral("drop/scan.pdf")), QStringLiteral("20240501"), QStringLiteral("楽天"),
        QStringList{QStringLiteral("--memo"), QStringLiteral(" コピー用紙 ")} + saveDirArgs());

    // The date supplies both folder levels, 2024 and 05. With a memo the name has four parts in
    // the order date, memo, amount, vendor; without one the memo part and its underscore are left
    // out, as the next test shows.
    const QString target = path(QStringLiteral("save/2024/05/20240501_コピー用紙_1100_楽天.pdf"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, target + u'\n');
    EXPECT_EQ(readFile(target), content);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("drop/scan.pdf"))));
    EXPECT_TRUE(r.errHasLine(QStringLiteral("=== 確定 ===")));
    EXPECT_TRUE(r.errHasLine(QStringLiteral("月別フォルダを作成: ") +
                             path(QStringLiteral("save/2024/05"))));
    EXPECT_TRUE(r.errHasLine(QStringLiteral("リネーム成功: ") + target));
    // Only the start is compared, because the time of last use that follows the count differs from
    // run to run.
    EXPECT_TRUE(stored("vendor_history")
                    .value_or(QString())
                    .startsWith(QStringLiteral("{\"楽天\":{\"count\":1,")));
    EXPECT_FALSE(stored("save_directory")); // --save-dir is not remembered
}

// A settings store that cannot be written (here a folder where its file
// should be) does not stop the filing, but what the filing taught is lost:
// the user is told, and the exit status is 3, not 0.
TEST_F(Cli, FiledButNotLearnedIsSaidAndExitsThree) {
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    EXPECT_TRUE(writeFile(path(QStringLiteral("drop/scan.pdf")), pdfBytes()));
    const ChildRun r = file(path(QStringLiteral("drop/scan.pdf")), QStringLiteral("20240501"),
                            QStringLiteral("楽天"), saveDirArgs());
    const QString target = path(QStringLiteral("save/2024/05/20240501_1100_楽天.pdf"));
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(r.out, target + u'\n');
    EXPECT_TRUE(QFileInfo::exists(target));
    // The text stops at the opening parenthesis because the detail after it is not fixed.
    // Filtering and counting, instead of looking at the last line, also shows that the warning
    // comes once.
    const QStringList warnings = r.errLines().filter(QStringLiteral(
        "警告: 保存は完了しましたが、設定に記録できませんでした: 取引先の使用履歴("));
    EXPECT_EQ(warnings.size(), 1) << r.err.toStdString();
}

TEST_F(Cli, UsesTheSaveFolderTheAppStored) {
    // The value has to be in the file before the child starts, since the child reads it in a
    // process of its own.
    SettingsStore(iniPath()).writeString(QStringLiteral("save_directory"),
                                         path(QStringLiteral("chosen")));
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    const ChildRun r =
        file(path(QStringLiteral("scan.pdf")), QStringLiteral("20231231"), QStringLiteral("A"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The last day of a year shows that the folder follows the document's date, 2023/12, and not
    // the day on which the test runs.
    EXPECT_EQ(r.out, path(QStringLiteral("chosen/2023/12/20231231_1100_A.pdf\n")));
    EXPECT_TRUE(
        r.errHasLine(QStringLiteral("保存先パスを復元: ") + path(QStringLiteral("chosen"))));
}

TEST_F(Cli, NoSaveFolderIsRefusedAndNothingMoves) {
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    const ChildRun r =
        file(path(QStringLiteral("scan.pdf")), QStringLiteral("20240501"), QStringLiteral("A"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.errLines().last(), QStringLiteral("保存先フォルダが設定されていません"));
    // The document is still at its old place with its content, and the check below shows that a
    // refused filing does not count as a use of the vendor.
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "doc");
    EXPECT_FALSE(stored("vendor_history"));
}

TEST_F(Cli, TakenNamesGetSuffixesUntilTheHundredAndFirstIsRefused) {
    // Takes the plain name, so the first filing has to move on to the suffix _2; there is no _1.
    EXPECT_TRUE(writeFile(path(QStringLiteral("save/2024/05/20240501_1100_A.pdf")), "first"));
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "second"));
    ChildRun r = file(path(QStringLiteral("scan.pdf")), QStringLiteral("20240501"),
                      QStringLiteral("A"), saveDirArgs());
    EXPECT_EQ(r.out, path(QStringLiteral("save/2024/05/20240501_1100_A_2.pdf\n")));

    // Fills up the remaining names. The plain name and _2 exist already, and 3 to 100 adds 98
    // more, which makes 100 files and leaves no allowed name for the next document.
    for (int n = 3; n <= 100; ++n) {
        EXPECT_TRUE(
            writeFile(path(QStringLiteral("save/2024/05/20240501_1100_A_%1.pdf").arg(n)), "old"));
    }
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "the 101st"));
    // The same arguments as before, so the wanted name is the same and only the number of taken
    // names has changed.
    r = file(path(QStringLiteral("scan.pdf")), QStringLiteral("20240501"), QStringLiteral("A"),
             saveDirArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errLines().last(),
              QStringLiteral("リネーム失敗: Exception: 100個以上の同名ファイルが既に存在します"));
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "the 101st");
    // Still exactly 100 entries: the refused filing has neither added a file nor left a temporary
    // one that the listing would show.
    EXPECT_EQ(folderEntries(path(QStringLiteral("save/2024/05"))).size(), 100);
    // Only the filing that happened is counted.
    EXPECT_TRUE(stored("vendor_history")
                    .value_or(QString())
                    .startsWith(QStringLiteral("{\"A\":{\"count\":1,")));
}

// One way for a filing to fail. The label becomes part of the test's name, so it may hold only
// letters and digits.
struct FailureCase {
    const char* label;
    const char* date;
    const char* source; // relative to the test folder
    const char* noticeStart;
};

// Joins the fixture with the parameter, so each case runs in a fresh folder with its own settings.
class CliFailure : public Cli, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailure, PrintsTheNoticeAndLeavesEverythingInPlace) {
    const FailureCase& c = GetParam();
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    // Made beforehand, so that the folder listing compared at the end is the same whether or not
    // the command got as far as creating folders.
    QDir(root()).mkpath(QStringLiteral("save"));
    const ChildRun r = file(path(QString::fromUtf8(c.source)), QString::fromUtf8(c.date),
                            QStringLiteral("A"), saveDirArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.errLines().last().startsWith(QString::fromUtf8(c.noticeStart)))
        << r.err.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "doc");
    // The month folder may exist (it is made before the move); no file does.
    QDirIterator files(path(QStringLiteral("save")), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // The message after << is evaluated only when the check fails, so next() is called only if
    // there is a file to name.
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    // Compares everything in the test folder, which would also reveal a file written beside the
    // save folder, as a date with parent steps might cause.
    EXPECT_EQ(folderEntries(root()), (QStringList{QStringLiteral("config"), QStringLiteral("save"),
                                                  QStringLiteral("scan.pdf")}));
    EXPECT_FALSE(stored("vendor_history"));
}

// The first two cases have a date that yields no valid year and month, once because it is too
// short and once because it contains path steps. The third has a valid date but no document, so it
// fails later, at the copy, and with another notice.
INSTANTIATE_TEST_SUITE_P(Notices, CliFailure,
                         ::testing::Values(FailureCase{"shortDate", "2024", "scan.pdf",
                                                       "リネーム失敗: Exception: "},
                                           FailureCase{"escapingDate", "../../0501", "scan.pdf",
                                                       "リネーム失敗: Exception: "},
                                           FailureCase{"missingSource", "20240501", "gone.pdf",
                                                       "リネーム失敗: Cannot copy file"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Usage errors end with 2, while a filing that was understood but refused ends with 1. Calls with
// several sources or an unknown option carry all required options, so the one mistake decides. A
// vendor or favorite that is empty or blank counts as a usage error too, and import demands
// exactly one of --merge and --replace.
TEST_F(Cli, BadOptionsAreUsageErrors) {
    const QList<QStringList> cases = {
        {QStringLiteral("file")},
        {QStringLiteral("file"), QStringLiteral("a.pdf"), QStringLiteral("--date"),
         QStringLiteral("20240501")},
        {QStringLiteral("file"), QStringLiteral("a.pdf"), QStringLiteral("--date")},
        {QStringLiteral("file"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf"),
         QStringLiteral("--date=1"), QStringLiteral("--amount=1"), QStringLiteral("--vendor=V")},
        {QStringLiteral("file"), QStringLiteral("a.pdf"), QStringLiteral("--date=1"),
         QStringLiteral("--amount=1"), QStringLiteral("--vendor=V"),
         QStringLiteral("--colour=red")},
        {QStringLiteral("file"), QStringLiteral("a.pdf"), QStringLiteral("--date=20240501"),
         QStringLiteral("--amount=1"), QStringLiteral("--vendor=")},
        {QStringLiteral("history"), QStringLiteral("extra")},
        {QStringLiteral("favorites")},
        {QStringLiteral("favorites"), QStringLiteral("shuffle")},
        {QStringLiteral("favorites"), QStringLiteral("add")},
        {QStringLiteral("favorites"), QStringLiteral("add"), QStringLiteral("   ")},
        {QStringLiteral("favorites"), QStringLiteral("import"), QStringLiteral("f.json")},
        {QStringLiteral("favorites"), QStringLiteral("import"), QStringLiteral("f.json"),
         QStringLiteral("--merge"), QStringLiteral("--replace")},
    };
    for (const QStringList& args : cases) {
        const ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: quillmarsh-cli"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // None of the calls may have created the settings file; wrong arguments are turned down before
    // anything is stored.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

// ---- history ---------------------------------------------------------------------

TEST_F(Cli, HistoryAcrossProcessesKeepsOrderCountsAndTheStoredText) {
    // Without any filing the command prints nothing at all, not an empty JSON object.
    EXPECT_EQ(run({QStringLiteral("history")}).out, QString());
    for (const QString& vendor :
         {QStringLiteral("Amazon"), QStringLiteral("楽天"), QStringLiteral("Amazon")}) {
        // Written again in each round because the previous filing moved it away. The third filing
        // has the same date, amount and vendor as the first and so gets a suffix, but it still
        // counts for the same vendor.
        EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), pdfBytes(100)));
        ASSERT_EQ(file(path(QStringLiteral("scan.pdf")), QStringLiteral("20240501"), vendor,
                       saveDirArgs())
                      .exitCode,
                  0);
    }
    const ChildRun r = run({QStringLiteral("history")});
    EXPECT_EQ(r.exitCode, 0);
    // The command prints the stored text unchanged plus a newline, so key order and number format
    // are those of the settings file.
    EXPECT_EQ(r.out, *stored("vendor_history") + u'\n');
    // The raw strings need the delimiter re, because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain raw string. The two groups capture the times of
    // last use for the comparison below.
    const QRegularExpression form(QString::fromUtf8(
        R"re(^\{"Amazon":\{"count":2,"lastUsed":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})"\},)re"
        R"re("楽天":\{"count":1,"lastUsed":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})"\}\}\n$)re"));
    const QRegularExpressionMatch match = form.match(r.out);
    ASSERT_TRUE(match.hasMatch()) << r.out.toStdString();
    // Both times have the same fixed-width form, so comparing them as text orders them by time.
    // Equality is allowed because the clock resolves only milliseconds.
    EXPECT_GE(match.captured(1), match.captured(2)); // Amazon's last use is the third filing
}

// One damaged record costs only that record: the filing keeps the readable
// ones, the damaged text is kept under a backup key, and the user is told.
TEST_F(Cli, DamagedHistoryKeepsTheReadableRecordsAndTheDamagedText) {
    // Kept has the form that the command writes itself. Old departs from it with a count of 2.0
    // and a date without a time, so it is the record that gets dropped.
    const QString damaged = QStringLiteral(
        R"({"Kept":{"count":4,"lastUsed":"2024-01-01T10:00:00.000"},"Old":{"count":2.0,"lastUsed":"2024-01-01"}})");
    SettingsStore(iniPath()).writeString(QStringLiteral("vendor_history"), damaged);
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    const ChildRun r = file(path(QStringLiteral("scan.pdf")), QStringLiteral("20240501"),
                            QStringLiteral("New"), saveDirArgs());
    // An ASSERT, because the code below dereferences the stored history and needs the filing to
    // have succeeded.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.errLines().last().startsWith(
        QStringLiteral("警告: 保存されていた取引先の使用履歴の一部が壊れていた")))
        << r.err.toStdString();
    const QJsonObject history =
        QJsonDocument::fromJson(stored("vendor_history")->toUtf8()).object();
    // QJsonObject returns its keys sorted, so this shows which records exist, not the order in
    // which they are stored.
    EXPECT_EQ(history.keys(), (QStringList{QStringLiteral("Kept"), QStringLiteral("New")}));
    EXPECT_EQ(
        history.value(QStringLiteral("Kept")).toObject().value(QStringLiteral("count")).toInt(), 4);
    EXPECT_EQ(
        history.value(QStringLiteral("New")).toObject().value(QStringLiteral("count")).toInt(), 1);
    // The backup is the whole former text, the readable record included, not just the damaged
    // part.
    EXPECT_EQ(stored("vendor_history_damaged"), damaged);
}

// ---- a source that cannot be deleted ----------------------------------------------------

// The source lies in a folder its user may not change, so the rename and the
// deletion are refused while the copy works. Root ignores folder permissions,
// so as root the command runs as "nobody".
TEST_F(Cli, UndeletableSourceIsCopiedKeptAndCounted) {
    const bool asRoot = ::geteuid() == 0;
    // QTemporaryDir creates a folder that only its owner can enter. Without this the user nobody
    // could not even reach the files below it.
    ASSERT_TRUE(QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    // Qt keeps permissions as four hex digits, for owner, current user, group and others. Each 7
    // is read 4 plus write 2 plus execute 1, so everybody may do everything.
    const QFileDevice::Permissions open = QFileDevice::Permissions(0x7777);
    // Read and execute without write. On a folder, execute permits entering it and the missing
    // write forbids renaming or deleting entries; on the copied probe, execute lets it be started.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther;

    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("locked/scan.pdf")), content));
    QFile::setPermissions(path(QStringLiteral("locked/scan.pdf")),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QDir(m_dir.path()).mkpath(QStringLiteral("save"));
    // The child writes its document to one of these folders and its settings to the other,
    // possibly as nobody, so both need to be open to all.
    for (const char* folder : {"save", "config"}) {
        QFile::setPermissions(path(QString::fromLatin1(folder)), open);
    }
    // Locked only now, since the document had to be written into the folder first.
    QFile::setPermissions(path(QStringLiteral("locked")), readOnly);
    // The probe must be reachable for "nobody" wherever the build lives.
    const QString probe = path(QStringLiteral("probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_FILING_CLI_PROBE), probe));
    QFile::setPermissions(probe, readOnly);

    // Calls run() directly, because file() passes on neither another program nor a setup step.
    // Started by an ordinary user, the child gets an empty function, and the folder's permissions
    // are enough to block the deletion.
    const ChildRun r =
        run({QStringLiteral("file"), path(QStringLiteral("locked/scan.pdf")),
             QStringLiteral("--date"), QStringLiteral("20240501"), QStringLiteral("--amount"),
             QStringLiteral("1100"), QStringLiteral("--vendor"), QStringLiteral("A"),
             QStringLiteral("--save-dir"), path(QStringLiteral("save"))},
            probe, asRoot ? becomeNobody : std::function<void()>());
    // Unlocked right after the run and before the test can skip, since otherwise an ordinary user
    // could not clear the temporary folder.
    QFile::setPermissions(path(QStringLiteral("locked")), open);
    if (r.exitCode == childCouldNotDropPrivileges) {
        GTEST_SKIP() << "running as root without the right to switch to the user nobody";
    }

    const QString target = path(QStringLiteral("save/2024/05/20240501_1100_A.pdf"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, target + u'\n');
    EXPECT_EQ(readFile(target), content);
    EXPECT_EQ(readFile(path(QStringLiteral("locked/scan.pdf"))), content);
    // Collects the retry lines cut to their fixed start. Attempt numbers have one digit, so the
    // start is equally long in each line, and the varying detail after the colon falls away.
    QStringList retries;
    for (const QString& line : r.errLines()) {
        if (line.startsWith(QStringLiteral("元ファイル削除リトライ "))) {
            retries.append(line.left(QStringLiteral("元ファイル削除リトライ 1/5: ").size()));
        }
    }
    EXPECT_EQ(retries, (QStringList{QStringLiteral("元ファイル削除リトライ 1/5: "),
                                    QStringLiteral("元ファイル削除リトライ 2/5: "),
                                    QStringLiteral("元ファイル削除リトライ 3/5: "),
                                    QStringLiteral("元ファイル削除リトライ 4/5: "),
                                    QStringLiteral("元ファイル削除リトライ 5/5: ")}));
    EXPECT_TRUE(r.errHasLine(
        QStringLiteral("警告: コピーは完了したが元ファイルの削除に失敗したため、そのまま残す: ") +
        path(QStringLiteral("locked/scan.pdf"))));
    EXPECT_TRUE(r.errHasLine(
        QStringLiteral("警告: 元のファイルを削除できなかったため、同じ書類が2か所にあります: ") +
        path(QStringLiteral("locked/scan.pdf"))));
    // Five attempts have four pauses between them, so with 200 ms each the run takes at least 800
    // ms. Starting the process and copying can only add to that.
    EXPECT_GE(r.elapsedMs, 4 * 200); // the pauses between the attempts
    EXPECT_TRUE(stored("vendor_history")
                    .value_or(QString())
                    .startsWith(QStringLiteral("{\"A\":{\"count\":1,")));
    EXPECT_EQ(folderEntries(path(QStringLiteral("save/2024/05"))),
              QStringList{QStringLiteral("20240501_1100_A.pdf")});
}

// ---- a copy cut short ---------------------------------------------------------------

// The source lies on another file system, so the copy fallback runs; the child
// may write at most 64 KiB per file, so the copy of a larger document fails
// halfway. No partial file may appear and the source must stay.
TEST_F(Cli, CopyCutShortLeavesNoPartialFileAndKeepsTheSource) {
    // On one file system a rename would succeed without writing any content, the size limit would
    // never be reached, and the test would prove nothing.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() ||
        !qm::testing::onDifferentFileSystems(QStringLiteral("/dev/shm"), root())) {
        GTEST_SKIP() << "/dev/shm is not a separate writable file system here";
    }
    QTemporaryDir shm(QStringLiteral("/dev/shm/qm-cli-XXXXXX"));
    // Eight times the limit of 64 KiB set below, so the copy cannot end before the limit stops it.
    const QByteArray content = pdfBytes(512 * 1024);
    EXPECT_TRUE(writeFile(shm.path() + QStringLiteral("/big.pdf"), content));

    const ChildRun r =
        run({QStringLiteral("file"), shm.path() + QStringLiteral("/big.pdf"),
             QStringLiteral("--date"), QStringLiteral("20240501"), QStringLiteral("--amount"),
             QStringLiteral("1100"), QStringLiteral("--vendor"), QStringLiteral("A"),
             QStringLiteral("--save-dir"), path(QStringLiteral("save"))},
            QStringLiteral(QM_FILING_CLI_PROBE), [] {
                ::signal(SIGXFSZ, SIG_IGN);
                // Soft and hard limit are both 65536 bytes. A write beyond them normally kills the
                // process with SIGXFSZ; with the signal ignored, the write fails with an error
                // that the command can handle. Limit and ignored signal both outlast the exec, so
                // they apply to the probe.
                const rlimit limit{64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });

    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.errLines().last().startsWith(QStringLiteral("リネーム失敗: Cannot copy file")))
        << r.err.toStdString();
    // The source is compared in full, because a copy that failed halfway must not lead to its
    // deletion.
    EXPECT_EQ(readFile(shm.path() + QStringLiteral("/big.pdf")), content);
    EXPECT_TRUE(folderEntries(path(QStringLiteral("save/2024/05"))).isEmpty())
        << folderEntries(path(QStringLiteral("save/2024/05"))).join(u' ').toStdString();
    EXPECT_FALSE(stored("vendor_history"));
}

// A browser still downloading into another file system: half the document is
// there and the writer keeps it open. Filing now must neither file the half
// nor delete the source; filing once the download is complete must work.
TEST_F(Cli, SourceStillBeingDownloadedIsNotHalfFiled) {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() ||
        !qm::testing::onDifferentFileSystems(QStringLiteral("/dev/shm"), root())) {
        GTEST_SKIP() << "/dev/shm is not a separate writable file system here";
    }
    QTemporaryDir shm(QStringLiteral("/dev/shm/qm-cli-XXXXXX"));
    const QString source = shm.path() + QStringLiteral("/r.pdf");
    const QByteArray content = pdfBytes(6 * 1024 * 1024);
    // Rounded down for an odd size, which is why the rest written later is content.size() - half
    // and not simply half again.
    const qsizetype half = content.size() / 2;
    QFile download(source);
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    ASSERT_EQ(download.write(content.left(half)), half);
    // Without the flush, part of the first half could remain in QFile's own buffer, where the
    // child cannot see it. The file stays open on purpose while the child runs.
    ASSERT_TRUE(download.flush());

    const ChildRun early =
        file(source, QStringLiteral("20240603"), QStringLiteral("V"), saveDirArgs());

    EXPECT_EQ(early.exitCode, 1) << early.err.toStdString();
    EXPECT_TRUE(early.errLines().last().startsWith(
        QStringLiteral("リネーム失敗: Exception: 元のファイルがまだ書き込み中")))
        << early.err.toStdString();
    EXPECT_TRUE(folderEntries(path(QStringLiteral("save/2024/06"))).isEmpty());
    // Writes on through the same open file. Had the child deleted or replaced the source, these
    // bytes would go to a file without a name, and the comparison of the source below would fail.
    ASSERT_EQ(download.write(content.mid(half)), content.size() - half);
    download.close();
    EXPECT_EQ(readFile(source), content);

    const ChildRun later =
        file(source, QStringLiteral("20240603"), QStringLiteral("V"), saveDirArgs());
    EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
    // The name has no suffix, so the refused attempt has left nothing behind that occupies it.
    EXPECT_EQ(readFile(path(QStringLiteral("save/2024/06/20240603_1100_V.pdf"))), content);
    EXPECT_FALSE(QFileInfo::exists(source));
}

// ---- two processes at once ---------------------------------------------------------

// Runs `script` (sh) in two processes at the same time, with the probe as $0
// and the process's tag (a or b) as $1; returns what each printed on its
// standard error.
QStringList runTwice(const QString& script, const QString& configHome) {
    // Both processes get the same settings folder, which is what makes them compete for one store.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    // Both are started before either is waited for; waiting inside this loop would run them one
    // after the other and test nothing.
    for (const char* tag : {"a", "b"}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        // With sh -c, the arguments after the script become $0 and $1, so the paths need no
        // quoting inside the script text.
        process->start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), script, QStringLiteral(QM_FILING_CLI_PROBE),
                        QString::fromLatin1(tag)});
        processes.push_back(std::move(process));
    }
    QStringList errors;
    for (auto& process : processes) {
        // Five minutes, much more than the minute for a single command, because each process here
        // starts the probe many times.
        EXPECT_TRUE(process->waitForFinished(300000));
        errors.append(QString::fromUtf8(process->readAllStandardError()));
    }
    return errors;
}

// Rounds per process, so two processes make 200 changes.
constexpr int loopRuns = 100;

// Two processes changing the store at once, 200 changes: every one survives.
// Without the lock about half were lost; with the lock but a read that could
// come from QSettings' cache, about one run in eight lost one.

TEST_F(Cli, TwoProcessesAddingFavoritesLoseNone) {
    // The counter is raised before its use, so the names run from a-1 to a-100 and from b-1 to
    // b-100. All of them differ, so a lost one cannot be hidden by a duplicate. Standard output is
    // dropped, and standard error gets a line for each failed call.
    const QStringList errors = runTwice(
        QStringLiteral("i=0; while [ $i -lt %1 ]; do i=$((i+1)); "
                       "\"$0\" favorites add \"$1-$i\" >/dev/null || echo \"failed $1-$i\" >&2; "
                       "done")
            .arg(loopRuns),
        path(QStringLiteral("config")));
    // Checked before the count: with no failed call, a missing name can only be a change that was
    // overwritten, not one that was refused.
    EXPECT_EQ(errors, (QStringList{QString(), QString()}));
    const QStringList names = run({QStringLiteral("favorites"), QStringLiteral("list")})
                                  .out.split(u'\n', Qt::SkipEmptyParts);
    std::cout << "[loop] two processes, " << 2 * loopRuns << " favorites added, " << names.size()
              << " stored" << std::endl;
    EXPECT_EQ(names.size(), 2 * loopRuns);
}

// Runs 200 filings for one vendor from two processes and compares three records of them: the count
// in the settings, the files in the month folder and the journal.
TEST_F(Cli, TwoProcessesFilingCountEveryUse) {
    // All documents exist before the processes start, so each round only has to file its own.
    for (const char* tag : {"a", "b"}) {
        for (int i = 1; i <= loopRuns; ++i) {
            EXPECT_TRUE(writeFile(
                path(QStringLiteral("drop/%1-%2.pdf").arg(QString::fromLatin1(tag)).arg(i)),
                pdfBytes(1024)));
        }
    }
    // Tag and counter go into the memo and the amount, so the names never clash: a's seventh
    // document becomes 20240501_a_7_Same.pdf. The probe's own output is discarded, while the echo
    // after || still reaches the shell's standard error.
    const QStringList errors =
        runTwice(QStringLiteral("i=0; while [ $i -lt %1 ]; do i=$((i+1)); "
                                "\"$0\" file \"%2/drop/$1-$i.pdf\" --date 20240501 --amount $i "
                                "--vendor Same --memo $1 --save-dir \"%2/save\" >/dev/null 2>&1 "
                                "|| echo \"failed $1-$i\" >&2; done")
                     .arg(loopRuns)
                     .arg(root()),
                 path(QStringLiteral("config")));
    EXPECT_EQ(errors, (QStringList{QString(), QString()}));
    // A missing history becomes an empty object and a count of 0, so the comparison below fails
    // with a number instead of a crash.
    const QJsonObject history =
        QJsonDocument::fromJson(stored("vendor_history").value_or(QString()).toUtf8()).object();
    const qint64 count =
        history.value(QStringLiteral("Same")).toObject().value(QStringLiteral("count")).toInteger();
    std::cout << "[loop] two processes, " << 2 * loopRuns << " filings, count stored " << count
              << std::endl;
    EXPECT_EQ(count, 2 * loopRuns);
    QStringList filed = folderEntries(path(QStringLiteral("save/2024/05")));
    EXPECT_EQ(filed.size(), 2 * loopRuns);
    filed.sort();
    // Both processes appended to one journal: every filing once, no line torn.
    const JournalContents journal =
        readJournal(path(QStringLiteral("config/quillmarsh/journal.jsonl")));
    // Two appends that ran into each other would show up here as lines that cannot be read.
    EXPECT_EQ(journal.damagedLines, 0);
    QStringList journaled;
    for (const JournalRecord& record : journal.records) {
        // Only the records of finished filings carry over. From 200 filings there should be 400
        // records, and 200 of them pass this test.
        if (record.event == JournalEvent::Filed)
            journaled.append(QFileInfo(record.filed).fileName());
    }
    // Each filing was started once and finished once: none left unsettled.
    EXPECT_EQ(journal.records.size(), 2 * journaled.size());
    EXPECT_TRUE(unfinishedFilings(journal).isEmpty());
    // The journal follows the course of both processes, so both lists are sorted before they are
    // compared name by name.
    journaled.sort();
    EXPECT_EQ(journaled, filed);
}

// ---- favorites ----------------------------------------------------------------------------

class CliFavorites : public Cli {
protected:
    ChildRun favorites(const QStringList& args) const {
        return run(QStringList{QStringLiteral("favorites")} + args);
    }
    QString storedList() const {
        // The placeholder is no JSON list, so a key that was never written cannot be mistaken for
        // an empty list.
        return stored("vostrel_qm_favorite_vendors").value_or(QStringLiteral("<absent>"));
    }
    // Writes the same file name each time, so a second call in one test replaces the content of
    // the first. The path has to be used before then.
    QString importFile(const QByteArray& content) const {
        const QString file = path(QStringLiteral("import.json"));
        EXPECT_TRUE(writeFile(file, content));
        return file;
    }
};

TEST_F(CliFavorites, ListAddRemoveRename) {
    EXPECT_EQ(favorites({QStringLiteral("list")}).out, QString());
    EXPECT_EQ(favorites({QStringLiteral("add"), QStringLiteral("Amazon")}).out,
              QStringLiteral("Amazon\n"));
    // The new name goes to the front, without the blanks around it.
    EXPECT_EQ(favorites({QStringLiteral("add"), QStringLiteral("  楽天 ")}).out,
              QStringLiteral("楽天\nAmazon\n"));
    // Amazon was second. Adding it again moves it to the front and does not list it twice.
    EXPECT_EQ(favorites({QStringLiteral("add"), QStringLiteral("Amazon")}).out,
              QStringLiteral("Amazon\n楽天\n"));
    // A rename keeps the position: the second entry changes its name and stays second.
    EXPECT_EQ(
        favorites({QStringLiteral("rename"), QStringLiteral("楽天"), QStringLiteral("Rakuten")})
            .out,
        QStringLiteral("Amazon\nRakuten\n"));
    const ChildRun missing =
        favorites({QStringLiteral("rename"), QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_EQ(favorites({QStringLiteral("remove"), QStringLiteral("Amazon")}).out,
              QStringLiteral("Rakuten\n"));
    EXPECT_EQ(favorites({QStringLiteral("list")}).out, QStringLiteral("Rakuten\n"));
    EXPECT_EQ(storedList(), QStringLiteral(R"(["Rakuten"])"));
}

TEST_F(CliFavorites, ExportWritesTheExchangeFile) {
    // An empty list is an error and not an empty file, so no earlier export could be replaced by
    // one without names.
    const ChildRun empty = favorites({QStringLiteral("export"), path(QStringLiteral("none.json"))});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, QStringLiteral("お気に入りが空のためエクスポートできません\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.json"))));

    favorites({QStringLiteral("add"), QStringLiteral("Amazon")});
    favorites({QStringLiteral("add"), QStringLiteral("楽天")});
    const ChildRun r = favorites({QStringLiteral("export"), path(QStringLiteral("backup.JSON"))});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("お気に入りを 2 件エクスポートしました\n"));
    // The extension is compared with its case, so .JSON does not count as .json and another one is
    // appended.
    const QByteArray written = readFile(path(QStringLiteral("backup.JSON.json")));
    // Fixes the order of the keys, the indentation by two spaces and a time with milliseconds. The
    // favorites stand in list order, the one added last first.
    const QRegularExpression layout(QStringLiteral(
        "^\\{\n  \"version\": 1,\n  \"app\": \"quillmarsh\",\n"
        "  \"exported_at\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\",\n"
        "  \"favorites\": \\[\n    \"楽天\",\n    \"Amazon\"\n  \\]\n\\}$"));
    EXPECT_TRUE(layout.match(QString::fromUtf8(written)).hasMatch()) << written.toStdString();

    // The folders are not created for the export; the attempt fails with a notice and a reason
    // that varies.
    const ChildRun failed =
        favorites({QStringLiteral("export"), path(QStringLiteral("no/such/folder/x.json"))});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.startsWith(QStringLiteral("エクスポートに失敗しました: ")))
        << failed.err.toStdString();
}

TEST_F(CliFavorites, ImportIntoAnEmptyListReplacesWhateverTheMode) {
    // The second X is dropped and the first keeps its place, so three names become two. The notice
    // speaks of importing, not merging, because there was nothing to merge with.
    const ChildRun r =
        favorites({QStringLiteral("import"), importFile(R"({"favorites":["X","A","X"]})"),
                   QStringLiteral("--merge")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("お気に入りを 2 件インポートしました\n"));
    EXPECT_EQ(storedList(), QStringLiteral(R"(["X","A"])"));
}

// Names that are blank or only control characters are no favorites; a file
// of nothing else holds none.
TEST_F(CliFavorites, ImportOfOnlyBlankNamesChangesNothing) {
    favorites({QStringLiteral("add"), QStringLiteral("A")});
    // The backslash sequences stay as they are in the raw string and are decoded by the JSON
    // parser. With --replace, any name that passed as valid would push out the stored A.
    const ChildRun r =
        favorites({QStringLiteral("import"),
                   importFile(R"({"favorites":[""," ","\t","\u0007","\u202e","\u3000"]})"),
                   QStringLiteral("--replace")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("ファイルにお気に入りが含まれていません\n"));
    EXPECT_EQ(storedList(), QStringLiteral(R"(["A"])"));
}

// A damaged stored list: the readable names are listed, the user is told
// once where the damaged text was kept, and the next change keeps the rest.
TEST_F(CliFavorites, DamagedStoredListIsReportedOnceAndTheReadableNamesStay) {
    SettingsStore(iniPath()).writeString(QStringLiteral("vostrel_qm_favorite_vendors"),
                                         QStringLiteral(R"(["A",7,"B"])"));
    // Even a command that only reads reports the damage. The number 7 is left out, and A and B
    // keep their order.
    const ChildRun first = favorites({QStringLiteral("list")});
    EXPECT_EQ(first.out, QStringLiteral("A\nB\n"));
    EXPECT_TRUE(
        first.errLines().last().startsWith(QStringLiteral("警告: 保存されていたお気に入り")))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("「vostrel_qm_favorite_vendors_damaged」")));
    const ChildRun second = favorites({QStringLiteral("add"), QStringLiteral("C")});
    EXPECT_EQ(second.out, QStringLiteral("C\nA\nB\n"));
    EXPECT_FALSE(second.err.contains(QStringLiteral("警告: ")));
    // The later change has not touched the backup, which still holds the text as it was before the
    // first command.
    EXPECT_EQ(stored("vostrel_qm_favorite_vendors_damaged"), QStringLiteral(R"(["A",7,"B"])"));
}

TEST_F(CliFavorites, MergeAndReplaceNotices) {
    favorites({QStringLiteral("add"), QStringLiteral("B")});
    favorites({QStringLiteral("add"), QStringLiteral("A")});
    // Here the option stands before the file name, elsewhere after it; both orders are accepted.
    // The stored list is A, B, so X is new, A is present in both, and the result is X, A, B with
    // three names.
    ChildRun r = favorites({QStringLiteral("import"), QStringLiteral("--merge"),
                            importFile(R"({"app":"quillmarsh","favorites":["X","A","X"]})")});
    EXPECT_EQ(r.out, QStringLiteral("お気に入りをマージしました(現在: 3 件)\n"));
    EXPECT_EQ(storedList(), QStringLiteral(R"(["X","A","B"])"));

    // Replacing drops X and B, and the repeated A counts once, hence the 1 in the notice.
    r = favorites({QStringLiteral("import"), importFile(R"({"favorites":["A","A"]})"),
                   QStringLiteral("--replace")});
    EXPECT_EQ(r.out, QStringLiteral("お気に入りを置き換えました(1 件)\n"));
    EXPECT_EQ(storedList(), QStringLiteral(R"(["A"])"));
}

// One import that must be refused. The label becomes part of the test's name.
struct ImportFailure {
    const char* label;
    const char* content; // nullptr: no file at all
    const char* notice;  // whole line, or its start when it ends in ": "
};

// Builds on the favorites fixture, so each case has the helpers and a fresh list of its own.
class CliImportFailure : public CliFavorites,
                         public ::testing::WithParamInterface<ImportFailure> {};

TEST_P(CliImportFailure, RefusedOnStandardErrorWithTheListUnchanged) {
    const ImportFailure& c = GetParam();
    // The list must not be empty, or the final check could not tell an unchanged list from one
    // emptied by --replace.
    favorites({QStringLiteral("add"), QStringLiteral("A")});
    // Without content the path names a file that is never created.
    const QString file =
        c.content ? importFile(QByteArray(c.content)) : path(QStringLiteral("missing.json"));
    const ChildRun r = favorites({QStringLiteral("import"), file, QStringLiteral("--replace")});
    const QString notice = QString::fromUtf8(c.notice);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    if (notice.endsWith(QStringLiteral(": "))) {
        EXPECT_TRUE(r.err.startsWith(notice)) << r.err.toStdString();
        // Demands a reason after the fixed start. One more than the start would be just the
        // newline, so there must be at least one further character.
        EXPECT_GT(r.err.size(), notice.size() + 1);
    } else {
        EXPECT_EQ(r.err, notice + u'\n');
    }
    EXPECT_EQ(storedList(), QStringLiteral(R"(["A"])"));
}

// A file that is JSON but not a usable exchange file gets a fixed sentence or a start with a
// reason, depending on the case. In brokenUtf8 the byte C3 opens a two-byte character, but 28 is
// no continuation byte, so the text is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Notices, CliImportFailure,
    ::testing::Values(
        ImportFailure{"otherApp", R"({"app":"x","favorites":["B"]})",
                      "インポート失敗: 別のアプリのお気に入りファイルのようです"},
        ImportFailure{"noFavorites", R"({"app":"quillmarsh"})",
                      "インポート失敗: お気に入りデータが見つかりません"},
        ImportFailure{"notJson", "favorites", "インポート失敗: "},
        ImportFailure{"emptyList", R"({"favorites":[]})", "ファイルにお気に入りが含まれていません"},
        ImportFailure{"topLevelArray", R"(["B"])", "インポートに失敗しました: "},
        ImportFailure{"numberName", R"({"favorites":["B",2]})", "インポートに失敗しました: "},
        ImportFailure{"brokenUtf8", "{\"favorites\":[\"\xC3\x28\"]}", "インポートに失敗しました: "},
        ImportFailure{"missingFile", nullptr, "インポートに失敗しました: "}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

// The tests have a main of their own because Qt classes such as QProcess expect an application
// object, which has to exist before the first test and outlive the last.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Becomes the exit status, so a failed test makes the whole program report failure.
    return RUN_ALL_TESTS();
}
