// The file work of confirming a document: free names, the move that never
// replaces, the month folder and the guards, on real folders.

#include "core/base/errors.h"
#include "core/filing/filing.h"
#include "core/filing/save_folder.h"
#include "support/debug_lines.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using qm::testing::DebugLines;
using qm::testing::folderEntries;
using qm::testing::pdfBytes;
using qm::testing::readFile;
using qm::testing::writeFile;

namespace {

// Fixture with a folder of its own: GoogleTest builds a new fixture object for each test, so the
// temporary folder starts empty and is deleted with its content when the test ends. No test can
// rely on files another one wrote.
class FilingFolder : public ::testing::Test {
protected:
    // Only joins the strings with a slash. Nothing is created or checked, so the result may name a
    // missing file or one several levels down.
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QString root() const { return m_dir.path(); }

    // name.pdf, name_2.pdf ... name_<last>.pdf
    void occupy(const QString& base, int last) const {
        // The plain name counts as the first, so occupy("a", 5) writes a.pdf and a_2.pdf to
        // a_5.pdf, five files. It is written even for a last of 0, so callers that want no file at
        // all must not call this.
        EXPECT_TRUE(writeFile(path(base + QStringLiteral(".pdf")), "old"));
        // Starts at 2 because no name ever gets the suffix _1.
        for (int n = 2; n <= last; ++n) {
            EXPECT_TRUE(
                writeFile(path(base + u'_' + QString::number(n) + QStringLiteral(".pdf")), "old"));
        }
    }

