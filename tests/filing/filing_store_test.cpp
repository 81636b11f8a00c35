// What the app keeps in the settings store: the save folder, the vendor usage
// history and the favorites, plus the favorites exchange file. Real INI files
// in temporary folders.

#include "core/base/errors.h"
#include "core/base/timestamp.h"
#include "core/filing/save_folder.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/vendor_history.h"
#include "core/vendors/vendor_learning.h"
#include "support/debug_lines.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qm;
using qm::testing::DebugLines;
using qm::testing::readFile;
using qm::testing::writeFile;

namespace {

// Drives the settings store and the features on top of it with real files, checking what a call
// returns and often also what a new store object on the same path reads. Store gives each test an
// empty temporary folder, and the favorites, damaged-value and occupied-path suites build on it.
// The lock tests put a QLockFile, a link or a pipe where the store expects its own files. One test
// uses the default application store instead, whose folder comes from the environment variable
// that main sets, with the same path kept here for comparison.
QString configHome; // set in main before any QSettings is made

// GoogleTest makes a new fixture object for each test, so every test starts with no settings file
// and no lock file, and no value passes from one test to the next.
class Store : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }
    // Opens a new SettingsStore on each call instead of asking m_store, so a check does not rest
    // on the object that did the writing. No value means that the key is absent, which the tests
    // keep apart from a key holding an empty string.
    std::optional<QString> stored(const char* key) const {
        return SettingsStore(iniPath()).readString(QString::fromLatin1(key));
    }
    // Writes the raw text past the history and favorites code, which is how the tests plant
    // damaged or oddly spaced values that this code would not write itself.
    void put(const char* key, const QString& value) {
        m_store.writeString(QString::fromLatin1(key), value);
    }

    // Must stay declared before m_store: members are built in this order, and the initializer of
    // m_store calls iniPath(), which reads m_dir. On the way out the store goes first and the
    // folder is removed after it.
    QTemporaryDir m_dir;
    SettingsStore m_store{iniPath()};
};

// Without a time zone argument QDateTime takes local time, the same reading that the stored stamps
// get, as they carry no offset. Months and days count from 1.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// ---- settings store ---------------------------------------------------------

TEST_F(Store, EveryWriteIsOnDiskWhenItReturns) {
    // Quotes and a comma are special in INI text: QSettings reads an unquoted comma as a list
    // separator. The value has to come back as one string, not as a list or with its quotes lost.
    put(settings_keys::favoriteVendors, QStringLiteral("[\"楽天\",\"a, b\"]"));
    // A second store on the same file, as another process would open it.
    EXPECT_EQ(stored(settings_keys::favoriteVendors), QStringLiteral("[\"楽天\",\"a, b\"]"));
    // A key that was not written reads as no value, even though the file now exists.
    EXPECT_FALSE(stored(settings_keys::vendorHistory));
    // The key is spelled out here instead of taken from settings_keys, so changing that constant
    // fails the test. Lists stored under the present key would no longer be found after such a
    // change.
    EXPECT_TRUE(readFile(iniPath()).contains("vostrel_qm_favorite_vendors"));
}

TEST_F(Store, SeesWhatAnotherStoreWroteMeanwhile) {
    // Writing through m_store first makes sure that it has already worked with the file and knows
    // "/a"; only then does the second object put "/b" there. Reading through m_store afterwards
    // shows that it looks at the file again.
    put(settings_keys::saveDirectory, QStringLiteral("/a"));
    SettingsStore(iniPath()).writeString(QString::fromLatin1(settings_keys::saveDirectory),
                                         QStringLiteral("/b"));
    EXPECT_EQ(m_store.readString(QString::fromLatin1(settings_keys::saveDirectory)),
              QStringLiteral("/b"));
}

TEST_F(Store, AFailedWriteThrowsAndIsNotReadBack) {
    // A regular file stands where the settings folder would have to be, so neither the folder nor
    // the file can be made. Unlike removed write permission, this also stops a process running as
    // root.
    EXPECT_TRUE(writeFile(m_dir.path() + QStringLiteral("/blocker"), "a file, not a folder"));
    SettingsStore blocked(m_dir.path() + QStringLiteral("/blocker/settings.ini"));
    EXPECT_THROW(blocked.writeString(QStringLiteral("vendor_history"), QStringLiteral("{}")),
                 FileSystemError);
    // QSettings holds a newly set value in memory even when it cannot write it. Reading through
    // the same object therefore checks that the failed "{}" is not handed out as if it had been
    // stored.
    EXPECT_FALSE(blocked.readString(QStringLiteral("vendor_history")));
}

TEST(ApplicationStore, LivesUnderTheConfigurationFolder) {
    // The default constructor picks the path itself. It is the same for the whole process, so
    // unlike the Store tests this one leaves its value in a file shared by any later default
    // store.
    SettingsStore store;
    EXPECT_EQ(store.location(), configHome + QStringLiteral("/quillmarsh/quillmarsh.ini"));
    store.writeString(QStringLiteral("save_directory"), QStringLiteral("/x"));
    // Reading through the explicit path shows that the value really went to the file that
    // location() names.
    EXPECT_EQ(SettingsStore(configHome + QStringLiteral("/quillmarsh/quillmarsh.ini"))
                  .readString(QStringLiteral("save_directory")),
              QStringLiteral("/x"));
}

// ---- save folder --------------------------------------------------------------

TEST_F(Store, SaveFolderRestoreAndItsDebugLines) {
    {
        // Both ways of having no folder, an absent key and an empty string, must give no value and
        // write no debug line. The log object lives only in this block, so lines of later steps
        // are not counted here.
        DebugLines log;
        EXPECT_FALSE(restoreSaveFolder(m_store));
        put(settings_keys::saveDirectory, QString());
        EXPECT_FALSE(restoreSaveFolder(m_store));
        EXPECT_TRUE(log.lines().isEmpty());
    }
    storeSaveFolder(m_store, SaveFolder{QStringLiteral("/home/u/領収書"), {}});
    EXPECT_FALSE(stored(settings_keys::saveDirectoryBookmark)); // never an empty bookmark
    {
        DebugLines log;
        // The result is asserted before it is dereferenced below, since a folder that was not
        // restored comes back as an empty optional.
        const auto folder = restoreSaveFolder(m_store);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->directory, QStringLiteral("/home/u/領収書"));
        EXPECT_TRUE(folder->bookmark.isEmpty());
        EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("保存先パスを復元: /home/u/領収書"),
                                            QStringLiteral("Bookmark復元: なし")}));
    }
    // Storing again replaces the folder and adds a bookmark, so this round covers the case where
    // both keys are present.
    storeSaveFolder(m_store, SaveFolder{QStringLiteral("/b"), QStringLiteral("ブック")});
    {
        DebugLines log;
        EXPECT_EQ(restoreSaveFolder(m_store)->bookmark, QStringLiteral("ブック"));
        // The debug line gives only the length of the bookmark, not its text: "ブック" is 3
        // characters, though 9 bytes in UTF-8. value(1) yields an empty string when there is no
        // second line, so a missing line fails the comparison instead of reading past the list.
        EXPECT_EQ(log.lines().value(1), QStringLiteral("Bookmark復元: (3文字)"));
    }
}

