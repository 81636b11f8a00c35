// `quillmarsh-cli ledger` and `duplicates` as a user runs them, on a real
// save folder and a fresh settings store.

#include "core/storage/settings_store.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <grp.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qm;
using qm::testing::copyFile;
using qm::testing::writeSimpleReceiptPdf;

namespace {

// These tests run the built command line program as a child process and judge it by exit code,
// standard output and standard error. The fixture fills a temporary save folder with small PDFs
// and points the child's configuration at a second temporary folder. Tests of unreadable folders
// take rights away, run the command several times, give the rights back and only then check the
// results. This constant is the exit code with which the child reports that it could not become
// the user nobody; those tests are then skipped.
constexpr int childCouldNotDropPrivileges = 125;

struct CliRun {
    // The tests tell apart 0 for success, 1 for a failed or incomplete run and 2 for bad
    // arguments.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class LedgerCli : public ::testing::Test {
protected:
    // Three names fit the scheme and scan.pdf does not. Each PDF gets its own path as text, so
    // that no two of them count as duplicates until a test copies one.
    void SetUp() override {
        for (const char* name :
             {"2024/05/20240501_1100_Amazon.pdf", "2024/05/20240520_コピー用紙_3300_アスクル.pdf",
              "2024/06/20240603_500_AB_C社_2.pdf", "2024/06/scan.pdf"}) {
            EXPECT_TRUE(
                writeSimpleReceiptPdf(save(QString::fromUtf8(name)), {QString::fromUtf8(name)}));
        }
    }
    QString save(const QString& relative) const { return m_save.filePath(relative); }