    QTemporaryDir m_dir;
};

// ---- getUniqueFilePath --------------------------------------------------

struct FreeNameCase {
    const char* label;
    int takenUpTo; // 0: none, 1: only the plain name, n: plain and _2.._n
    // The file name alone. The test puts the temporary folder in front, since that path differs
    // from run to run.
    const char* expected;
};

class FreeName : public FilingFolder, public ::testing::WithParamInterface<FreeNameCase> {};

TEST_P(FreeName, FirstNameNotHeldByAFile) {
    const FreeNameCase& c = GetParam();
    // occupy always writes the plain name, so the case with nothing taken has to skip it.
    if (c.takenUpTo > 0) {
        occupy(QStringLiteral("20240501_1100_Amazon"), c.takenUpTo);
    }
    // The whole path is compared, so the folder part must come back unchanged as well.
    EXPECT_EQ(getUniqueFilePath(path(QStringLiteral("20240501_1100_Amazon.pdf"))),
              path(QString::fromUtf8(c.expected)));
}

// With n names taken the answer carries n + 1: 1 gives _2, 5 gives _6 and 99 gives _100, the last
// suffix allowed. The lambda turns each label into the test's name, so labels must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Suffixes, FreeName,
                         ::testing::Values(FreeNameCase{"free", 0, "20240501_1100_Amazon.pdf"},
                                           FreeNameCase{"taken", 1, "20240501_1100_Amazon_2.pdf"},
                                           FreeNameCase{"upTo5", 5, "20240501_1100_Amazon_6.pdf"},
                                           FreeNameCase{"upTo99", 99,
                                                        "20240501_1100_Amazon_100.pdf"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FilingFolder, HundredTakenNamesRefuseTheHundredAndFirst) {
    // a.pdf and a_2.pdf to a_100.pdf make exactly 100 files, one more than the upTo99 case that
    // still succeeds.
    occupy(QStringLiteral("a"), 100);
    try {
        getUniqueFilePath(path(QStringLiteral("a.pdf")));
        // FAIL records the failure and leaves the test, so a returned name cannot pass unnoticed.
        // An exception of another type is not caught below and fails the test too.
        FAIL() << "the 101st name was accepted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("100個以上の同名ファイルが既に存在します"));
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a_101.pdf"))));
}

TEST_F(FilingFolder, OnlyFilesCountAndGapsAreReused) {
    // The move sees this differently: there a folder does hold its name. A path returned here can
    // therefore still be refused by safelyMoveFile, which then goes on to the next suffix if it
    // has a freeNameBase.
    QDir().mkpath(path(QStringLiteral("x.pdf"))); // a folder does not hold the name
    EXPECT_EQ(getUniqueFilePath(path(QStringLiteral("x.pdf"))), path(QStringLiteral("x.pdf")));

    EXPECT_TRUE(writeFile(path(QStringLiteral("y.pdf")), "1"));
    // With y.pdf and y_3.pdf taken the answer is y_2.pdf: the search takes the first gap, not the
    // highest number plus one.
    EXPECT_TRUE(writeFile(path(QStringLiteral("y_3.pdf")), "3"));
    EXPECT_EQ(getUniqueFilePath(path(QStringLiteral("y.pdf"))), path(QStringLiteral("y_2.pdf")));
}

TEST_F(FilingFolder, SuffixGoesBeforeTheLastDotOfTheFileName) {
    // Both the folder and the stem contain a dot. Splitting at the first dot of the path would
    // rename the folder, and splitting at the first dot of the file name would give a_2.b.pdf.
    EXPECT_TRUE(writeFile(path(QStringLiteral("dir.v2/a.b.pdf")), "1"));
    EXPECT_EQ(getUniqueFilePath(path(QStringLiteral("dir.v2/a.b.pdf"))),
              path(QStringLiteral("dir.v2/a.b_2.pdf")));
}

TEST_F(FilingFolder, AnExistenceTestThatCannotBeMadeFails) {
    // 304 bytes, over the 255 a single name may have, so the system answers the lookup with an
    // error instead of "not found". Such an answer does not prove the name free and must not be
    // taken for it.
    const QString tooLong = path(QString(300, u'a') + QStringLiteral(".pdf"));
    try {
        getUniqueFilePath(tooLong);
        FAIL() << "no failure";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Cannot check existence of file")));
        // The error carries the path that was asked for, apart from the text of its description.
        EXPECT_EQ(e.path(), tooLong);
    }
}

// A name of the full 255 bytes filed again and again: each suffixed variant
// gives up the end of the stem, never half a character, and only as much as
// the suffix needs; all 100 names can be made, the 101st is refused as ever.
struct LongNameCase {
    const char* label;
    // Null-terminated UTF-16, as QString::fromUtf16 needs when no length is given.
    const char16_t* stem; // 251 bytes of UTF-8: with ".pdf", the longest name
};

class LongFreeName : public FilingFolder, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongFreeName, EveryVariantFitsTheFileSystem) {
    const QString stem = QString::fromUtf16(GetParam().stem);
    const QString base = path(stem + QStringLiteral(".pdf"));
    // Guards the test data. With a shorter stem no suffix would force a cut, and the loop below
    // would pass without testing anything.
    ASSERT_EQ((stem + QStringLiteral(".pdf")).toUtf8().size(), 255);
    for (int filed = 1; filed <= 100; ++filed) {
        SCOPED_TRACE(filed);
        // The full-length base is passed each time, never the shortened name of the round before,
        // so cuts do not add up over the rounds.
        const QString target = getUniqueFilePath(base);
        const QString name = QFileInfo(target).fileName();
        const QString suffix = filed == 1 ? QStringLiteral(".pdf")
                                          : u'_' + QString::number(filed) + QStringLiteral(".pdf");
        ASSERT_TRUE(name.endsWith(suffix)) << name.toStdString();
        // The suffix is plain ASCII, so its length in UTF-16 units equals its length in bytes.
        // What remains is the part of the stem that was kept, and it must be an unchanged
        // beginning of the original.
        const QString kept = name.chopped(suffix.size());
        EXPECT_TRUE(stem.startsWith(kept)) << name.toStdString();
        // Half of a surrogate pair has no valid UTF-8 form, so a name cut through an emoji would
        // not survive the trip to UTF-8 and back.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "half a character left";
        EXPECT_LE(name.toUtf8().size(), 255);
        // Checks that the cut was as small as possible: with one more character of the stem the
        // name must exceed 255 bytes. In the Japanese case "_2.pdf" takes 6 bytes, so one
        // character goes and 248 + 6 = 254 remain; putting it back gives 257. For "_100.pdf" with
        // 8 bytes two characters go: 245 + 8 = 253, and one more would give 256.
        if (kept.size() < stem.size()) {
            // An emoji takes two UTF-16 units. Adding only one would measure half a character and
            // give a wrong byte count.
            const qsizetype next = stem[kept.size()].isHighSurrogate() ? 2 : 1;
            EXPECT_GT(stem.left(kept.size() + next).toUtf8().size() + suffix.toUtf8().size(), 255)
                << "cut more than needed: " << name.toStdString();
        }
        // Does two jobs: it shows that the file system accepts the name, and it takes the name so
        // that the next round has to find the following suffix.
        ASSERT_TRUE(writeFile(target, "filed")) << name.toStdString();
    }
    // Shortening the stem does not open up further names: the limit of 100 holds here as for short
    // names.
    EXPECT_THROW(getUniqueFilePath(base), AppException);
}

// The two stems differ in character width, so the cuts fall at different places. With emoji,
// "_100.pdf" leaves room for 247 bytes, which is exactly 3 + 61 × 4, and the name fills all 255;
// the Japanese stem cannot hit the limit with that suffix.
INSTANTIATE_TEST_SUITE_P(
    Names, LongFreeName,
    ::testing::Values(
        // 2 + 83 × 3 bytes
        LongNameCase{"japanese",
                     u"ab"
                     u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもや"
                     u"ゆよらりるれろわをんあいうえおかきくけこさしすせそたちつてとなにぬねの"
                     u"はひふへほまみむめもやゆ"},
        // 3 + 62 × 4 bytes
        LongNameCase{"emoji", u"abc"
                              u"😀😁😂😃😄😅😆😇😈😉😊😋😌😍😎😏😐😑😒😓😔😕😖😗😘😙😚😛😜😝😞"
                              u"😟😠😡😢😣😤😥😦😧😨😩😪😫😬😭😮😯😰😱😲😳😴😵😶😷😸😹😺😻😼😽"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- safelyMoveFile ------------------------------------------------------

TEST_F(FilingFolder, RenameWithinOneFileSystem) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("in/r.pdf")), content));
    QDir().mkpath(path(QStringLiteral("out")));
    // Created after the set-up and before the move, so the lines looked at below come from the
    // move.
    DebugLines log;

    const MoveOutcome outcome =
        safelyMoveFile(path(QStringLiteral("in/r.pdf")), path(QStringLiteral("out/r.pdf")));

    EXPECT_EQ(outcome.targetPath, path(QStringLiteral("out/r.pdf")));
    EXPECT_FALSE(outcome.copied);
    EXPECT_FALSE(outcome.sourceKept);
    EXPECT_EQ(readFile(outcome.targetPath), content);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("in/r.pdf"))));
    // The copy path logs a line when the rename fails. An empty log therefore confirms,
    // independently of the copied flag, that a plain rename did the work.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(FilingFolder, NameTakenMeanwhileMovesOnWithoutReplacing) {
    // The caller found out.pdf free, then another program created it.
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("in/r.pdf")), content));
    EXPECT_TRUE(writeFile(path(QStringLiteral("out/r.pdf")), "someone else's"));
    EXPECT_TRUE(writeFile(path(QStringLiteral("out/r_2.pdf")), "and another"));
    QDir().mkpath(path(QStringLiteral("out/r_3.pdf"))); // even a folder holds a name here

    MoveOptions options;
    // The base from which further names are formed when the given target turns out to be taken. It
    // is the unsuffixed path, so the numbering goes on as r_2, r_3 and not as r_2_2.
    options.freeNameBase = path(QStringLiteral("out/r.pdf"));
    const MoveOutcome outcome = safelyMoveFile(path(QStringLiteral("in/r.pdf")),
                                               path(QStringLiteral("out/r.pdf")), options);

    // r.pdf and r_2.pdf are files and r_3.pdf is a folder, so r_4.pdf is the first name left.
    // getUniqueFilePath alone would have stopped at r_3.pdf, because it does not count folders.
    EXPECT_EQ(outcome.targetPath, path(QStringLiteral("out/r_4.pdf")));
    EXPECT_EQ(readFile(path(QStringLiteral("out/r.pdf"))), "someone else's");
    EXPECT_EQ(readFile(path(QStringLiteral("out/r_2.pdf"))), "and another");
    EXPECT_EQ(readFile(outcome.targetPath), content);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("in/r.pdf"))));
}