// ---- time stamps ----------------------------------------------------------------

TEST(Timestamp, MillisecondsAlwaysMicrosecondsNever) {
    EXPECT_EQ(isoLocalTimestamp(at(2024, 5, 1, 13, 45, 12, 123)),
              QStringLiteral("2024-05-01T13:45:12.123"));
    // Zero milliseconds are still written as ".000", so stamps of four-digit years all have 23
    // characters.
    EXPECT_EQ(isoLocalTimestamp(at(2025, 3, 7, 9, 8, 7, 0)),
              QStringLiteral("2025-03-07T09:08:07.000"));
}

TEST(Timestamp, ParsesTheIsoFormsAndRefusesTheRest) {
    // All five spellings below stand for this one moment. They vary the separator, the punctuation
    // and the number of decimals; ".123456" and ".1234" both come back as 123 ms, because
    // QDateTime holds nothing finer.
    const QDateTime expected = at(2024, 5, 1, 13, 45, 12, 123);
    for (const char* text :
         {"2024-05-01T13:45:12.123", "2024-05-01T13:45:12.123456", "2024-05-01 13:45:12.1234",
          "20240501T134512.123", "2024-05-01T13:45:12,123"}) {
        EXPECT_EQ(parseIsoTimestamp(QString::fromLatin1(text)), expected) << text;
    }
    // A date without a time means midnight at the start of that day, in local time.
    EXPECT_EQ(parseIsoTimestamp(QStringLiteral("2024-05-01")), at(2024, 5, 1, 0, 0, 0, 0));
    // A stamp with an offset names a fixed moment and is converted: 13:45:12+09:00 is 04:45:12
    // UTC. The expected values are built from UTC, so both checks hold in whatever time zone the
    // tests run.
    EXPECT_EQ(parseIsoTimestamp(QStringLiteral("2024-05-01T13:45:12Z")),
              QDateTime(QDate(2024, 5, 1), QTime(13, 45, 12), Qt::UTC).toLocalTime());
    EXPECT_EQ(parseIsoTimestamp(QStringLiteral("2024-05-01T13:45:12+09:00")),
              QDateTime(QDate(2024, 5, 1), QTime(4, 45, 12), Qt::UTC).toLocalTime());
    // These are wrong in shape or in range: month 13, 30 February, hour 25, a decimal point with
    // no digits after it. The last has full-width digits, which QChar's digit test accepts
    // although the stamp must not; they are why the loop decodes with fromUtf8.
    for (const char* text : {"", "yesterday", "2024-13-01", "2024-02-30", "2024-05-01T25:00:00",
                             "2024-05-01T13:45:12.", "2024/05/01", "２０２４-05-01"}) {
        EXPECT_FALSE(parseIsoTimestamp(QString::fromUtf8(text))) << text;
    }
}

// ---- vendor usage history -----------------------------------------------------------

TEST(VendorHistoryRecord, StoredFormIsCompactAndKeepsJapanese) {
    // Amazon is added first and third. Its count becomes 2 and its time moves to 3 May, but it
    // keeps its first place: the order is that of first use, not of latest use or of the alphabet.
    // The last name brings in a quote, a backslash and a line break, which must be escaped for the
    // text to stay readable JSON.
    VendorUsageHistory history;
    history.add(QStringLiteral("Amazon"), at(2024, 5, 1, 13, 45, 12, 123));
    history.add(QStringLiteral("楽天"), at(2024, 5, 2, 8, 0, 0, 0));
    history.add(QStringLiteral("Amazon"), at(2024, 5, 3, 9, 30, 0, 5));
    history.add(QStringLiteral("a\"b\\c\n"), at(2024, 5, 4, 0, 0, 0, 0));
    EXPECT_EQ(history.toStoredJson(),
              QStringLiteral(R"({"Amazon":{"count":2,"lastUsed":"2024-05-03T09:30:00.005"},)"
                             R"("楽天":{"count":1,"lastUsed":"2024-05-02T08:00:00.000"},)"
                             R"("a\"b\\c\n":{"count":1,"lastUsed":"2024-05-04T00:00:00.000"}})"));
}

TEST(VendorHistoryRecord, NamesAreExactKeysAndEmptyIsIgnored) {
    VendorUsageHistory history;
    // An empty name reports that nothing was added, and it leaves no record behind, as the counts
    // below show.
    EXPECT_FALSE(history.add(QString(), QDateTime::currentDateTime()));
    // Names are compared as they are, without folding case or trimming: "Amazon", "amazon" and
    // "Amazon " become three records, and only the exact repeat of "amazon" raises a count to 2.
    history.add(QStringLiteral("Amazon"), QDateTime::currentDateTime());
    history.add(QStringLiteral("amazon"), QDateTime::currentDateTime());
    history.add(QStringLiteral("Amazon "), QDateTime::currentDateTime());
    history.add(QStringLiteral("amazon"), QDateTime::currentDateTime());
    EXPECT_EQ(history.counts(), (QList<QPair<QString, qint64>>{{QStringLiteral("Amazon"), 1},
                                                               {QStringLiteral("amazon"), 2},
                                                               {QStringLiteral("Amazon "), 1}}));
}

TEST(VendorHistoryRecord, RoundTripThroughTheStoredForm) {
    VendorUsageHistory history;
    // 楽天 goes in before Amazon on purpose: if reading the text back sorted the names, Amazon would
    // come first and the comparison of the two texts would fail.
    history.add(QStringLiteral("楽天"), at(2024, 1, 2, 3, 4, 5, 6));
    history.add(QStringLiteral("Amazon"), at(2024, 12, 31, 23, 59, 59, 999));
    const VendorUsageHistory back = VendorUsageHistory::fromStoredJson(history.toStoredJson());
    EXPECT_EQ(back.toStoredJson(), history.toStoredJson());
    // find gives a null pointer for an unknown name, so this has to hold before the next line
    // reads through it.
    ASSERT_TRUE(back.find(QStringLiteral("Amazon")));
    EXPECT_EQ(back.find(QStringLiteral("Amazon"))->lastUsed, at(2024, 12, 31, 23, 59, 59, 999));
}

TEST_F(Store, HistoryRecordedAcrossSavesKeepsOrderAndCounts) {
    EXPECT_TRUE(loadVendorHistory(m_store).isEmpty());
    EXPECT_FALSE(stored(settings_keys::vendorHistory)); // nothing written by a load
    for (const QString& vendor :
         {QStringLiteral("Amazon"), QStringLiteral("楽天"), QStringLiteral("Amazon")}) {
        // Each round loads, adds and saves again, as separate filings do. The second Amazon can
        // only reach a count of 2 if the first one survived being stored and read.
        VendorUsageHistory history = loadVendorHistory(m_store);
        history.add(vendor, at(2024, 5, 1, 12, 0, 0, 0));
        saveVendorHistory(m_store, history);
    }
    SettingsStore other(iniPath());
    const VendorUsageHistory loaded = loadVendorHistory(other);
    EXPECT_EQ(loaded.counts(), (QList<QPair<QString, qint64>>{{QStringLiteral("Amazon"), 2},
                                                              {QStringLiteral("楽天"), 1}}));
}