    // asUnprivileged: as root, the command runs as the user "nobody", for
    // whom folder permissions hold.
    CliRun run(const QStringList& args, bool asUnprivileged = false) const {
        QProcess process;
        // Starts from the full environment and overrides one variable, so the child still sees
        // settings such as library paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process.setProcessEnvironment(env);
        // Permission bits do not stop root from listing a folder, so a closed folder would still
        // be read. Any other user is bound by them already and needs no switch.
        if (asUnprivileged && ::geteuid() == 0) {
            // This runs in the forked child before the program is loaded. Keep it to plain system
            // calls: locks held by other threads at the fork are never released here. _exit ends
            // the child without running the exit handlers copied from the test process.
            process.setChildProcessModifier([] {
                const gid_t group = 65534;
                // The order matters: once setuid has given up root, the child may no longer change
                // its groups. setgroups also replaces the extra groups inherited from root, which
                // could otherwise still open a folder.
                if (::setgroups(1, &group) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(childCouldNotDropPrivileges);
            });
        }
        // QM_CLI_PATH has to be a string literal set by the build, as QStringLiteral works on
        // nothing else.
        process.start(QStringLiteral(QM_CLI_PATH), args);
        // Output is collected during the wait, so a long listing cannot fill the pipe and block
        // the child. If the program does not start or runs past 30 seconds, the failure is
        // recorded and run() still returns what it has.
        EXPECT_TRUE(process.waitForFinished(30000));
        return CliRun{process.exitCode(), process.readAllStandardOutput(),
                      process.readAllStandardError()};
    }

    QTemporaryDir m_save;
    // Separate from the save folder, so that a test can see which of the two the command wrote to.
    QTemporaryDir m_config;
};

TEST_F(LedgerCli, CsvWithBomAndCombinedFilters) {
    const CliRun all = run({QStringLiteral("ledger"), QStringLiteral("--save-dir"), m_save.path()});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // The byte order mark takes three bytes, so mid(3) begins at the header.
    ASSERT_TRUE(all.out.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(all.out.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("日付,金額,取引先,品名・メモ,ファイル"));
    // Header, three rows and the empty piece after the last line break make 5. scan.pdf gets no
    // row and is named on standard error instead.
    EXPECT_EQ(lines.size(), 5);
    EXPECT_TRUE(QString::fromUtf8(all.err).contains(QStringLiteral("2024/06/scan.pdf")));

    // The start date drops the row of 1 May, and the vendor text, matched without regard to case,
    // then leaves only AB_C社 with 500. The limit is given with a thousands comma, and the options
    // are written both as --name=value and as two arguments.
    const CliRun some =
        run({QStringLiteral("ledger"), QStringLiteral("--save-dir=") + m_save.path(),
             QStringLiteral("--from"), QStringLiteral("20240510"), QStringLiteral("--max"),
             QStringLiteral("3,300"), QStringLiteral("--vendor"), QStringLiteral("ab_c")});
    ASSERT_EQ(some.exitCode, 0);
    const QStringList rows = QString::fromUtf8(some.out.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 3);
    // The missing memo leaves an empty cell between two commas. The suffix 2 shows in the path
    // only and is not part of the vendor.
    EXPECT_EQ(rows[1], QStringLiteral("20240603,500,AB_C社,,2024/06/20240603_500_AB_C社_2.pdf"));
}

TEST_F(LedgerCli, JsonFromTheStoredSaveFolder) {
    // Writes to the file the child looks for below its XDG_CONFIG_HOME, so the command can be run
    // without --save-dir.
    SettingsStore(m_config.filePath(QStringLiteral("quillmarsh/quillmarsh.ini")))
        .writeString(QStringLiteral("save_directory"), m_save.path());
    const CliRun run1 =
        run({QStringLiteral("ledger"), QStringLiteral("--format"), QStringLiteral("json"),
             QStringLiteral("--min"), QStringLiteral("1000")});
    ASSERT_EQ(run1.exitCode, 0) << run1.err.toStdString();
    const auto json = nlohmann::json::parse(run1.out.toStdString());
    // The minimum of 1000 keeps 1100 and 3300 and drops 500, hence two entries and a sum of 4400.
    // Names outside the scheme have no amount to filter by and are still reported.
    ASSERT_EQ(json["entries"].size(), 2u);
    EXPECT_EQ(json["entries"][1]["memo"], "コピー用紙");
    EXPECT_EQ(json["nonConforming"][0], "2024/06/scan.pdf");
    EXPECT_EQ(json["total"]["sum"], 4400);
}

// A month folder that cannot be listed is named, and the listing fails
// unless an incomplete one is asked for; what can be read is still listed.
TEST_F(LedgerCli, NamesUnreadableFoldersAndFailsUnlessTheyAreAccepted) {
    // Qt's flags use one hex digit each for owner, current user, group and others, so this is mode
    // 755.
    const auto open = QFileDevice::Permissions(0x7755);
    // QTemporaryDir creates its folder for the owner alone. Every folder on the way down has to be
    // opened, or nobody would already fail above the folder this test is about.
    for (const QString& folder : {m_save.path(), save(QStringLiteral("2024")),
                                  save(QStringLiteral("2024/05")), m_config.path()})
        ASSERT_TRUE(QFile::setPermissions(folder, open));
    ASSERT_TRUE(QFile::setPermissions(save(QStringLiteral("2024/06")), {}));
    const QStringList args = {QStringLiteral("ledger"), QStringLiteral("--save-dir"),
                              m_save.path()};
    const CliRun strict = run(args, true);
    const CliRun accepting = run(args + QStringList{QStringLiteral("--ignore-unreadable")}, true);
    const CliRun json =
        run(args + QStringList{QStringLiteral("--format"), QStringLiteral("json")}, true);
    // Comes before any check that can leave the test, because a folder without rights could not be
    // emptied when the temporary folder is removed.
    QFile::setPermissions(save(QStringLiteral("2024/06")), open);
    // One result is enough to look at, as all three runs drop their rights in the same way.
    if (strict.exitCode == childCouldNotDropPrivileges)
        GTEST_SKIP() << "running as root without the right to switch to the user nobody";

    EXPECT_EQ(strict.exitCode, 1);
    const QString warning = QString::fromUtf8(strict.err);
    EXPECT_TRUE(warning.contains(QStringLiteral("読み取れないフォルダがあります")))
        << strict.err.toStdString();
    // The two spaces and the line break pin the path to a line of its own, relative to the save
    // folder.
    EXPECT_TRUE(warning.contains(QStringLiteral("  2024/06\n"))) << strict.err.toStdString();
    EXPECT_TRUE(strict.out.contains("20240501_1100_Amazon.pdf"));
    EXPECT_EQ(accepting.exitCode, 0);
    // The option changes the exit code and not the listing, which stays the same byte for byte.
    EXPECT_EQ(accepting.out, strict.out);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(json.out.toStdString())["unreadable"],
              nlohmann::json::array({"2024/06"}));
}

TEST_F(LedgerCli, RefusesBadArgumentsAndAMissingFolder) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("ledger"), QStringLiteral("--from"),
                      QStringLiteral("2024-05-01")},
          QStringList{QStringLiteral("ledger"), QStringLiteral("--min"), QStringLiteral("abc")},
          QStringList{QStringLiteral("ledger"), QStringLiteral("--format"), QStringLiteral("xml")},
          QStringList{QStringLiteral("duplicates"), QStringLiteral("extra")}}) {
        // No save folder is given or stored here, which by itself would end with 1 as below.
        // Getting 2 shows that the arguments are judged first.
        EXPECT_EQ(run(args).exitCode, 2) << args.join(u' ').toStdString();
    }
    const CliRun unset = run({QStringLiteral("ledger")});
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(unset.err).contains(
        QStringLiteral("保存先フォルダが設定されていません")));
}