// /dev/shm is a tmpfs, so renaming from it into the temporary folder is refused.
class OtherFileSystem : public FilingFolder {
protected:
    // Runs after the members are built. Where /dev/shm is missing, m_shm is merely invalid by
    // then, so the skip must come before the check of m_shm; otherwise such a machine would report
    // failures instead of skipped tests.
    void SetUp() override {
        // Being writable is not enough. If the temporary folder lies on the same file system, the
        // rename would succeed and the copy path would never run.
        if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() ||
            !qm::testing::onDifferentFileSystems(QStringLiteral("/dev/shm"), root())) {
            GTEST_SKIP() << "/dev/shm is not a separate writable file system here";
        }
        ASSERT_TRUE(m_shm.isValid());
    }
    // Counterpart of path() for the source side: files named through this one lie on the other
    // file system.
    QString shmPath(const QString& name) const { return m_shm.path() + u'/' + name; }

    // The full template puts this folder below /dev/shm instead of the default temporary place; Qt
    // replaces the XXXXXX to make it unique. Like m_dir it is deleted with the fixture.
    QTemporaryDir m_shm{QStringLiteral("/dev/shm/qm-filing-XXXXXX")};
};

TEST_F(OtherFileSystem, CopyFallbackMovesEveryByteAndLeavesNothingBehind) {
    // The extra 17 bytes leave a short last piece, so a copy that drops the tail or pads it to a
    // full chunk changes the content and is noticed.
    const QByteArray content = pdfBytes(3 * 1024 * 1024 + 17); // more than one copy chunk
    EXPECT_TRUE(writeFile(shmPath(QStringLiteral("r.pdf")), content));
    QDir().mkpath(path(QStringLiteral("out")));
    DebugLines log;

    const MoveOutcome outcome =
        safelyMoveFile(shmPath(QStringLiteral("r.pdf")), path(QStringLiteral("out/r.pdf")));

    EXPECT_TRUE(outcome.copied);
    EXPECT_FALSE(outcome.sourceKept);
    EXPECT_EQ(readFile(path(QStringLiteral("out/r.pdf"))), content);
    EXPECT_FALSE(QFileInfo::exists(shmPath(QStringLiteral("r.pdf"))));
    // folderEntries lists names with a leading dot too, as the test of stale temporaries relies
    // on, so a hidden temporary left by the copy would show up here.
    EXPECT_EQ(folderEntries(path(QStringLiteral("out"))), QStringList{QStringLiteral("r.pdf")});
    const QStringList fallback =
        log.startingWith(QStringLiteral("rename失敗、copy+deleteにフォールバック: "));
    EXPECT_EQ(fallback.size(), 1);
    // The fallback line is the only one allowed: a clean copy adds no warning about the source or
    // the clean-up.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
}

TEST_F(OtherFileSystem, CopyFallbackNeverReplacesAnExistingFile) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(shmPath(QStringLiteral("r.pdf")), content));
    EXPECT_TRUE(writeFile(path(QStringLiteral("out/r.pdf")), "keep me"));

    MoveOptions options;
    options.freeNameBase = path(QStringLiteral("out/r.pdf"));
    const MoveOutcome outcome = safelyMoveFile(shmPath(QStringLiteral("r.pdf")),
                                               path(QStringLiteral("out/r.pdf")), options);

    // The copy path follows the same rule as the rename: a taken name leads to the next suffix and
    // the file already there keeps its content.
    EXPECT_EQ(outcome.targetPath, path(QStringLiteral("out/r_2.pdf")));
    EXPECT_EQ(readFile(path(QStringLiteral("out/r.pdf"))), "keep me");
    EXPECT_EQ(readFile(outcome.targetPath), content);
    EXPECT_EQ(folderEntries(path(QStringLiteral("out"))),
              (QStringList{QStringLiteral("r.pdf"), QStringLiteral("r_2.pdf")}));
}

TEST_F(OtherFileSystem, FailedCopyKeepsTheSourceAndLeavesNoPartialFile) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(shmPath(QStringLiteral("r.pdf")), content));
    // The target folder is a file, so neither the rename nor the copy can work.
    EXPECT_TRUE(writeFile(path(QStringLiteral("out")), "not a folder"));

    EXPECT_THROW(
        safelyMoveFile(shmPath(QStringLiteral("r.pdf")), path(QStringLiteral("out/r.pdf"))),
        FileSystemError);
    EXPECT_EQ(readFile(shmPath(QStringLiteral("r.pdf"))), content);
    // The plain file that blocks the way is still the only entry, so the failed attempt neither
    // replaced it nor left something beside it.
    EXPECT_EQ(folderEntries(root()), QStringList{QStringLiteral("out")});
}