struct DamagedHistoryCase {
    const char* label;
    const char* text;
    // Names and counts in stored order, since the test compares whole lists; empty where no record
    // can be used.
    QList<QPair<QString, qint64>> readable; // what still loads
};

class DamagedHistory : public Store, public ::testing::WithParamInterface<DamagedHistoryCase> {};

// A damaged record costs that record, not the history: the damaged text is
// kept under a backup key before anything writes, the user is told once, and
// the next filing stores the readable records plus the new one.
TEST_P(DamagedHistory, KeepsTheTextLoadsTheRestAndTellsOnce) {
    const DamagedHistoryCase& c = GetParam();
    const QString damaged = QString::fromUtf8(c.text);
    put(settings_keys::vendorHistory, damaged);

    // The optional is filled only when the stored text is damaged, so a caller can tell an empty
    // history from one that could not be read.
    std::optional<StoreDamage> damage;
    EXPECT_EQ(loadVendorHistory(m_store, &damage).counts(), c.readable);
    ASSERT_TRUE(damage);
    EXPECT_TRUE(damage->newlyKept);
    // The backup key is spelled out because the user is shown it and needs it to find the kept
    // text.
    EXPECT_EQ(damage->backupKey, QStringLiteral("vendor_history_damaged"));
    EXPECT_EQ(stored("vendor_history_damaged"), damaged);
    EXPECT_EQ(stored(settings_keys::vendorHistory), damaged); // not rewritten by a load
    EXPECT_TRUE(damagedStoreNotice(*damage, QStringLiteral("取引先の使用履歴"))
                    .contains(QStringLiteral("「vendor_history_damaged」")));

    // The text under the main key is still damaged, so damage is reported again, but this text
    // already has its backup. That is how newlyKept turns false and how the caller knows not to
    // repeat the notice.
    std::optional<StoreDamage> again;
    loadVendorHistory(m_store, &again);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->newlyKept); // told once

    // The use is added to what could be read. For oneBadAmongGood that gives Good 5, Also 2 and
    // then 楽天 1, while Bad is gone from the history and remains only in the backup.
    const VendorUsageHistory after =
        recordVendorUse(m_store, QStringLiteral("楽天"), at(2024, 5, 1, 12, 0, 0, 0));
    QList<QPair<QString, qint64>> expected = c.readable;
    expected.append({QStringLiteral("楽天"), 1});
    EXPECT_EQ(after.counts(), expected);
    EXPECT_EQ(loadVendorHistory(m_store).counts(), expected);
    // Writing the repaired history must leave the backup alone, because it is now the only place
    // that still has the unreadable records.
    EXPECT_EQ(stored("vendor_history_damaged"), damaged);
}

const QString goodRecord = QStringLiteral(R"("count":5,"lastUsed":"2024-05-01T12:00:00.000")");

