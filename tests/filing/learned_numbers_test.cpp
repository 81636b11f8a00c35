// The registration numbers learned from filings: their stored form, damaged
// values, and what a filing teaches. Real INI files in temporary folders.

#include "core/base/errors.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/learned_vendor_numbers.h"
#include "core/vendors/vendor_history.h"
#include "core/vendors/vendor_learning.h"
#include "support/debug_lines.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using qm::testing::DebugLines;

namespace {

// Checks how registration numbers and their vendors are learned, stored and read back, first on
// the list in memory and then through a settings store on an INI file. The stored cases change the
// value through one store and often read it back through another on the same file, so they see
// what was written and not what an object remembers. Damaged values are planted as raw text before
// loading. Times are fixed, with 5 milliseconds, so at(1, 9) is 2024-05-01T09:00:00.005 and stored
// text can be compared exactly.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0, 0, 5));
}

class Learned : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }
    // Reads through a new store instead of m_store. An absent key gives no value, which the cases
    // tell apart from stored text.
    std::optional<QString> stored() const {
        return SettingsStore(iniPath()).readString(QString::fromLatin1(learnedVendorNumbersKey));
    }
    // Writes the text as it is, without the learning code, so a case can plant values that code
    // would never produce.
    void put(const QString& value) {
        m_store.writeString(QString::fromLatin1(learnedVendorNumbersKey), value);
    }

    // Has to be declared before m_store, whose initializer calls iniPath() and so needs the
    // folder. Destruction runs the other way: the store goes first.
    QTemporaryDir m_dir;
    SettingsStore m_store{iniPath()};
};

TEST(LearnedVendorNumbers, StoredFormIsVersionedCompactAndKeepsJapanese) {
    LearnedVendorNumbers numbers;
    EXPECT_TRUE(numbers.learn("T7120001168421", "エックスサーバー", at(1, 9)));
    EXPECT_TRUE(numbers.learn("T1234567890123", "さくら商店", at(2, 10)));
    // The literal fixes the stored format: key order, no spaces, Japanese left unescaped and times
    // with milliseconds.
    EXPECT_EQ(numbers.toStoredJson(),
              "{\"version\":1,\"numbers\":["
              "{\"number\":\"T7120001168421\",\"vendor\":\"エックスサーバー\","
              "\"learnedAt\":\"2024-05-01T09:00:00.005\"},"
              "{\"number\":\"T1234567890123\",\"vendor\":\"さくら商店\","
              "\"learnedAt\":\"2024-05-02T10:00:00.005\"}]}");
    // The round trip compares whole entries, so a loss of milliseconds or a change of order would
    // show.
    EXPECT_EQ(LearnedVendorNumbers::fromStoredJson(numbers.toStoredJson()).entries(),
              numbers.entries());
    // An empty list still carries its version, without which the loader would treat the value as
    // damaged.
    EXPECT_EQ(LearnedVendorNumbers().toStoredJson(), "{\"version\":1,\"numbers\":[]}");
}

TEST(LearnedVendorNumbers, LatestFilingWinsAndKeepsThePlace) {
    LearnedVendorNumbers numbers;
    numbers.learn("T7120001168421", "Xserver", at(1, 9));
    numbers.learn("T1234567890123", "A", at(1, 10));
    // Learning a known number again replaces its vendor and time in place: it stays at index 0 and
    // the list stays at two entries.
    EXPECT_TRUE(numbers.learn("T7120001168421", "エックスサーバー", at(3, 9)));
    ASSERT_EQ(numbers.entries().size(), 2);
    EXPECT_EQ(numbers.entries()[0].vendor, "エックスサーバー");
    EXPECT_EQ(numbers.entries()[0].learnedAt, at(3, 9));
    // nothing to learn from an empty vendor or a malformed number
    EXPECT_FALSE(numbers.learn("T7120001168421", "", at(4, 9)));
    // The number needs its leading T and thirteen digits: this one lacks the T, the next has only
    // twelve digits.
    EXPECT_FALSE(numbers.learn("7120001168421", "X", at(4, 9)));
    EXPECT_FALSE(numbers.learn("T712000116842", "X", at(4, 9)));
    EXPECT_TRUE(numbers.forget("T1234567890123"));
    // The result tells whether something was removed, so a second call for the same number gives
    // false.
    EXPECT_FALSE(numbers.forget("T1234567890123"));
    // The vendor is still the one from the third filing, so the refused calls above changed
    // nothing.
    EXPECT_EQ(numbers.vendorByNumber(),
              (QHash<QString, QString>{{"T7120001168421", "エックスサーバー"}}));
}