// A writer that appends between the copy and its check: nothing gets the
// final name, the source keeps everything, no temporary stays.
TEST_F(OtherFileSystem, SourceWrittenDuringTheCopyIsRefusedAndKept) {
    const QByteArray first = pdfBytes(256 * 1024);
    const QByteArray rest = pdfBytes(256 * 1024);
    const QString source = shmPath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(writeFile(source, first));
    QDir().mkpath(path(QStringLiteral("out")));
    MoveOptions options;
    // The move calls this at its stages, which gives the test a fixed moment to interfere without
    // threads or waiting. The lambda refers to local variables of the test, so options must not be
    // used after they are gone.
    options.stepReached = [&](MoveStep step) {
        // At this stage the bytes are copied but the final name is not given yet, so the move can
        // still withdraw and leave the target folder empty.
        if (step == MoveStep::Copied) {
            // The writer is local to this block and closes at its end. The appended bytes are thus
            // in the file before the move continues, and the change itself is what it meets, not a
            // writer that is still open.
            QFile writer(source);
            // Inside a lambda ASSERT only leaves the lambda: the failure is recorded, but the move
            // goes on.
            ASSERT_TRUE(writer.open(QIODevice::Append));
            writer.write(rest);
        }
    };

    try {
        safelyMoveFile(source, path(QStringLiteral("out/r.pdf")), options);
        FAIL() << "a source that changed during its copy was filed";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("元のファイルがまだ書き込み中")))
            << e.message().toStdString();
    }
    // Both halves are there: the source was neither deleted nor cut back to the 256 KiB that had
    // been copied.
    EXPECT_EQ(readFile(source), first + rest);
    EXPECT_TRUE(folderEntries(path(QStringLiteral("out"))).isEmpty())
        << folderEntries(path(QStringLiteral("out"))).join(u' ').toStdString();
}

// A writer that appends after the copy got its name but before the source is
// deleted: both stay, and the outcome says so.
TEST_F(OtherFileSystem, SourceWrittenAfterTheCopyIsKeptBesideIt) {
    const QByteArray first = pdfBytes(64 * 1024);
    const QString source = shmPath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(writeFile(source, first));
    QDir().mkpath(path(QStringLiteral("out")));
    MoveOptions options;
    options.stepReached = [&](MoveStep step) {
        // Now the copy already has its final name. The move does not fail any more; it reports
        // success and says through the outcome that the source was left in place.
        if (step == MoveStep::Published) {
            QFile writer(source);
            ASSERT_TRUE(writer.open(QIODevice::Append));
            writer.write("more");
        }
    };
    DebugLines log;

    const MoveOutcome outcome = safelyMoveFile(source, path(QStringLiteral("out/r.pdf")), options);

    EXPECT_TRUE(outcome.sourceChanged);
    EXPECT_TRUE(outcome.sourceKept);
    // The target holds the content as it was when copied, and only the source has the added bytes.
    // Deleting the source at this point would have lost them.
    EXPECT_EQ(readFile(outcome.targetPath), first);
    EXPECT_EQ(readFile(source), first + "more");
    EXPECT_EQ(log.startingWith(QStringLiteral("警告: コピー後に元ファイルが変更された")).size(), 1);
}

// A file still open for writing (a download in progress) is not copied even
// when nothing is written while the copy runs.
TEST_F(OtherFileSystem, SourceHeldOpenForWritingIsRefused) {
    const QString source = shmPath(QStringLiteral("r.pdf"));
    QFile writer(source);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    const QByteArray half = pdfBytes(128 * 1024);
    ASSERT_EQ(writer.write(half), half.size());
    // Without the flush the bytes could still sit in Qt's buffer, and the move would find an empty
    // file instead of half a download.
    ASSERT_TRUE(writer.flush());
    QDir().mkpath(path(QStringLiteral("out")));

    // Size and content stay the same during this call, so comparing the source before and after
    // the copy would find nothing. The refusal has to come from the writer that is still open.
    EXPECT_THROW(safelyMoveFile(source, path(QStringLiteral("out/r.pdf"))), AppException);
    EXPECT_EQ(readFile(source), half);
    EXPECT_TRUE(folderEntries(path(QStringLiteral("out"))).isEmpty());

    // Closing the writer is the only change before the second call. That it succeeds shows that
    // the refusal left nothing behind that blocks a later attempt.
    writer.close();
    const MoveOutcome outcome = safelyMoveFile(source, path(QStringLiteral("out/r.pdf")));
    EXPECT_EQ(readFile(outcome.targetPath), half);
    EXPECT_FALSE(QFileInfo::exists(source));
}

// The copy's temporary has no name (or a short one), so a name of 255 bytes,
// the most a file system allows, can still be filed across drives.
TEST_F(OtherFileSystem, LongestNameIsFiledAcrossFileSystems) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(shmPath(QStringLiteral("r.pdf")), content));
    // 251 + 4 = 255 bytes. A temporary named by adding something to this name would be too long to
    // create.
    const QString longName = QString(251, u'x') + QStringLiteral(".pdf");
    QDir().mkpath(path(QStringLiteral("out")));

    const MoveOutcome outcome =
        safelyMoveFile(shmPath(QStringLiteral("r.pdf")), path(QStringLiteral("out/") + longName));

    EXPECT_EQ(outcome.targetPath, path(QStringLiteral("out/") + longName));
    EXPECT_EQ(readFile(outcome.targetPath), content);
    EXPECT_EQ(folderEntries(path(QStringLiteral("out"))), QStringList{longName});
}

