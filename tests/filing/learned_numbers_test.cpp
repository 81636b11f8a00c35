// The registration numbers learned from filings: their stored form, damaged
// values, and what a filing teaches. Real INI files in temporary folders.

#include "core/base/errors.h"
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

QDateTime at(int day, int hour) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0, 0, 5));
}

class Learned : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }
    std::optional<QString> stored() const {
        return SettingsStore(iniPath()).readString(QString::fromLatin1(learnedVendorNumbersKey));
    }
    void put(const QString& value) {
        m_store.writeString(QString::fromLatin1(learnedVendorNumbersKey), value);
    }

    QTemporaryDir m_dir;
    SettingsStore m_store{iniPath()};
};

TEST(LearnedVendorNumbers, StoredFormIsVersionedCompactAndKeepsJapanese) {
    LearnedVendorNumbers numbers;
    EXPECT_TRUE(numbers.learn("T7120001168421", "エックスサーバー", at(1, 9)));
    EXPECT_TRUE(numbers.learn("T1234567890123", "さくら商店", at(2, 10)));
    EXPECT_EQ(numbers.toStoredJson(),
              "{\"version\":1,\"numbers\":["
              "{\"number\":\"T7120001168421\",\"vendor\":\"エックスサーバー\","
              "\"learnedAt\":\"2024-05-01T09:00:00.005\"},"
              "{\"number\":\"T1234567890123\",\"vendor\":\"さくら商店\","
              "\"learnedAt\":\"2024-05-02T10:00:00.005\"}]}");
    EXPECT_EQ(LearnedVendorNumbers::fromStoredJson(numbers.toStoredJson()).entries(),
              numbers.entries());
    EXPECT_EQ(LearnedVendorNumbers().toStoredJson(), "{\"version\":1,\"numbers\":[]}");
}

TEST(LearnedVendorNumbers, LatestFilingWinsAndKeepsThePlace) {
    LearnedVendorNumbers numbers;
    numbers.learn("T7120001168421", "Xserver", at(1, 9));
    numbers.learn("T1234567890123", "A", at(1, 10));
    EXPECT_TRUE(numbers.learn("T7120001168421", "エックスサーバー", at(3, 9)));
    ASSERT_EQ(numbers.entries().size(), 2);
    EXPECT_EQ(numbers.entries()[0].vendor, "エックスサーバー");
    EXPECT_EQ(numbers.entries()[0].learnedAt, at(3, 9));
    // nothing to learn from an empty vendor or a malformed number
    EXPECT_FALSE(numbers.learn("T7120001168421", "", at(4, 9)));
    EXPECT_FALSE(numbers.learn("7120001168421", "X", at(4, 9)));
    EXPECT_FALSE(numbers.learn("T712000116842", "X", at(4, 9)));
    EXPECT_TRUE(numbers.forget("T1234567890123"));
    EXPECT_FALSE(numbers.forget("T1234567890123"));
    EXPECT_EQ(numbers.vendorByNumber(),
              (QHash<QString, QString>{{"T7120001168421", "エックスサーバー"}}));
}

TEST_F(Learned, AbsentKeyReadsAsEmptyAndWritesNothing) {
    EXPECT_TRUE(loadLearnedVendorNumbers(m_store).isEmpty());
    EXPECT_FALSE(stored());
}