TEST_F(LedgerCli, DuplicatesPrintsGroupsAndCachesOutsideTheSaveFolder) {
    // The copy has another name and lies in another month, so only its content can tie it to the
    // first file.
    EXPECT_TRUE(copyFile(save(QStringLiteral("2024/05/20240501_1100_Amazon.pdf")),
                         save(QStringLiteral("2024/07/20240701_1100_Amazon.pdf"))));
    const CliRun result =
        run({QStringLiteral("duplicates"), QStringLiteral("--save-dir"), m_save.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(result.out),
        QStringLiteral("2024/05/20240501_1100_Amazon.pdf\n2024/07/20240701_1100_Amazon.pdf\n"));
    EXPECT_TRUE(
        QFileInfo::exists(m_config.filePath(QStringLiteral("quillmarsh/content_hashes.json"))));
    // Hidden entries are included, so a cache or temporary file left at the top of the save folder
    // would show up.
    EXPECT_EQ(QDir(m_save.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2024")});
}

// Folders of the tree that cannot be listed, at any depth, are named; the
// run fails unless an incomplete check is asked for, and what can be read is
// still checked. The JSON form names them as well.
TEST_F(LedgerCli, DuplicatesNamesUnreadableFoldersAndFailsUnlessTheyAreAccepted) {
    const QString amazon = save(QStringLiteral("2024/05/20240501_1100_Amazon.pdf"));
    EXPECT_TRUE(copyFile(amazon, save(QStringLiteral("2024/07/20240701_1100_Amazon.pdf"))));
    // This copy and the next lie in folders that are closed below. If either were read, the group
    // would hold more than two paths. archive/old is also outside the year and month folders,
    // which shows that this command walks the whole tree.
    EXPECT_TRUE(copyFile(amazon, save(QStringLiteral("2024/06/20240601_1100_Amazon.pdf"))));
    EXPECT_TRUE(copyFile(amazon, save(QStringLiteral("archive/old/20230101_1100_Amazon.pdf"))));
    const auto open = QFileDevice::Permissions(0x7755);
    for (const QString& folder :
         {m_save.path(), save(QStringLiteral("2024")), save(QStringLiteral("2024/05")),
          save(QStringLiteral("2024/07")), save(QStringLiteral("archive")), m_config.path()})
        ASSERT_TRUE(QFile::setPermissions(folder, open));
    // Comparing contents needs the right to read the files as well as to list their folders.
    // 0x6644 is mode 644.
    for (const QString& file : {amazon, save(QStringLiteral("2024/07/20240701_1100_Amazon.pdf"))})
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions(0x6644)));
    const QStringList closed = {save(QStringLiteral("2024/06")),
                                save(QStringLiteral("archive/old"))};
    for (const QString& folder : closed)
        ASSERT_TRUE(QFile::setPermissions(folder, {}));
    const QStringList args = {QStringLiteral("duplicates"), QStringLiteral("--save-dir"),
                              m_save.path()};
    const CliRun strict = run(args, true);
    const CliRun accepting = run(args + QStringList{QStringLiteral("--ignore-unreadable")}, true);
    const CliRun json =
        run(args + QStringList{QStringLiteral("--format"), QStringLiteral("json")}, true);
    for (const QString& folder : closed)
        QFile::setPermissions(folder, open);
    if (strict.exitCode == childCouldNotDropPrivileges)
        GTEST_SKIP() << "running as root without the right to switch to the user nobody";

    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(
        QString::fromUtf8(strict.out),
        QStringLiteral("2024/05/20240501_1100_Amazon.pdf\n2024/07/20240701_1100_Amazon.pdf\n"));
    const QString warning = QString::fromUtf8(strict.err);
    EXPECT_TRUE(warning.contains(QStringLiteral("読み取れないフォルダやファイルがあります")))
        << strict.err.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("  2024/06\n"))) << strict.err.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("  archive/old\n"))) << strict.err.toStdString();
    EXPECT_EQ(accepting.exitCode, 0) << accepting.err.toStdString();
    EXPECT_EQ(accepting.out, strict.out);
    EXPECT_EQ(json.exitCode, 1) << json.err.toStdString();
    const auto parsed = nlohmann::json::parse(json.out.toStdString());
    // Written with array() because nlohmann::json can take nested braces around two strings for a
    // key and its value.
    EXPECT_EQ(parsed["groups"],
              nlohmann::json::array({nlohmann::json::array(
                  {"2024/05/20240501_1100_Amazon.pdf", "2024/07/20240701_1100_Amazon.pdf"})}));
    EXPECT_EQ(parsed["unreadable"], nlohmann::json::array({"2024/06", "archive/old"}));
}