// A count has to be a JSON integer that fits in qint64: 2.0 is refused although it is whole, and
// 18446744073709551615 is 2^64 - 1, beyond the signed range. A record also needs a readable time
// given as text. The labels become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedHistory,
    ::testing::Values(
        DamagedHistoryCase{"notJson", "not json", {}}, DamagedHistoryCase{"array", "[]", {}},
        DamagedHistoryCase{"numberRecord", R"({"A":1})", {}},
        DamagedHistoryCase{"nullRecord", R"({"A":null})", {}},
        DamagedHistoryCase{
            "fractionCount", R"({"A":{"count":2.0,"lastUsed":"2024-05-01T12:00:00.000"}})", {}},
        DamagedHistoryCase{
            "stringCount", R"({"A":{"count":"2","lastUsed":"2024-05-01T12:00:00.000"}})", {}},
        DamagedHistoryCase{
            "countTooLarge",
            R"({"A":{"count":18446744073709551615,"lastUsed":"2024-05-01T12:00:00.000"}})",
            {}},
        DamagedHistoryCase{"noCount", R"({"A":{"lastUsed":"2024-05-01T12:00:00.000"}})", {}},
        DamagedHistoryCase{"noTime", R"({"A":{"count":1}})", {}},
        DamagedHistoryCase{"badTime", R"({"A":{"count":1,"lastUsed":"yesterday"}})", {}},
        DamagedHistoryCase{"numberTime", R"({"A":{"count":1,"lastUsed":20240501}})", {}},
        DamagedHistoryCase{
            "oneBadAmongGood",
            R"({"Good":{"count":5,"lastUsed":"2024-05-01T12:00:00.000"},"Bad":{"count":2.0,"lastUsed":"2024-05-01T12:00:00.000"},"Also":{"count":2,"lastUsed":"2024-05-02T12:00:00.000"}})",
            {{QStringLiteral("Good"), 5}, {QStringLiteral("Also"), 2}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Store, AnEmptyStoredHistoryIsNoDamage) {
    // An empty string is not valid JSON either, but it counts as no history yet. No damage is
    // reported, so the user gets no notice about a loss that did not happen.
    put(settings_keys::vendorHistory, QString());
    std::optional<StoreDamage> damage;
    EXPECT_TRUE(loadVendorHistory(m_store, &damage).isEmpty());
    EXPECT_FALSE(damage);
}

// A second damaged text does not replace the first one kept.
TEST_F(Store, EachDifferentDamagedTextGetsItsOwnBackup) {
    // The load after each put is what makes the backup. Without the first load, the second put
    // would overwrite "first damage" before any copy of it existed.
    put(settings_keys::vendorHistory, QStringLiteral("first damage"));
    loadVendorHistory(m_store);
    put(settings_keys::vendorHistory, QStringLiteral("second damage"));
    std::optional<StoreDamage> damage;
    loadVendorHistory(m_store, &damage);
    ASSERT_TRUE(damage);
    // The first backup key is taken by a different text, so the new one gets the suffix _2 instead
    // of overwriting it.
    EXPECT_EQ(damage->backupKey, QStringLiteral("vendor_history_damaged_2"));
    EXPECT_EQ(stored("vendor_history_damaged"), QStringLiteral("first damage"));
    EXPECT_EQ(stored("vendor_history_damaged_2"), QStringLiteral("second damage"));
}

// Undoing a filing takes its use back from what is stored now: uses another
// process recorded meanwhile stay, and so does the time of a later use.
TEST_F(Store, RetractingAUseKeepsWhatOthersRecordedMeanwhile) {
    // Three moments in order: a use before the filing, the filing itself, and a use after it.
    // Whether the vendor's last time belongs to the filing or to something later decides what
    // retracting it does to that time.
    const QDateTime earlier = at(2024, 4, 1, 9, 0, 0, 0);
    const QDateTime filed = at(2024, 5, 1, 12, 0, 0, 0);
    const QDateTime later = at(2024, 5, 2, 8, 0, 0, 0);
    struct Case {
        const char* name;
        bool usedBefore;       // the vendor had a record before the filing
        bool otherVendorLater; // another process counted another vendor
        bool sameVendorLater;  // ... or the same vendor after the filing
        QList<QPair<QString, qint64>> expected;
        std::optional<QDateTime> lastUsed; // of "A" afterwards
    };
    // With a use before, the filing takes A from 1 to 2 and retracting gives 1 at the earlier
    // time. With a later use as well, A stands at 3 and goes to 2, but keeps the later time
    // because the filing no longer set it. A vendor whose count would fall to 0 loses its record
    // altogether.
    const QList<Case> cases = {
        {"new vendor goes", false, false, false, {}, std::nullopt},
        {"count and time go back", true, false, false, {{QStringLiteral("A"), 1}}, earlier},
        {"other vendors stay", false, true, false, {{QStringLiteral("B"), 1}}, std::nullopt},
        {"a later use keeps its time", true, false, true, {{QStringLiteral("A"), 2}}, later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings file, so each begins by clearing the history that the case
        // before it left.
        m_store.writeString(QString::fromLatin1(settings_keys::vendorHistory),
                            QStringLiteral("{}"));
        // What the vendor's record was before the filing, or nothing for a new vendor. It is
        // copied by value, so it does not depend on how long the history returned by
        // recordVendorUse lives.
        std::optional<detail::VendorHistory> previous;
        if (c.usedBefore) {
            previous =
                *recordVendorUse(m_store, QStringLiteral("A"), earlier).find(QStringLiteral("A"));
        }
        recordVendorUse(m_store, QStringLiteral("A"), filed);
        // A store object of its own, so that the uses recorded through it reach m_store only by
        // way of the file.
        SettingsStore otherProcess(iniPath());
        if (c.otherVendorLater) {
            recordVendorUse(otherProcess, QStringLiteral("B"), later);
        }
        if (c.sameVendorLater) {
            recordVendorUse(otherProcess, QStringLiteral("A"), later);
        }
        // The call gets the old record and the filing's own time. The time tells it whether the
        // last use is still this filing's, in which case the old time comes back, or a later one,
        // which has to stay.
        const VendorUsageHistory returned =
            retractVendorUse(m_store, QStringLiteral("A"), previous, filed);
        const VendorUsageHistory stored = loadVendorHistory(m_store);
        EXPECT_EQ(returned.counts(), c.expected);
        EXPECT_EQ(stored.counts(), c.expected);
        const detail::VendorHistory* a = stored.find(QStringLiteral("A"));
        // A null pointer becomes an empty optional, so one comparison covers both a vendor that
        // must be gone and one that must have a certain time.
        EXPECT_EQ(a ? std::optional(a->lastUsed) : std::nullopt, c.lastUsed);
    }
}

TEST_F(Store, UsageCountStopsAtTheLargestNumber) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // The count starts one below the limit. The first use brings it to the largest qint64, and the
    // second would overflow, which is undefined for signed integers, so it must leave the count as
    // it is. The last-used time still moves on to 3 May.
    put(settings_keys::vendorHistory,
        QStringLiteral(R"({"A":{"count":%1,"lastUsed":"2024-05-01T12:00:00.000"}})")
            .arg(largest - 1));
    recordVendorUse(m_store, QStringLiteral("A"), at(2024, 5, 2, 12, 0, 0, 0));
    recordVendorUse(m_store, QStringLiteral("A"), at(2024, 5, 3, 12, 0, 0, 0));
    const VendorUsageHistory history = loadVendorHistory(m_store);
    EXPECT_EQ(history.counts(), (QList<QPair<QString, qint64>>{{QStringLiteral("A"), largest}}));
    EXPECT_EQ(history.find(QStringLiteral("A"))->lastUsed, at(2024, 5, 3, 12, 0, 0, 0));
}

// A lock left by a process that no longer runs does not block the store.
TEST_F(Store, ALockLeftByADeadProcessIsTakenOver) {
    // A real process is started and waited for, which gives a process id that belonged to
    // something which has ended.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished());
    // This is the layout QLockFile writes: process id, application name and host name, one to a
    // line. The host name must be this machine's, because QLockFile can only check whether a
    // process is running on its own host.
    EXPECT_TRUE(writeFile(m_store.lockFilePath(), QByteArray::number(gone.processId()) +
                                                      "\nquillmarsh\n" +
                                                      QSysInfo::machineHostName().toUtf8() + "\n"));
    QElapsedTimer timer;
    timer.start();
    put(settings_keys::saveDirectory, QStringLiteral("/x"));
    // Taking the lock over must not use up the full wait. A store that treated the lock as held
    // would reach this bound or throw before it.
    EXPECT_LT(timer.elapsed(), SettingsStore::lockWaitMs);
    EXPECT_EQ(stored(settings_keys::saveDirectory), QStringLiteral("/x"));
}

// A lock held by a live process makes a writer wait for it.
TEST_F(Store, AWriterWaitsForTheLockOfAnotherProcess) {
    QLockFile other(m_store.lockFilePath()); // stands for another process
    // A wait of 0 means one attempt. Nothing else uses this folder yet, so the lock must be free
    // at once.
    ASSERT_TRUE(other.tryLock(0));
    // Atomic because the writer thread sets it while this thread reads it; a plain bool would be a
    // data race.
    std::atomic<bool> written{false};
    std::thread writer([&] { SettingsStore(iniPath()).exclusively([&] { written = true; }); });
    // Gives the writer time to reach the lock and, if it did not respect it, to set the flag. A
    // slow start of the thread can hide such a mistake but cannot make a correct store fail.
    QThread::msleep(300);
    // QLockFile objects of one process do not know of each other, so this
    // one is a stranger to the writer, as a lock of another process is.
    EXPECT_FALSE(written);
    // The lock must be released before the join. While it is held the writer cannot finish, and an
    // exception from a wait that ran out would leave the thread's function and end the whole
    // program.
    other.unlock();
    writer.join();
    EXPECT_TRUE(written);
}

// Another process renamed a new text of the same size into place within the
// millisecond that this process's cached copy carries: QSettings sees the same
// size and time and would keep the old text. A change under the lock must
// start from the file all the same.
TEST_F(Store, AChangeStartsFromTheFileWhenSizeAndTimeLookUnchanged) {
    const QString key = QString::fromLatin1(settings_keys::saveDirectory);
    put(settings_keys::saveDirectory, QStringLiteral("/first"));
    // This read makes sure that the old text is cached in this process before the file is changed
    // behind its back.
    ASSERT_EQ(m_store.readString(key), QStringLiteral("/first"));
    // Taken before the change, because the times of the present file are put back onto the new
    // text further down.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &before), 0);
    QByteArray text = readFile(iniPath());
    // Checks how QSettings laid out the line. If the pattern did not match, the replace would do
    // nothing and the test would no longer cover a changed file.
    ASSERT_TRUE(text.contains("=/first\n"));
    // "/first" and "/other" are both six characters long, so the file keeps its size.
    text.replace("=/first\n", "=/other\n");
    ASSERT_TRUE(writeFile(iniPath(), text));
    // Both times are put back with their nanoseconds. After this, neither size nor modification
    // time shows that the text has changed.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(iniPath()).constData(), times, 0), 0);
    ASSERT_EQ(QFileInfo(iniPath()).size(), qint64(before.st_size));

    std::optional<QString> seen;
    // updateString hands the current value to the callback and stores what the callback returns.
    // Recording the argument shows which text the change began from: a stale "/first" would mean
    // that the other process's write is silently lost.
    m_store.updateString(key, [&](const std::optional<QString>& current) {
        seen = current;
        return std::optional<QString>(QStringLiteral("/third"));
    });
    EXPECT_EQ(seen, QStringLiteral("/other"));
    EXPECT_EQ(stored(settings_keys::saveDirectory), QStringLiteral("/third"));
}

// A full disk cannot be made here without root; what the store says is chosen
// from the lock's error and the room left, checked on those.
struct LockFailureCase {
    const char* label;
    QLockFile::LockError error;
    // Negative when the free space could not be found out, which must not be taken for a full
    // disk.
    qint64 bytesAvailable;
    // The smallest amount of room that counts as enough for a new file; -1 when it is not known,
    // and then only 0 bytes left count as full.
    int blockSize;
    const char* reason;
};

class LockFailure : public ::testing::TestWithParam<LockFailureCase> {};

TEST_P(LockFailure, NamesTheCause) {
    const LockFailureCase& c = GetParam();
    EXPECT_EQ(lockFailureReason(c.error, c.bytesAvailable, c.blockSize),
              QString::fromLatin1(c.reason));
}

constexpr char diskFull[] = "no space left on the device";
constexpr char notCreated[] = "the lock file cannot be created";

// Free space matters only for an unknown error. With blocks of 4096 bytes, 4095 left is a full
// disk and 4096 is not. A permission error or a lock held by another process keeps its own message
// even with 0 bytes left, since freeing space would not help there.
INSTANTIATE_TEST_SUITE_P(
    Causes, LockFailure,
    ::testing::Values(
        LockFailureCase{"nothingLeft", QLockFile::UnknownError, 0, 4096, diskFull},
        LockFailureCase{"lessThanABlockLeft", QLockFile::UnknownError, 4095, 4096, diskFull},
        LockFailureCase{"nothingLeftBlockUnknown", QLockFile::UnknownError, 0, -1, diskFull},
        LockFailureCase{"aBlockLeft", QLockFile::UnknownError, 4096, 4096, notCreated},
        LockFailureCase{"roomUnknown", QLockFile::UnknownError, -1, -1, notCreated},
        LockFailureCase{"permissionOnAFullDisk", QLockFile::PermissionError, 0, 4096,
                        "the lock file cannot be created (permission denied)"},
        LockFailureCase{"heldOnAFullDisk", QLockFile::LockFailedError, 0, 4096,
                        "another process keeps the settings locked"}),
    [](const auto& info) { return std::string(info.param.label); });

// The free space the store asks for is that of the real folder: a lock file
// that cannot be made where there is room is not called a full disk.
TEST_F(Store, ALockFileThatCannotBeMadeWithRoomLeftIsNotCalledAFullDisk) {
    EXPECT_TRUE(writeFile(m_dir.path() + QStringLiteral("/blocker"), "a file, not a folder"));
    SettingsStore blocked(m_dir.path() + QStringLiteral("/blocker/settings.ini"));
    try {
        // Does nothing under the lock, so a failure can only come from taking it. The parent of
        // the lock file is a regular file, while the disk around it has room.
        blocked.exclusively([] {});
        ADD_FAILURE() << "locked in a folder that cannot exist";
    } catch (const FileSystemError& failure) {
        EXPECT_EQ(failure.description(),
                  QStringLiteral("Cannot lock settings: the lock file cannot be created"));
    }
}

// The three paths a write touches: the settings file, the store's own lock, and the lock that
// QSettings takes beside the file while it writes.
enum class Spot { SettingsFile, StoreLock, WriteLock };
enum class Occupant { LinkToDevZero, LinkToFile, NamedPipe };

struct OccupiedCase {
    const char* label;
    Spot spot;
    Occupant occupant;
    bool readRefused; // reads use this path too
};

class OccupiedPath : public Store, public ::testing::WithParamInterface<OccupiedCase> {
protected:
    QString spotPath(Spot spot) const {
        switch (spot) {
        case Spot::SettingsFile:
            return iniPath();
        case Spot::StoreLock:
            return m_store.lockFilePath();
        case Spot::WriteLock:
            return iniPath() + QStringLiteral(".lock"); // QSettings' own, while it writes
        }
        return {};
    }
    QString elsewhere() const { return m_dir.path() + QStringLiteral("/elsewhere.ini"); }

    // The ASSERT macros only return from this function, not from the test that calls it, which is
    // why the caller wraps the call in ASSERT_NO_FATAL_FAILURE. Otherwise the test would go on
    // with nothing in the way and blame the store.
    void occupy(const QByteArray& path, Occupant occupant) const {
        switch (occupant) {
        case Occupant::LinkToDevZero:
            ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0);
            break;
        case Occupant::LinkToFile:
            ASSERT_TRUE(writeFile(elsewhere(), elsewhereText));
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere()).constData(), path.constData()), 0);
            break;
        case Occupant::NamedPipe:
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
            break;
        }
    }

    // A valid settings text, so that a store which followed the link would find something to read
    // and would visibly change it by writing.
    static constexpr char elsewhereText[] = "[General]\nsave_directory=/kept\n";
};