// Loaded all or nothing: one bad member empties the whole list, the failure
// goes to the debug log, and the stored text waits for the next filing.
TEST_F(Learned, DamagedValuesReadAsEmptyAndAreReplacedByTheNextLearning) {
    const QString good = "{\"number\":\"T1234567890123\",\"vendor\":\"A\","
                         "\"learnedAt\":\"2024-05-01T09:00:00.000\"}";
    const QStringList damaged = {
        "",
        "not json",
        "[]",
        "{\"numbers\":[" + good + "]}",
        "{\"version\":2,\"numbers\":[" + good + "]}",
        "{\"version\":\"1\",\"numbers\":[" + good + "]}",
        "{\"version\":1.0,\"numbers\":[" + good + "]}",
        "{\"version\":1,\"numbers\":{}}",
        "{\"version\":1,\"numbers\":[" + good + ",42]}",
        "{\"version\":1,\"numbers\":[" + good + "," + good + "]}",
        "{\"version\":1,\"numbers\":[{\"number\":\"T123\",\"vendor\":\"A\","
        "\"learnedAt\":\"2024-05-01\"}]}",
        "{\"version\":1,\"numbers\":[{\"number\":\"T1234567890123\",\"vendor\":\"\","
        "\"learnedAt\":\"2024-05-01\"}]}",
        "{\"version\":1,\"numbers\":[{\"number\":\"T1234567890123\",\"vendor\":\"A\","
        "\"learnedAt\":\"yesterday\"}]}",
        "{\"version\":1,\"numbers\":[{\"number\":\"T1234567890123\",\"vendor\":7,"
        "\"learnedAt\":\"2024-05-01\"}]}",
    };
    for (const QString& value : damaged) {
        SCOPED_TRACE(value.toStdString());
        put(value);
        DebugLines log;
        EXPECT_TRUE(loadLearnedVendorNumbers(m_store).isEmpty());
        EXPECT_EQ(log.startingWith(QStringLiteral("登録番号の読み込みに失敗: ")).size(), 1);
        EXPECT_EQ(stored(), value);
    }
    EXPECT_TRUE(learnVendorNumber(m_store, "登録番号 T7120001168421", "Xserver", at(5, 9)));
    const LearnedVendorNumbers reread = loadLearnedVendorNumbers(m_store);
    ASSERT_EQ(reread.entries().size(), 1);
    EXPECT_EQ(reread.entries()[0].number, "T7120001168421");
    // the good member of a damaged list is not kept: nothing was loaded
    EXPECT_FALSE(reread.vendorByNumber().contains("T1234567890123"));
}

TEST_F(Learned, AFilingTeachesOnlyATextWithExactlyOneNumber) {
    struct Case {
        QString text;
        bool learns;
    };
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
        QTemporaryDir dir;
        SettingsStore store(dir.path() + "/s.ini");
        EXPECT_EQ(learnVendorNumber(store, c.text, "V", at(1, 9)), c.learns);
        EXPECT_EQ(loadLearnedVendorNumbers(store).entries().size(), c.learns ? 1 : 0);
    }
    EXPECT_FALSE(learnVendorNumber(m_store, "T7120001168421", "", at(1, 9)));
    EXPECT_FALSE(stored());
}

TEST_F(Learned, LaterFilingsReplaceTheVendor) {
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "Xserver", at(1, 9)));
    ASSERT_TRUE(learnVendorNumber(m_store, "T1234567890123", "A", at(1, 10)));
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "エックスサーバー", at(2, 9)));
    const LearnedVendorNumbers numbers = loadLearnedVendorNumbers(m_store);
    ASSERT_EQ(numbers.entries().size(), 2);
    EXPECT_EQ(numbers.entries()[0].number, "T7120001168421");
    EXPECT_EQ(numbers.entries()[0].vendor, "エックスサーバー");
}

TEST_F(Learned, DetectionDataJoinsNumbersFavoritesAndHistory) {
    ASSERT_TRUE(learnVendorNumber(m_store, "T7120001168421", "Xserver", at(1, 9)));
    FavoriteVendorsStorage(m_store).saveFavorites({"喫茶山田", "さくら商店", "喫茶山田"});
    VendorUsageHistory history;
    history.add("さくら商店", at(1, 9));
    history.add("さくら商店", at(2, 9));
    history.add("中野青果", at(2, 9));
    saveVendorHistory(m_store, history);

    const LearnedVendors learned = loadLearnedVendors(m_store);
    EXPECT_EQ(learned.vendorByNumber, (QHash<QString, QString>{{"T7120001168421", "Xserver"}}));
    ASSERT_EQ(learned.names.size(), 3);
    EXPECT_EQ(learned.names[0].name, "喫茶山田");
    EXPECT_EQ(learned.names[0].uses, 0);
    EXPECT_EQ(learned.names[1].name, "さくら商店");
    EXPECT_EQ(learned.names[1].uses, 2);
    EXPECT_EQ(learned.names[2].name, "中野青果");
    EXPECT_EQ(learned.names[2].uses, 1);
}

TEST_F(Learned, AFailedWriteIsLoggedAndTheFilingGoesOn) {
    EXPECT_TRUE(
        qm::testing::writeFile(m_dir.path() + QStringLiteral("/blocker"), "a file, not a folder"));
    SettingsStore blocked(m_dir.path() + QStringLiteral("/blocker/settings.ini"));
    DebugLines log;
    EXPECT_FALSE(learnVendorNumber(blocked, "T7120001168421", "Xserver", at(1, 9)));
    EXPECT_EQ(log.startingWith(QStringLiteral("登録番号の保存に失敗: ")).size(), 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