// An absent key is the normal first start: loading gives an empty list and leaves the file without
// the key.
TEST_F(Learned, AbsentKeyReadsAsEmptyAndWritesNothing) {
    EXPECT_TRUE(loadLearnedVendorNumbers(m_store).isEmpty());
    EXPECT_FALSE(stored());
}

// These constants have to stand above the parameter list below, which joins them into its values
// while the file's globals are initialized in order.
const QString goodEntry = "{\"number\":\"T1234567890123\",\"vendor\":\"A\","
                          "\"learnedAt\":\"2024-05-01T09:00:00.000\"}";
const QString otherEntry = "{\"number\":\"T7120001168421\",\"vendor\":\"B\","
                           "\"learnedAt\":\"2024-05-02T09:00:00.000\"}";

struct DamagedNumbersCase {
    QString stored;
    // Empty when the value as a whole is refused; otherwise the entries that survive, in their
    // stored order.
    QStringList readable; // numbers loaded, in order
};

class DamagedNumbers : public Learned, public ::testing::WithParamInterface<DamagedNumbersCase> {};

// One damaged entry does not take the others with it; the damaged text is kept
// under a backup key before anything writes, and the next learning keeps the
// readable entries.
TEST_P(DamagedNumbers, KeepTheReadableEntriesAndTheDamagedText) {
    const DamagedNumbersCase& c = GetParam();
    put(c.stored);
    // Has to exist before the load, or the message would go to the previous sink and be missed.
    DebugLines log;
    std::optional<StoreDamage> damage;
    const LearnedVendorNumbers loaded = loadLearnedVendorNumbers(m_store, &damage);
    QStringList numbers;
    for (const LearnedVendorNumbers::Entry& entry : loaded.entries())
        numbers.append(entry.number);
    EXPECT_EQ(numbers, c.readable);
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->key, QString::fromLatin1(learnedVendorNumbersKey));
    EXPECT_EQ(damage->backupKey, QStringLiteral("learned_vendor_numbers_damaged"));
    // True only for the load that makes the copy; the second load below gives false, so a caller
    // can tell the user just once.
    EXPECT_TRUE(damage->newlyKept);
    // The copy holds the complete damaged text, including entries that could be read.
    EXPECT_EQ(SettingsStore(iniPath()).readString(damage->backupKey), c.stored);
    // One message for the whole value, however many entries are damaged.
    EXPECT_EQ(log.startingWith(QStringLiteral("登録番号の一部が壊れています。")).size(), 1);
    // Loading writes only the backup; the damaged value stays until a change.
    EXPECT_EQ(stored(), c.stored);

    // Loading again: the same copy, nothing new to tell.
    std::optional<StoreDamage> again;
    loadLearnedVendorNumbers(m_store, &again);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->newlyKept);

    // The first change after the damage: the number is picked out of its surrounding text, and the
    // list written back replaces the damaged value.
    EXPECT_TRUE(learnVendorNumber(m_store, "登録番号 T5555555555555", "Xserver", at(5, 9)));
    QStringList after;
    const LearnedVendorNumbers reread = loadLearnedVendorNumbers(m_store);
    for (const LearnedVendorNumbers::Entry& entry : reread.entries())
        after.append(entry.number);
    // The new number follows the readable ones. For "not json" it stands alone; where two entries
    // survived, the list now has three.
    EXPECT_EQ(after, c.readable + QStringList{"T5555555555555"});
    // Overwriting the damaged value must leave the copy alone, as it is now the only place with
    // the original text.
    EXPECT_EQ(SettingsStore(iniPath()).readString(damage->backupKey), c.stored);
}