// Temporaries a killed copy left: this application's own names over an hour
// old go at the next filing into that folder; anything else stays.
TEST_F(OtherFileSystem, StaleTemporariesOfThisApplicationAreRemovedAtTheNextFiling) {
    const QString out = path(QStringLiteral("out"));
    // Two name patterns count as the application's own: a fixed prefix with a token and .tmp, and
    // a hidden document name followed by a token and .part.
    const QStringList stale{QStringLiteral(".quillmarsh-0123abcd.tmp"),
                            QStringLiteral(".20240501_1100_Amazon.pdf.9f3c2a1.part")};
    // Each of these misses the rule by one detail: something after the ending, no leading dot, too
    // young, and no token before .part. A looser pattern would delete files that belong to others.
    const QStringList kept{
        QStringLiteral(".quillmarsh-0123abcd.tmp.keep"), QStringLiteral("quillmarsh-0123abcd.tmp"),
        QStringLiteral(".quillmarsh-fresh000.tmp"), QStringLiteral(".other.part")};
    for (const QString& name : stale + kept) {
        EXPECT_TRUE(writeFile(out + u'/' + name, "left over"));
    }
    const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-2 * 3600);
    for (const QString& name : stale + kept) {
        // This file keeps the time it was just written. Its name fits the pattern, so only its age
        // protects it, as it would a copy still running in another process.
        if (name != QStringLiteral(".quillmarsh-fresh000.tmp")) {
            QFile file(out + u'/' + name);
            // setFileTime works only on an open file, and ReadWrite opens it without emptying it.
            // The time has to be set after the writing, which would renew it.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(twoHoursAgo, QFileDevice::FileModificationTime));
        }
    }
    EXPECT_TRUE(writeFile(shmPath(QStringLiteral("r.pdf")), pdfBytes()));

    safelyMoveFile(shmPath(QStringLiteral("r.pdf")), out + QStringLiteral("/r.pdf"));

    QStringList expected = kept;
    expected.append(QStringLiteral("r.pdf"));
    // folderEntries returns its names in sorted order, so the expected list is sorted the same way
    // before the two are compared.
    expected.sort();
    EXPECT_EQ(folderEntries(out), expected);
}

TEST_F(FilingFolder, MissingSourceFailsWithTheCopyFailure) {
    QDir().mkpath(path(QStringLiteral("out")));
    DebugLines log;
    try {
        // A missing source makes the rename fail, and the move does not ask why before it tries
        // the copy. The caller therefore gets the copy's error, after the fallback line has been
        // logged.
        safelyMoveFile(path(QStringLiteral("gone.pdf")), path(QStringLiteral("out/r.pdf")));
        FAIL() << "no failure";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Cannot copy file to")))
            << e.description().toStdString();
    }
    EXPECT_EQ(log.startingWith(QStringLiteral("rename失敗、copy+deleteにフォールバック: ")).size(),
              1);
    EXPECT_TRUE(folderEntries(path(QStringLiteral("out"))).isEmpty());
}

TEST_F(FilingFolder, AFolderIsNeverMovedAsADocument) {
    // A rename would accept a folder as readily as a file, and both places are on one file system
    // here. The move has to look at the kind of the source itself and not wait for the system to
    // object.
    EXPECT_TRUE(writeFile(path(QStringLiteral("in.pdf/inner")), "x"));
    QDir().mkpath(path(QStringLiteral("out")));
    EXPECT_THROW(safelyMoveFile(path(QStringLiteral("in.pdf")), path(QStringLiteral("out/r.pdf"))),
                 FileSystemError);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("in.pdf/inner"))));
    EXPECT_TRUE(folderEntries(path(QStringLiteral("out"))).isEmpty());
}

TEST_F(FilingFolder, ALinkedSourceFilesTheDocumentItPointsTo) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("real.pdf")), content));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.pdf")), path(QStringLiteral("link.pdf"))));
    QDir().mkpath(path(QStringLiteral("out")));

    const MoveOutcome outcome =
        safelyMoveFile(path(QStringLiteral("link.pdf")), path(QStringLiteral("out/r.pdf")));

    // Copied even though everything lies on one file system: a rename would have moved the link
    // itself, and the save folder would then hold a pointer instead of the document.
    EXPECT_TRUE(outcome.copied);
    EXPECT_FALSE(QFileInfo(outcome.targetPath).isSymLink());
    EXPECT_EQ(readFile(outcome.targetPath), content);
    // Asks isSymLink because exists() follows links and would also answer false for a link whose
    // target is gone. This way the check shows that the link itself was removed.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("link.pdf"))).isSymLink());
}

// ---- fileDocument ---------------------------------------------------------

FilingRequest requestFor(const QString& source, const QString& saveDirectory, const QString& date,
                         const QString& amount = QStringLiteral("1100")) {
    FilingRequest request;
    request.sourcePath = source;
    request.saveDirectory = saveDirectory;
    // The order is date, amount, partner and memo; the memo stays empty here.
    request.values = {date, amount, QStringLiteral("Amazon"), {}};
    // The name repeats date and amount, giving "20240501_1100_Amazon.pdf" for instance. A bad
    // value therefore reaches fileDocument twice, once for the month folder and once inside the
    // file name.
    request.fileName = date + u'_' + amount + QStringLiteral("_Amazon.pdf");
    return request;
}

TEST_F(FilingFolder, CreatesTheMissingYearAndMonthFoldersAndTheSaveFolderItself) {
    const QByteArray content = pdfBytes();
    EXPECT_TRUE(writeFile(path(QStringLiteral("drop/scan.pdf")), content));
    const QString saveFolder =
        path(QStringLiteral("removed/領収書")); // deleted since it was chosen
    DebugLines log;

    const FilingResult result = fileDocument(
        requestFor(path(QStringLiteral("drop/scan.pdf")), saveFolder, QStringLiteral("20240501")));

    // The first four digits of the date give the year folder and the next two the month folder:
    // 20240501 becomes 2024/05.
    EXPECT_EQ(result.targetPath, saveFolder + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf"));
    EXPECT_EQ(result.shownName, QStringLiteral("20240501_1100_Amazon.pdf"));
    EXPECT_EQ(result.subPath, QStringLiteral("2024/05"));
    EXPECT_EQ(readFile(result.targetPath), content);
    // The whole log in its order: the folder is reported before the move, and the success line
    // names the final path.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("月別フォルダを作成: ") + saveFolder +
                                            QStringLiteral("/2024/05"),
                                        QStringLiteral("リネーム成功: ") + result.targetPath}));
}