// Nothing but a regular file is opened at the store's paths: the pipe is not
// waited on, the device not read, the link not followed, and the failure
// names the path. The occupant stays as it was.
TEST_P(OccupiedPath, IsRefusedAndLeftAsItIs) {
    const OccupiedCase& c = GetParam();
    const QString path = spotPath(c.spot);
    const QByteArray native = QFile::encodeName(path);
    ASSERT_NO_FATAL_FAILURE(occupy(native, c.occupant));

    // Runs one use of the store and requires a FileSystemError. The path in it must be that of the
    // occupied spot, even when that is a lock file, so that the message points to what has to be
    // removed.
    const auto expectRefused = [&](const char* what, const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << what << " was not refused";
        } catch (const FileSystemError& failure) {
            EXPECT_EQ(failure.path(), path) << what;
            EXPECT_TRUE(failure.description().contains(QStringLiteral("is not a regular file")))
                << what << ": " << failure.what();
        }
    };
    const QString key = QString::fromLatin1(settings_keys::saveDirectory);
    // Made only after the path is occupied, so that the store meets the occupant on its first
    // access.
    SettingsStore store(iniPath());
    expectRefused("write", [&] { store.writeString(key, QStringLiteral("/new")); });
    if (c.readRefused) {
        expectRefused("read", [&] { store.readString(key); });
    } else {
        // Reads take no lock here, so an occupied lock path does not stop them. The key is absent
        // because the refused write left nothing in the settings file.
        EXPECT_FALSE(store.readString(key));
    }

    struct stat info {};
    // lstat looks at the link itself. stat would follow it and report on the target, and a link
    // replaced by a regular file would go unnoticed.
    ASSERT_EQ(::lstat(native.constData(), &info), 0);
    EXPECT_EQ(S_ISFIFO(info.st_mode), c.occupant == Occupant::NamedPipe);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.occupant != Occupant::NamedPipe);
    if (c.occupant == Occupant::LinkToFile) {
        EXPECT_EQ(readFile(elsewhere()), QByteArray(elsewhereText));
    }
}