// In JSON a name holding a line break stays one path: in the text form it
// would read as two.
TEST_F(LedgerCli, DuplicatesAsJsonKeepNamesWithLineBreaksWhole) {
    const QString amazon = save(QStringLiteral("2024/05/20240501_1100_Amazon.pdf"));
    const QString twoLines =
        QStringLiteral("2024/07/20240701_1100_Amazon.pdf\n20240702_1100_Amazon.pdf");
    // Named like the first half of the name above, so a path cut at the line break would point to
    // a file that exists.
    const QString copied = QStringLiteral("2024/07/20240701_1100_Amazon.pdf");
    EXPECT_TRUE(copyFile(amazon, save(twoLines)));
    EXPECT_TRUE(copyFile(amazon, save(copied)));
    const CliRun result = run({QStringLiteral("duplicates"), QStringLiteral("--save-dir"),
                               m_save.path(), QStringLiteral("--format=json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    ASSERT_TRUE(result.out.endsWith('\n'));
    // The break inside the name has to be escaped in the JSON string, so the one raw line break is
    // the one that ends the output.
    ASSERT_EQ(result.out.count('\n'), 1) << "one JSON document on one line";
    const auto parsed = nlohmann::json::parse(result.out.toStdString());
    ASSERT_EQ(parsed["groups"].size(), 1u) << result.out.toStdString();
    std::vector<std::string> group = parsed["groups"][0].get<std::vector<std::string>>();
    // The order within a group is not under test here, so both sides are sorted before they are
    // compared.
    std::sort(group.begin(), group.end());
    std::vector<std::string> expected = {"2024/05/20240501_1100_Amazon.pdf", twoLines.toStdString(),
                                         copied.toStdString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(group, expected);
    // The key is present with an empty list when everything could be read, so a reader need not
    // test for it.
    EXPECT_EQ(parsed["unreadable"], nlohmann::json::array());
}

} // namespace