// The first seven values are refused whole, among them a version that is absent, 2, "1" or 1.0:
// only the integer 1 counts. In the others one bad entry is dropped (no object, a repeated number,
// a malformed number, an empty or non-text vendor, an unreadable time) and its neighbours are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Learned, DamagedNumbers,
    ::testing::Values(
        DamagedNumbersCase{"not json", {}}, DamagedNumbersCase{"[]", {}},
        DamagedNumbersCase{"{\"numbers\":[" + goodEntry + "]}", {}},
        DamagedNumbersCase{"{\"version\":2,\"numbers\":[" + goodEntry + "]}", {}},
        DamagedNumbersCase{"{\"version\":\"1\",\"numbers\":[" + goodEntry + "]}", {}},
        DamagedNumbersCase{"{\"version\":1.0,\"numbers\":[" + goodEntry + "]}", {}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":{}}", {}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[" + goodEntry + ",42," + otherEntry + "]}",
                           {"T1234567890123", "T7120001168421"}},
        // the first of a number stored twice is kept
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[" + goodEntry + "," + otherEntry +
                               ",{\"number\":\"T1234567890123\",\"vendor\":\"Z\","
                               "\"learnedAt\":\"2024-05-03\"}]}",
                           {"T1234567890123", "T7120001168421"}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[{\"number\":\"T123\",\"vendor\":\"A\","
                           "\"learnedAt\":\"2024-05-01\"}," +
                               otherEntry + "]}",
                           {"T7120001168421"}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[{\"number\":\"T1234567890123\","
                           "\"vendor\":\"\",\"learnedAt\":\"2024-05-01\"}," +
                               otherEntry + "]}",
                           {"T7120001168421"}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[" + otherEntry +
                               ",{\"number\":\"T1234567890123\",\"vendor\":\"A\","
                               "\"learnedAt\":\"yesterday\"}]}",
                           {"T7120001168421"}},
        DamagedNumbersCase{"{\"version\":1,\"numbers\":[{\"number\":\"T1234567890123\","
                           "\"vendor\":7,\"learnedAt\":\"2024-05-01\"}," +
                               otherEntry + "]}",
                           {"T7120001168421"}}));

TEST_F(Learned, AnEmptyStoredValueIsNoDamage) {
    put("");
    std::optional<StoreDamage> damage;
    EXPECT_TRUE(loadLearnedVendorNumbers(m_store, &damage).isEmpty());
    EXPECT_FALSE(damage);
    // No damage also means no copy, so the backup key must not appear.
    EXPECT_FALSE(SettingsStore(iniPath()).readString("learned_vendor_numbers_damaged"));
}

TEST_F(Learned, ForgettingReadsTheStoredListNotAnOldCopy) {
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "Xserver", at(1, 9)));
    // A copy taken before the other change, as a window showing the list would hold it.
    const LearnedVendorNumbers shown = loadLearnedVendorNumbers(m_store);
    // another process learns a number meanwhile
    SettingsStore other(iniPath());
    // A second store on the same file plays the part of the other process.
    ASSERT_TRUE(learnVendorNumber(other, "T1234567890123", "A", at(1, 10)));
    bool known = false;
    // The result holds T1234567890123, which the old copy never had. Had the removal started from
    // that copy, the other process's number would be lost on writing.
    const LearnedVendorNumbers left = forgetLearnedVendorNumber(m_store, "T7120001168421", &known);
    EXPECT_TRUE(known);
    ASSERT_EQ(left.entries().size(), 1);
    EXPECT_EQ(left.entries()[0].number, "T1234567890123");
    EXPECT_EQ(loadLearnedVendorNumbers(m_store).entries(), left.entries());
    // The earlier copy is a separate value and keeps its one entry.
    EXPECT_EQ(shown.entries().size(), 1);

    const std::optional<QString> before = stored();
    // The flag is still true from the call above, so the false below must have been set by this
    // one. An unknown number also leaves the stored text as it was.
    forgetLearnedVendorNumber(m_store, "T9999999999999", &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(stored(), before);
}

TEST_F(Learned, AFilingTeachesOnlyATextWithExactlyOneNumber) {
    struct Case {
        QString text;
        bool learns;
    };
    // With two different numbers it is unclear which belongs to the vendor, so nothing is learned;
    // the same number twice is no conflict. Hyphens do not matter: 1-2345-6789-0123 has 1 + 4 + 4
    // + 4 = 13 digits.
    const QList<Case> cases = {
        {"適格請求書 登録番号:T7120001168421 合計 1,100", true},
        {"T7120001168421 と T7120001168421 (same number twice)", true},
        {"T1-2345-6789-0123", true},
        {"販売: T7120001168421 運営: T1234567890123", false},
        {"登録番号なし", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new folder for each case, or a number learned by an earlier one would still be counted
        // here.
        QTemporaryDir dir;
        SettingsStore store(dir.path() + "/s.ini");
        EXPECT_EQ(learnVendorNumber(store, c.text, "V", at(1, 9)), c.learns);
        EXPECT_EQ(loadLearnedVendorNumbers(store).entries().size(), c.learns ? 1 : 0);
    }
    EXPECT_FALSE(learnVendorNumber(m_store, "T7120001168421", "", at(1, 9)));
    // A refused filing does not even write an empty list.
    EXPECT_FALSE(stored());
}

TEST_F(Learned, LaterFilingsReplaceTheVendor) {
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "Xserver", at(1, 9)));
    ASSERT_TRUE(learnVendorNumber(m_store, "T1234567890123", "A", at(1, 10)));
    // Each call works on what the calls before it stored, so the third replaces the first vendor
    // and the entry keeps its place ahead of the second.
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "エックスサーバー", at(2, 9)));
    const LearnedVendorNumbers numbers = loadLearnedVendorNumbers(m_store);
    ASSERT_EQ(numbers.entries().size(), 2);
    EXPECT_EQ(numbers.entries()[0].number, "T7120001168421");
    EXPECT_EQ(numbers.entries()[0].vendor, "エックスサーバー");
}