// No link to /dev/zero at a lock file: QLockFile would read it line by line
// without end, so code that follows it would not fail but eat the memory.
INSTANTIATE_TEST_SUITE_P(
    Table, OccupiedPath,
    ::testing::Values(
        OccupiedCase{"settingsLinkToDevZero", Spot::SettingsFile, Occupant::LinkToDevZero, true},
        OccupiedCase{"settingsLinkToFile", Spot::SettingsFile, Occupant::LinkToFile, true},
        OccupiedCase{"settingsNamedPipe", Spot::SettingsFile, Occupant::NamedPipe, true},
        OccupiedCase{"storeLockLinkToFile", Spot::StoreLock, Occupant::LinkToFile, false},
        OccupiedCase{"storeLockNamedPipe", Spot::StoreLock, Occupant::NamedPipe, false},
        OccupiedCase{"writeLockNamedPipe", Spot::WriteLock, Occupant::NamedPipe, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The reader's load waits once and briefly for a lock another process keeps,
// then goes without what was learned; with the lock free it reads it all.
TEST_F(Store, TheReadersLoadGivesUpOnAKeptLockAfterOneShortWait) {
    // Stored before the lock is taken, since this write needs the same lock.
    put(settings_keys::favoriteVendors, QStringLiteral(R"(["楽天"])"));
    QLockFile other(m_store.lockFilePath()); // stands for another process
    ASSERT_TRUE(other.tryLock(0));
    QElapsedTimer timer;
    timer.start();
    try {
        loadLearnedVendors(m_store, SettingsStore::shortLockWaitMs);
        ADD_FAILURE() << "loaded without the lock";
    } catch (const FileSystemError& failure) {
        EXPECT_EQ(
            failure.description(),
            QStringLiteral("Cannot lock settings: another process keeps the settings locked"));
    }
    // Not a measure of speed: a bound that only the long wait of a change,
    // the one this load must not take, reaches.
    EXPECT_LT(timer.elapsed(), SettingsStore::lockWaitMs);

    other.unlock();
    // The same call with the same short wait now succeeds, so the failure above came from the held
    // lock and not from the stored data.
    const LearnedVendors learned = loadLearnedVendors(m_store, SettingsStore::shortLockWaitMs);
    ASSERT_EQ(learned.names.size(), 1);
    EXPECT_EQ(learned.names.first().name, QStringLiteral("楽天"));
    EXPECT_FALSE(QFileInfo::exists(m_store.lockFilePath())); // released
}

// ---- favorites store ------------------------------------------------------------------

class Favorites : public Store {
protected:
    void storeRaw(const QString& text) { put(settings_keys::favoriteVendors, text); }
    QString raw() const {
        return stored(settings_keys::favoriteVendors).value_or(QStringLiteral("<absent>"));
    }
    // Built on the store of the base class, which is complete by the time the members of this
    // class are made.
    FavoriteVendorsStorage m_favorites{m_store};
};

TEST_F(Favorites, MissingOrEmptyValuesReadAsEmptyWithoutDamage) {
    // Nothing has been stored yet, so this covers the absent key, and the next read covers the
    // empty string. Neither may be reported as damage.
    EXPECT_TRUE(m_favorites.loadFavorites().isEmpty());
    storeRaw(QString());
    EXPECT_TRUE(m_favorites.loadFavorites().isEmpty());
    EXPECT_FALSE(m_favorites.damage());
}

struct DamagedFavoritesCase {
    const char* text;
    QStringList readable;
};

class DamagedFavorites : public Favorites,
                         public ::testing::WithParamInterface<DamagedFavoritesCase> {};

// The names that can be read are kept; the damaged text is kept under a
// backup key before the next change writes the list.
TEST_P(DamagedFavorites, KeepTheReadableNamesAndTheDamagedText) {
    const QString text = QString::fromUtf8(GetParam().text);
    storeRaw(text);
    // The load has to come first: damage() tells about the stored text only once something has
    // read it.
    EXPECT_EQ(m_favorites.loadFavorites(), GetParam().readable);
    ASSERT_TRUE(m_favorites.damage());
    EXPECT_TRUE(m_favorites.damage()->newlyKept);
    EXPECT_EQ(raw(), text); // a load does not rewrite the list
    EXPECT_EQ(stored("vostrel_qm_favorite_vendors_damaged"), text);

    // A second object, as on the next start of the app. It has seen no damage itself, so newlyKept
    // can only be false because the backup is already in the store.
    FavoriteVendorsStorage later(m_store);
    const QStringList added = later.addFavorite(QStringLiteral("New"));
    // The new name goes in front of those that could be read. For ["a",1,"b"] the list becomes
    // New, a, b, and the entry 1 survives only in the backup.
    EXPECT_EQ(added, QStringList{QStringLiteral("New")} + GetParam().readable);
    ASSERT_TRUE(later.damage());
    EXPECT_FALSE(later.damage()->newlyKept); // told once
    EXPECT_EQ(stored("vostrel_qm_favorite_vendors_damaged"), text);
}

// A text that is not an array at the top gives no names at all, even the plain string "a". Inside
// an array only the entries that are not strings are dropped, and the rest keep their order.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedFavorites,
    ::testing::Values(DamagedFavoritesCase{"not json", {}}, DamagedFavoritesCase{"{}", {}},
                      DamagedFavoritesCase{R"({"a":"b"})", {}}, DamagedFavoritesCase{"[1]", {}},
                      DamagedFavoritesCase{"[null]", {}}, DamagedFavoritesCase{R"("a")", {}},
                      DamagedFavoritesCase{"[[\"a\"]]", {}},
                      DamagedFavoritesCase{R"(["a",1,"b"])", {"a", "b"}},
                      DamagedFavoritesCase{R"(["楽天",null,{"x":1},"Amazon"])",
                                           {"楽天", "Amazon"}}));

// The merge result equals adding the imported names one by one from the last
// to the first, for lists with repeats on both sides.
TEST_F(Favorites, MergeMatchesAddingTheImportedNamesFromLastToFirst) {
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QStringList stored;
        QStringList imported;
        // Up to seven names from the six letters A to F, so repeats within a list and names found
        // in both lists come up often, as do empty lists.
        for (int i = int(random.bounded(8)); i > 0; --i) {
            stored.append(QString(QChar(u'A' + random.bounded(6))));
        }
        for (int i = int(random.bounded(8)); i > 0; --i) {
            imported.append(QString(QChar(u'A' + random.bounded(6))));
        }
        QStringList expected = stored;
        const QStringList importable = importableNames(imported);
        // Going backwards with a prepend each time leaves the first imported name in front. For
        // the stored A, B, D and the import X, A, X the importable names are X, A: A goes to the
        // front first, then X, which gives X, A, B, D.
        for (auto name = importable.crbegin(); name != importable.crend(); ++name) {
            // Takes out one occurrence only, so a name stored twice stays once further down, and
            // the merge has to match that as well.
            expected.removeOne(*name);
            expected.prepend(*name);
        }
        m_favorites.saveFavorites(stored);
        EXPECT_EQ(m_favorites.importMerge(imported), expected)
            << stored.join(u',').toStdString() << " + " << imported.join(u',').toStdString();
    }
}

TEST_F(Favorites, StoredValueIsACompactArrayWithJapaneseAsIs) {
    m_favorites.saveFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
    EXPECT_EQ(raw(), QStringLiteral(R"(["楽天","Amazon"])"));
    m_favorites.saveFavorites({QStringLiteral("a\"b"), QStringLiteral("c\\d\t")});
    EXPECT_EQ(raw(), QStringLiteral(R"(["a\"b","c\\d\t"])"));
    // Clearing the list stores an empty array instead of removing the key.
    m_favorites.saveFavorites({});
    EXPECT_EQ(raw(), QStringLiteral("[]"));
}

struct ListCase {
    const char* label;
    QStringList stored;
    // Takes the storage as an argument because the table is built before any fixture exists; the
    // test passes in its own.
    std::function<QStringList(FavoriteVendorsStorage&)> operation;
    QStringList expected;
};

class FavoriteOperations : public Favorites, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FavoriteOperations, ResultIsReturnedAndStored) {
    const ListCase& c = GetParam();
    m_favorites.saveFavorites(c.stored);
    const QStringList result = c.operation(m_favorites);
    EXPECT_EQ(result, c.expected);
    // A new storage object reads the list back, so a result that was returned but not written does
    // not pass.
    EXPECT_EQ(FavoriteVendorsStorage(m_store).loadFavorites(), c.expected);
}