TEST_F(FilingFolder, AnAmountWithCentsIsFiledAsWritten) {
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "receipt"));
    const FilingResult result =
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240229"), QStringLiteral("11.51")));
    // The dot in the amount stays part of the stem. The date is a valid leap day, while 20240230
    // and an amount with a single decimal are among the refused values further down.
    EXPECT_EQ(result.shownName, QStringLiteral("20240229_11.51_Amazon.pdf"));
    EXPECT_EQ(readFile(result.targetPath), "receipt");
}

TEST_F(FilingFolder, ExistingMonthFolderAndNameGiveTheSuffixedNameWithoutALogLine) {
    // Writing the file also creates the folders above it, so the month folder exists before the
    // filing starts.
    EXPECT_TRUE(writeFile(path(QStringLiteral("save/2024/05/20240501_1100_Amazon.pdf")), "first"));
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "second"));
    DebugLines log;

    const FilingResult result =
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240501")));

    // shownName is the name the document really got, not the one in the request, so the user sees
    // the suffix.
    EXPECT_EQ(result.shownName, QStringLiteral("20240501_1100_Amazon_2.pdf"));
    EXPECT_EQ(readFile(path(QStringLiteral("save/2024/05/20240501_1100_Amazon.pdf"))), "first");
    EXPECT_EQ(readFile(result.targetPath), "second");
    EXPECT_TRUE(log.startingWith(QStringLiteral("月別フォルダを作成")).isEmpty());
}

TEST_F(FilingFolder, AllHundredNamesTakenLeavesTheSourceAndTheMonthFolder) {
    QDir(root()).mkpath(QStringLiteral("save/2024/05"));
    for (int n = 1; n <= 100; ++n) {
        // The first name carries no suffix, so n from 1 to 100 fills all the names that can be
        // given.
        const QString suffix = n == 1 ? QString() : u'_' + QString::number(n);
        EXPECT_TRUE(writeFile(path(QStringLiteral("save/2024/05/20240501_1100_Amazon") + suffix +
                                   QStringLiteral(".pdf")),
                              "old"));
    }
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "new"));
    try {
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240501")));
        FAIL() << "the 101st document was filed";
    } catch (const std::exception& e) {
        EXPECT_EQ(
            renameFailureNotice(e),
            QStringLiteral("リネーム失敗: Exception: 100個以上の同名ファイルが既に存在します"));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "new");
    // Still exactly 100 entries: no further document and no temporary was added.
    EXPECT_EQ(folderEntries(path(QStringLiteral("save/2024/05"))).size(), 100);
}

struct RefusedValues {
    const char* label;
    const char* date;
    const char* amount;
};

// The values are passed as raw UTF-8 text in the request, so the checks tested are those of
// fileDocument itself and not those of an input form.
class RefusedFiling : public FilingFolder, public ::testing::WithParamInterface<RefusedValues> {};