TEST_F(Learned, DetectionDataJoinsNumbersFavoritesAndHistory) {
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "Xserver", at(1, 9)));
    // One favorite is listed twice on purpose; the joined list must name it once.
    FavoriteVendorsStorage(m_store).saveFavorites({"喫茶山田", "さくら商店", "喫茶山田"});
    VendorUsageHistory history;
    history.add("さくら商店", at(1, 9));
    history.add("さくら商店", at(2, 9));
    history.add("中野青果", at(2, 9));
    saveVendorHistory(m_store, history);

    const LearnedVendors learned = loadLearnedVendors(m_store);
    EXPECT_EQ(learned.vendorByNumber, (QHash<QString, QString>{{"T7120001168421", "Xserver"}}));
    // Favorites come first in their own order, then the history names that are not among them: two
    // distinct favorites plus one more name make three.
    ASSERT_EQ(learned.names.size(), 3);
    EXPECT_EQ(learned.names[0].name, "喫茶山田");
    // A favorite without any history is still offered, with zero uses.
    EXPECT_EQ(learned.names[0].uses, 0);
    EXPECT_EQ(learned.names[1].name, "さくら商店");
    // This name is both favorite and in the history, so it appears once, at the favorite's place,
    // with the two uses from the history.
    EXPECT_EQ(learned.names[1].uses, 2);
    EXPECT_EQ(learned.names[2].name, "中野青果");
    EXPECT_EQ(learned.names[2].uses, 1);
}

TEST_F(Learned, AFailedWriteIsLoggedAndTheFilingGoesOn) {
    EXPECT_TRUE(
        qm::testing::writeFile(m_dir.path() + QStringLiteral("/blocker"), "a file, not a folder"));
    // The path treats a regular file as a folder, so the settings file cannot be created. Unlike
    // missing permissions, this also fails for a privileged user.
    SettingsStore blocked(m_dir.path() + QStringLiteral("/blocker/settings.ini"));
    DebugLines log;
    // The failure comes back as false and not as an exception, so the code that files a document
    // can carry on.
    EXPECT_FALSE(learnVendorNumber(blocked, "T7120001168421", "Xserver", at(1, 9)));
    EXPECT_EQ(log.startingWith(QStringLiteral("登録番号の保存に失敗: ")).size(), 1);
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is drawn here, so the application object without a GUI is enough. It has to live
    // until the tests have run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