// Decodes as UTF-8, so Japanese names can stand in the tables as plain literals.
QStringList names(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* name : list) {
        result.append(QString::fromUtf8(name));
    }
    return result;
}

// Adding a name that is already there moves it to the front, while editing keeps the position and
// may create a repeat: A renamed to B in A, B, D gives B, B, D. Removing takes only the first
// match. Importing, unlike saving, drops repeated and blank names, but does not trim the ones it
// keeps.
INSTANTIATE_TEST_SUITE_P(
    Table, FavoriteOperations,
    ::testing::Values(
        ListCase{"addNew", names({"A", "B"}),
                 [](auto& s) { return s.addFavorite(QStringLiteral("C")); },
                 names({"C", "A", "B"})},
        ListCase{"addMovesToFront", names({"A", "B", "C", "D", "E"}),
                 [](auto& s) { return s.addFavorite(QStringLiteral("D")); },
                 names({"D", "A", "B", "C", "E"})},
        ListCase{"addIsCaseSensitive", names({"amazon"}),
                 [](auto& s) { return s.addFavorite(QStringLiteral("Amazon")); },
                 names({"Amazon", "amazon"})},
        ListCase{"removeFirstEqual", names({"A", "B", "A"}),
                 [](auto& s) { return s.removeFavorite(QStringLiteral("A")); }, names({"B", "A"})},
        ListCase{"editKeepsPosition", names({"A", "B", "D"}),
                 [](auto& s) { return s.editFavorite(QStringLiteral("A"), QStringLiteral("B")); },
                 names({"B", "B", "D"})},
        ListCase{"mergeFileOrderFirstOccurrence", names({"A", "B", "D"}),
                 [](auto& s) {
                     // The second X is dropped, and A moves up from the stored list behind X
                     // instead of appearing twice.
                     return s.importMerge(names({"X", "A", "X"}));
                 },
                 names({"X", "A", "B", "D"})},
        ListCase{"mergeOnlyReorders", names({"A", "B", "D"}),
                 [](auto& s) {
                     // No name is new, so only the order changes: D and A in the order of the
                     // file, then B, which the file does not have.
                     return s.importMerge(names({"D", "A"}));
                 },
                 names({"D", "A", "B"})},
        ListCase{"replaceDropsRepeatsAndBlankNames", names({"Z"}),
                 [](auto& s) {
                     // Blank here means nothing visible: besides the empty string and a space,
                     // also the ideographic space, control characters and a mark that only sets
                     // the text direction. Such an entry would look like an empty row in the list.
                     return s.importReplace(
                         names({"A", "A", "", " ", "\u3000", "\t\x01", "\u202e", "B"}));
                 },
                 names({"A", "B"})},
        ListCase{"mergeDropsRepeatsAndBlankNames", names({"A", "B"}),
                 [](auto& s) {
                     return s.importMerge(names({"", "C", "C", "\u2066\u2069"}));
                 },
                 names({"C", "A", "B"})},
        ListCase{"replaceKeepsUntrimmed", names({}),
                 [](auto& s) { return s.importReplace(names({" 楽天 "})); }, names({" 楽天 "})}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Favorites, RemovingAnUnknownNameStillWrites) {
    storeRaw(QStringLiteral(R"([ "A" , "B" ])")); // readable, but not in the written form
    // The list itself does not change, so the spacing gives the write away: the stored text loses
    // its blanks only if it was written again.
    EXPECT_EQ(m_favorites.removeFavorite(QStringLiteral("Q")), names({"A", "B"}));
    EXPECT_EQ(raw(), QStringLiteral(R"(["A","B"])"));
}

TEST_F(Favorites, EditingAnUnknownNameWritesNothing) {
    storeRaw(QStringLiteral(R"([ "A" , "B" ])"));
    EXPECT_EQ(m_favorites.editFavorite(QStringLiteral("Q"), QStringLiteral("R")),
              names({"A", "B"}));
    // The blanks are still there, which shows that the stored text was not rewritten, not even
    // with equal content.
    EXPECT_EQ(raw(), QStringLiteral(R"([ "A" , "B" ])"));
}

TEST_F(Favorites, AFailedWritePropagatesAndTheStoredListStays) {
    EXPECT_TRUE(writeFile(m_dir.path() + QStringLiteral("/blocker"), "x"));
    SettingsStore blocked(m_dir.path() + QStringLiteral("/blocker/s.ini"));
    FavoriteVendorsStorage favorites(blocked);
    EXPECT_THROW(favorites.addFavorite(QStringLiteral("A")), FileSystemError);
    // The name that could not be stored must not turn up in a later load through the same objects.
    EXPECT_TRUE(favorites.loadFavorites().isEmpty());
}

// ---- exchange file -----------------------------------------------------------------

TEST_F(Favorites, ExportLayoutIsByteExact) {
    m_favorites.saveFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
    // The time is passed in instead of read from the clock, which makes the whole text
    // predictable.
    const QString text = m_favorites.exportAsJson(at(2025, 3, 7, 9, 8, 7, 6));
    EXPECT_EQ(text, QStringLiteral("{\n"
                                   "  \"version\": 1,\n"
                                   "  \"app\": \"quillmarsh\",\n"
                                   "  \"exported_at\": \"2025-03-07T09:08:07.006\",\n"
                                   "  \"favorites\": [\n"
                                   "    \"楽天\",\n"
                                   "    \"Amazon\"\n"
                                   "  ]\n"
                                   "}"));
    // Nine parts mean eight line breaks and none after the closing brace; a final break would add
    // an empty tenth part.
    EXPECT_EQ(text.split(u'\n').size(), 9);
}

TEST_F(Favorites, ExportOfAnEmptyListWritesTheEmptyArray) {
    // Nothing was saved before, so this also covers an absent key. The empty array stays on one
    // line, with no break between its brackets.
    EXPECT_EQ(m_favorites.exportAsJson(at(2025, 3, 7, 9, 8, 7, 6)),
              QStringLiteral("{\n  \"version\": 1,\n  \"app\": \"quillmarsh\",\n"
                             "  \"exported_at\": \"2025-03-07T09:08:07.006\",\n"
                             "  \"favorites\": []\n}"));
}

TEST_F(Favorites, ExportToFileReplacesTheWholeContent) {
    m_favorites.saveFavorites({QStringLiteral("楽天"), QStringLiteral("Amazon")});
    const QString file = m_dir.path() + QStringLiteral("/backup.json");
    // Much longer than the export, so a file that was written over but not cut to the new length
    // would still end in x and fail the comparison.
    EXPECT_TRUE(writeFile(file, QByteArray(10000, 'x')));
    const QDateTime now = at(2025, 3, 7, 9, 8, 7, 6);
    EXPECT_EQ(m_favorites.exportToFile(file, now), file);
    EXPECT_EQ(readFile(file), m_favorites.exportAsJson(now).toUtf8());
    EXPECT_EQ(m_favorites.readFromFile(file), names({"楽天", "Amazon"}));
}

TEST_F(Favorites, ExportToAFolderThatDoesNotExistFails) {
    EXPECT_THROW(m_favorites.exportToFile(m_dir.path() + QStringLiteral("/no/such/x.json"),
                                          QDateTime::currentDateTime()),
                 FileSystemError);
}

TEST(ExportFileName, EightDigitLocalDate) {
    // March becomes 03: month and day are padded to two digits, which also lets the file names
    // sort by date.
    EXPECT_EQ(defaultExportFileName(QDate(2025, 3, 7)),
              QStringLiteral("qm_favorites_20250307.json"));
    EXPECT_EQ(defaultExportFileName(QDate(2024, 12, 31)),
              QStringLiteral("qm_favorites_20241231.json"));
}

// What a text must lead to: the names, an ImportFormatError with an exact message, or an
// ImportTypeError.
enum class Kind { Names, Format, Type };
struct ImportCase {
    const char* label;
    const char* text;
    Kind kind;
    QStringList namesOrMessage; // names, or the one-element format message
};

class ImportedJson : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportedJson, ParsesOrFailsWithTheRightKind) {
    const ImportCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
    case Kind::Names:
        EXPECT_EQ(FavoriteVendorsStorage::parseImportedJson(text), c.namesOrMessage);
        break;
    case Kind::Format:
        try {
            FavoriteVendorsStorage::parseImportedJson(text);
            // FAIL() records the failure and returns from the test body; it throws nothing, so the
            // catch below does not see it.
            FAIL() << "accepted";
        } catch (const ImportFormatError& e) {
            EXPECT_EQ(e.message(), c.namesOrMessage.first()) << e.what();
        }
        break;
    case Kind::Type:
        try {
            FavoriteVendorsStorage::parseImportedJson(text);
            FAIL() << "accepted";
        } catch (const ImportFormatError&) {
            // The two kinds are kept apart: a case of the type kind fails if the format error is
            // thrown, even though the import was refused.
            FAIL() << "a type failure was reported as a format error";
        } catch (const ImportTypeError& e) {
            // Only asks for some text, so the wording of a type failure is not fixed by this test.
            EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        }
        break;
    }
}