// A short date cannot give a month; a date or amount with a separator or ".."
// could place the file outside the save folder. Nothing is created, the source
// stays.
TEST_P(RefusedFiling, NothingMovesAndNothingIsCreated) {
    const RefusedValues& c = GetParam();
    EXPECT_TRUE(writeFile(path(QStringLiteral("drop/scan.pdf")), "doc"));
    // The save folder lies one level down in box, so a file that climbs out shows up in box or in
    // the root. Both are listed at the end.
    QDir(root()).mkpath(QStringLiteral("box/save"));
    try {
        fileDocument(requestFor(path(QStringLiteral("drop/scan.pdf")),
                                path(QStringLiteral("box/save")), QString::fromUtf8(c.date),
                                QString::fromUtf8(c.amount)));
        FAIL() << "filed";
    } catch (const std::exception& e) {
        // The reasons differ from case to case, so only the part they share is compared.
        EXPECT_TRUE(renameFailureNotice(e).startsWith(QStringLiteral("リネーム失敗: Exception: ")))
            << renameFailureNotice(e).toStdString();
    }
    EXPECT_EQ(readFile(path(QStringLiteral("drop/scan.pdf"))), "doc");
    EXPECT_EQ(folderEntries(path(QStringLiteral("box"))), QStringList{QStringLiteral("save")});
    // Not even the year folder may exist: the values have to be checked before the first folder is
    // created, not just before the move.
    EXPECT_TRUE(folderEntries(path(QStringLiteral("box/save"))).isEmpty());
    EXPECT_EQ(folderEntries(root()), (QStringList{QStringLiteral("box"), QStringLiteral("drop")}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedFiling,
    ::testing::Values(RefusedValues{"fourCharacterDate", "2024", "1100"},
                      RefusedValues{"fiveCharacterDate", "20245", "1100"},
                      RefusedValues{"dotsInDate", "2024.05.01", "1100"},
                      RefusedValues{"lettersInMonth", "2024ab01", "1100"},
                      RefusedValues{"fullWidthDigits", "２０２４０５０１", "1100"},
                      RefusedValues{"dateClimbsOut", "../../0501", "1100"},
                      RefusedValues{"dateWithSlash", "2024/0501", "1100"},
                      RefusedValues{"dateWithBackslash", "2024\\0501", "1100"},
                      RefusedValues{"dotDotMonth", "2024..01", "1100"},
                      RefusedValues{"amountWithSlash", "20240501", "1/../../../x"},
                      RefusedValues{"amountWithBackslash", "20240501", "11\\00"},
                      RefusedValues{"amountDotDot", "20240501", ".."},
                      // a date must be a real day, an amount digits (cents for
                      // dollars): nothing else reaches a folder or a name
                      RefusedValues{"monthThirteen", "20241301", "1100"},
                      RefusedValues{"zeroYearAndMonth", "00000000", "1100"},
                      RefusedValues{"sixDigitDate", "202405", "1100"},
                      RefusedValues{"thirtiethOfFebruary", "20240230", "1100"},
                      RefusedValues{"lineBreakInDate", "202405\n01", "1100"},
                      RefusedValues{"bidiOverrideInAmount", "20240501", "1\u202efdp.exe"},
                      RefusedValues{"colonInAmount", "20240501", "1:2"},
                      RefusedValues{"oneDecimal", "20240501", "11.5"},
                      RefusedValues{"commaInAmount", "20240501", "1,100"},
                      RefusedValues{"fullWidthAmount", "20240501", "１１００"},
                      RefusedValues{"lineBreakInAmount", "20240501", "11\n00"}),
    [](const auto& info) { return std::string(info.param.label); });

struct LinkedFolderCase {
    const char* label;
    const char* linkAt; // below the save folder
};

class LinkedFolder : public FilingFolder, public ::testing::WithParamInterface<LinkedFolderCase> {};

// A year or month folder that is a link to a folder outside the save folder
// would carry the receipt there.
TEST_P(LinkedFolder, PointingOutsideTheSaveFolderIsRefused) {
    const LinkedFolderCase& c = GetParam();
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    QDir(root()).mkpath(QStringLiteral("elsewhere"));
    const QString linkAt = QString::fromLatin1(c.linkAt);
    // Creates only what lies above the link, since a link cannot be made where something already
    // exists. For "2024" no slash is found, -1 + 1 gives 0 and just save/ is created; for
    // "2024/05" the slash is at 4, so the first five characters give save/2024/.
    QDir(root()).mkpath(QStringLiteral("save/") + linkAt.left(linkAt.lastIndexOf(u'/') + 1));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")),
                            path(QStringLiteral("save/") + QString::fromLatin1(c.linkAt))));
    try {
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240501")));
        FAIL() << "filed through the link";
    } catch (const std::exception& e) {
        // The notice must give this reason, so that a failure for some other cause does not count
        // as the guard having worked.
        EXPECT_TRUE(renameFailureNotice(e).contains(QStringLiteral("保存先フォルダの外")))
            << renameFailureNotice(e).toStdString();
    }
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "doc");
    EXPECT_TRUE(folderEntries(path(QStringLiteral("elsewhere"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedFolder,
                         ::testing::Values(LinkedFolderCase{"yearFolder", "2024"},
                                           LinkedFolderCase{"monthFolder", "2024/05"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Only the links below the save folder matter: the folder itself may be one,
// and a month folder linked to another place inside it is still inside.
TEST_F(FilingFolder, LinksThatStayInsideTheSaveFolderAreFollowed) {
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    QDir(root()).mkpath(QStringLiteral("real/2024/archive-may"));
    // The save folder is a link itself. A comparison has to resolve both sides: the resolved month
    // folder starts with real/, which would look like a place outside an unresolved save/.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("save"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real/2024/archive-may")),
                            path(QStringLiteral("real/2024/05"))));

    const FilingResult result =
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240501")));

    // The document lies in the folder the link points to, reached through both links.
    EXPECT_EQ(readFile(path(QStringLiteral("real/2024/archive-may/20240501_1100_Amazon.pdf"))),
              "doc");
    // subPath keeps the year and month as derived from the date, not the name of the folder behind
    // the link.
    EXPECT_EQ(result.subPath, QStringLiteral("2024/05"));
}

TEST_F(FilingFolder, MonthFolderThatCannotBeCreatedIsAFileSystemFailure) {
    // A plain file in the place of the year folder makes creating 2024/05 impossible, whatever
    // rights the user running the test has.
    EXPECT_TRUE(writeFile(path(QStringLiteral("save/2024")), "a file where the year folder goes"));
    EXPECT_TRUE(writeFile(path(QStringLiteral("scan.pdf")), "doc"));
    try {
        fileDocument(requestFor(path(QStringLiteral("scan.pdf")), path(QStringLiteral("save")),
                                QStringLiteral("20240501")));
        FAIL() << "filed";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(
            renameFailureNotice(e).startsWith(QStringLiteral("リネーム失敗: Creation failed")));
    }
    // The folder is created before the document is touched, so a failure there leaves the source
    // in its place.
    EXPECT_EQ(readFile(path(QStringLiteral("scan.pdf"))), "doc");
}

TEST_F(FilingFolder, ConfirmationLines) {
    DebugLines log;
    logConfirmation({QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("楽天"),
                     QStringLiteral("memo")},
                    QStringLiteral("20240501_memo_1100_楽天.pdf"));
    // The memo gets no line of its own and appears only within the file name. The lines have to
    // come in this order.
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("=== 確定 ==="), QStringLiteral("日付: 20240501"),
                           QStringLiteral("金額: 1100"), QStringLiteral("取引先: 楽天"),
                           QStringLiteral("ファイル名: 20240501_memo_1100_楽天.pdf")}));
}

// ---- save folder guards and the file browser ---------------------------------

class FakeBookmarks final : public FolderBookmarks {
public:
    // The three ways a lookup can end: a path, an answer without a path, and an exception. The
    // tests below show that the last two are treated differently.
    enum class Answer { Path, Empty, Failure };
    explicit FakeBookmarks(Answer answer) : m_answer(answer) {}
    QString resolve(const QString& bookmark) override {
        switch (m_answer) {
        case Answer::Path:
            // The answer is built from the bookmark and shares nothing with the stored path "/r",
            // so a result shows which of the two was used.
            return QStringLiteral("/granted/") + bookmark;
        case Answer::Empty:
            return {};
        // Leaves the switch and reaches the throw below it, which ends the function for this
        // answer.
        case Answer::Failure:
            break;
        }
        // A standard exception and not one of the application's types, so the caller has to catch
        // more than its own errors for the fallback to work.
        throw std::runtime_error("bookmark is stale");
    }

private:
    Answer m_answer;
};

TEST(SaveFolderGuards, NoticesInConfirmOrder) {
    // Neither a path nor a bookmark is set, so the answer is found without a resolver and the null
    // pointer is allowed.
    const ResolvedSaveFolder unset = resolveForFiling(SaveFolder{}, nullptr);
    EXPECT_FALSE(unset.directory);
    EXPECT_EQ(unset.notice, QStringLiteral("保存先フォルダが設定されていません"));

    // An empty answer stops the filing even though the path "/r" is known. Only a lookup that
    // throws falls back to the path, as the next test shows.
    FakeBookmarks empty(FakeBookmarks::Answer::Empty);
    const ResolvedSaveFolder nothing =
        resolveForFiling(SaveFolder{QStringLiteral("/r"), QStringLiteral("bm")}, &empty);
    EXPECT_FALSE(nothing.directory);
    EXPECT_EQ(nothing.notice, QStringLiteral("保存先フォルダが取得できません"));

    // A folder stored without a bookmark needs no resolver either: its path is used as it is, and
    // an empty notice means that the filing may go on.
    const ResolvedSaveFolder plain =
        resolveForFiling(SaveFolder{QStringLiteral("/r"), {}}, nullptr);
    EXPECT_EQ(plain.directory, QStringLiteral("/r"));
    EXPECT_TRUE(plain.notice.isEmpty());
}

TEST(SaveFolderGuards, BookmarkFirstThenThePathWhenItFails) {
    FakeBookmarks granted(FakeBookmarks::Answer::Path);
    EXPECT_EQ(
        resolveSaveDirectory(SaveFolder{QStringLiteral("/r"), QStringLiteral("bm")}, &granted),
        QStringLiteral("/granted/bm"));

    FakeBookmarks failing(FakeBookmarks::Answer::Failure);
    DebugLines log;
    // The failure is not passed on: the stored path is returned and the log keeps the text of the
    // exception.
    EXPECT_EQ(
        resolveSaveDirectory(SaveFolder{QStringLiteral("/r"), QStringLiteral("bm")}, &failing),
        QStringLiteral("/r"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Bookmark解決エラー: bookmark is stale")});
}

TEST_F(FilingFolder, FileBrowserGetsTheMonthFolderOrTheRoot) {
    QDir(root()).mkpath(QStringLiteral("2024/05"));
    DebugLines log;

    // The platform is an argument, so both forms can be tested on any system. The command is only
    // put together here, not started.
    const FolderOpenCommand windows =
        folderOpenCommandFor(FileBrowserPlatform::Windows, root(), QStringLiteral("2024/05"));
    // On Windows every slash becomes a backslash, those of the root included, because Explorer
    // does not accept forward slashes reliably.
    const QString expected = QString(root() + QStringLiteral("/2024/05")).replace(u'/', u'\\');
    EXPECT_EQ(windows.program, QStringLiteral("explorer"));
    EXPECT_EQ(windows.arguments, QStringList{expected});
    EXPECT_FALSE(windows.arguments.first().contains(u'/'));

    // 2023/12 was never created. The user gets the root instead of an error, and the log records
    // the folder that was missing before it names the one opened.
    const FolderOpenCommand other =
        folderOpenCommandFor(FileBrowserPlatform::Other, root(), QStringLiteral("2023/12"));
    EXPECT_EQ(other.program, QStringLiteral("xdg-open"));
    EXPECT_EQ(other.arguments, QStringList{root()});

    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("フォルダを開く: ") + expected,
                           QStringLiteral("サブフォルダが存在しないためルートを開く: ") + root() +
                               QStringLiteral("/2023/12"),
                           QStringLiteral("フォルダを開く: ") + root()}));
#ifndef Q_OS_WIN
    // The short form takes no platform and uses that of the build, so this expectation holds only
    // outside Windows.
    EXPECT_EQ(folderOpenCommand(root()).program, QStringLiteral("xdg-open"));
#endif
}