// A missing or null app is accepted, but one that is present must match. Importing is stricter
// than loading the stored list: one number among the names fails the whole file. Positions count
// from 1: in "favorites" the text follows "false" for two letters and breaks at the third, and the
// truncated text has 17 characters, so its end is reported at 18.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportedJson,
    ::testing::Values(
        ImportCase{
            "fullFile",
            R"({"version":1,"app":"quillmarsh","exported_at":"x","favorites":["楽天","Amazon"]})",
            Kind::Names, names({"楽天", "Amazon"})},
        ImportCase{"onlyFavorites", R"({"favorites":["A"]})", Kind::Names, names({"A"})},
        ImportCase{"appNull", R"({"app":null,"favorites":["A"]})", Kind::Names, names({"A"})},
        ImportCase{"untrimmedNamesStayBlankAndRepeatedOnesGo",
                   R"({"favorites":[" A ","","A","A"," ","\u0001","\u202e","\u3000"]})",
                   Kind::Names, names({" A ", "A"})},
        ImportCase{"emptyList", R"({"favorites":[]})", Kind::Names, names({})},
        ImportCase{"otherApp", R"({"app":"other","favorites":["A"]})", Kind::Format,
                   names({"別のアプリのお気に入りファイルのようです"})},
        ImportCase{"appNumber", R"({"app":1,"favorites":["A"]})", Kind::Format,
                   names({"別のアプリのお気に入りファイルのようです"})},
        ImportCase{"noFavorites", R"({"app":"quillmarsh"})", Kind::Format,
                   names({"お気に入りデータが見つかりません"})},
        ImportCase{"favoritesNull", R"({"favorites":null})", Kind::Format,
                   names({"お気に入りデータが見つかりません"})},
        ImportCase{"favoritesObject", R"({"favorites":{"a":"b"}})", Kind::Format,
                   names({"お気に入りデータが見つかりません"})},
        ImportCase{"notJson", "favorites: A", Kind::Format,
                   names({"JSONとして読み込めません(1行目 3文字目): 値が正しくありません"})},
        ImportCase{"emptyText", "", Kind::Format,
                   names({"JSONとして読み込めません: ファイルが空です"})},
        ImportCase{"truncated", R"({"favorites":["A")", Kind::Format,
                   names({"JSONとして読み込めません(1行目 18文字目): 途中で終わっています"})},
        ImportCase{"topArray", R"(["A","B"])", Kind::Type, {}},
        ImportCase{"topString", R"("A")", Kind::Type, {}},
        ImportCase{"topNull", "null", Kind::Type, {}},
        ImportCase{"numberName", R"({"favorites":["A",1]})", Kind::Type, {}},
        ImportCase{"nullName", R"({"favorites":[null]})", Kind::Type, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Store, ReadingTheFileAcceptsAByteOrderMarkAndRefusesBrokenUtf8) {
    FavoriteVendorsStorage favorites(m_store);
    const QString withBom = m_dir.path() + QStringLiteral("/bom.json");
    // Some editors put these three bytes at the start of a UTF-8 file. Left in the text, they
    // would make the JSON fail at its first character.
    EXPECT_TRUE(
        writeFile(withBom, QByteArray("\xEF\xBB\xBF") + QByteArray(R"({"favorites":["楽天"]})")));
    EXPECT_EQ(favorites.readFromFile(withBom), names({"楽天"}));

    const QString broken = m_dir.path() + QStringLiteral("/broken.json");
    // The bytes FF and FE do not occur in UTF-8. A lenient decoder would turn them into
    // replacement characters and import a wrong name, so the read has to fail instead, and with
    // the same error type as a missing file.
    EXPECT_TRUE(writeFile(broken, QByteArray("{\"favorites\":[\"\xFF\xFE\"]}")));
    EXPECT_THROW(favorites.readFromFile(broken), FileSystemError);
    EXPECT_THROW(favorites.readFromFile(m_dir.path() + QStringLiteral("/missing.json")),
                 FileSystemError);
}

} // namespace

int main(int argc, char** argv) {
    // Before any QSettings exists: the application store's folder is fixed
    // on first use.
    QTemporaryDir config;
    // Kept in a global so that the test of the application store can build the path it expects.
    // The folder is removed when main returns, after the application object declared below it is
    // gone.
    configHome = config.path();
    // Qt looks for the configuration folder in this variable, so the default store writes into the
    // temporary folder and leaves the settings of whoever runs the tests alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    // No test here draws anything, so the application object without a GUI is enough and no
    // display platform has to be chosen.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