// Explorer often ends with 1 after showing the folder; only xdg-open and the
// like report a failure by their exit code.
TEST(FileBrowser, ExplorerFailsOnlyWhenItCannotStart) {
    const FolderOpenCommand explorer =
        folderOpenCommandFor(FileBrowserPlatform::Windows, QStringLiteral("C:/r"));
    const FolderOpenCommand xdgOpen =
        folderOpenCommandFor(FileBrowserPlatform::Other, QStringLiteral("/r"));
    // Whether an exit code means failure depends on the program in the command, so the command is
    // passed along with the code.
    EXPECT_FALSE(folderOpenFailed(explorer, 0));
    EXPECT_FALSE(folderOpenFailed(explorer, 1));
    EXPECT_FALSE(folderOpenFailed(xdgOpen, 0));
    EXPECT_TRUE(folderOpenFailed(xdgOpen, 1));
    // Every non-zero code tested counts for xdg-open, not just 1.
    EXPECT_TRUE(folderOpenFailed(xdgOpen, 4));
}

TEST(FileBrowser, ARelativeFolderNamedLikeAnOptionStaysAPath) {
    const FolderOpenCommand command =
        folderOpenCommandFor(FileBrowserPlatform::Other, QStringLiteral("--help"));
    // Passed on unchanged, xdg-open would read "--help" as an option and print its help. The
    // leading "./" names the same folder and cannot be taken for an option.
    EXPECT_EQ(command.arguments, QStringList{QStringLiteral("./--help")});
}

} // namespace

int main(int argc, char** argv) {
    // Exists before the first test and until the last one has ended, for the parts of Qt that
    // expect an application object. It keeps a reference to argc, which lives as long as main
    // does.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is 0 only if no test failed, and it becomes the exit code that a test runner
    // looks at. Skipped tests do not count as failures.
    return RUN_ALL_TESTS();
}
