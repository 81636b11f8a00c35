// What a vendor's filings teach about which date and amount to propose: the
// words before the chosen values, their stored form, and the next reading.
// Real INI files in temporary folders.

#include "core/document/document_text.h"
#include "core/extraction/vendor_habits.h"
#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_habits.h"
#include "core/vendors/vendor_learning.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// A parking receipt whose entry date and whose fee before the discount the
// reading proposes first; this user files the exit date and the paid amount.
const QString parking = QStringLiteral("タイムズ五井駅前\n"
                                       "入庫 2023/09/06 8:55\n"
                                       "出庫 2023/09/07 15:56\n"
                                       "駐車料金 ¥1,500\n"
                                       "サービス券 ¥300\n"
                                       "精算額 ¥1,200\n");

// Pins how the words before a value become the stored key: what stands up to the last digit goes,
// and of the rest only letters stay, at most the last twelve. In the hotel line the 日 behind the
// final 2 goes as well, giving an empty key, whereas the 泊 after "1" stays. The kanji 十二 count as
// letters, not as a number, so they survive in the long label. An empty line gives an empty key.
TEST(VendorHabit, KeepsTheLettersAfterTheLastNumberOfTheLine) {
    const QList<std::pair<QString, QString>> cases = {
        {"出庫         ", "出庫"},
        {"お支払金額 (税込): ", "お支払金額税込"},
        {"ご宿泊期間 2025年8月2日 〜 ", ""},
        {"宿泊料 1泊   ", "泊"},
        {"Amount paid   $", "Amountpaid"},
        {"とても長いラベルのついた行の最後の十二文字", "ついた行の最後の十二文字"},
        {"", ""},
    };
    for (const auto& [before, words] : cases)
        EXPECT_EQ(habitWords(before), words) << before.toStdString();
}

class VendorHabits : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }
    // Loads what was learned from the store again at each call, so a habit taught between two
    // readings takes effect in the second with nothing to rebuild.
    DocumentReadResult read(const QString& text) {
        DocumentReadResult result;
        extractFields(text, loadLearnedVendors(m_store), result);
        return result;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir because iniPath() reads the folder's path while this member is being
    // built; swapping the two would use m_dir before its construction.
    SettingsStore m_store{iniPath()};
};

TEST_F(VendorHabits, AFilingWithOtherValuesTeachesTheNextReading) {
    const DocumentReadResult first = read(parking);
    ASSERT_EQ(first.vendor, QStringLiteral("タイムズ"));
    // Makes sure the amount filed below differs from the first proposal. If they were equal, the
    // filing would hold nothing to learn and the rest of the test would lose its ground.
    ASSERT_NE(first.amounts.value(0), QStringLiteral("1200"));

    // Values are passed in their plain form, as the reading gives them: "¥1,200" in the text is
    // 1200 here.
    EXPECT_TRUE(learnVendorHabitFromFiling(m_store, parking, QStringLiteral("20230907"),
                                           QStringLiteral("1200"), QStringLiteral("タイムズ")));
    const QList<LearnedVendorHabit> stored = loadVendorHabits(m_store);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].habit.amountWords, QStringLiteral("精算額"));

    // the vendor's next receipt, with other numbers
    const QString next = QString(parking)
                             .replace("2023/09/07", "2023/10/02")
                             .replace("2023/09/06", "2023/10/01")
                             .replace("¥1,200", "¥2,100");
    const DocumentReadResult again = read(next);
    EXPECT_EQ(again.amounts.value(0), QStringLiteral("2100"));
    // The amount alone would not prove the habit at work, since 2100 is now also the largest sum
    // in the text; the recorded source shows where the choice came from.
    EXPECT_EQ(again.amountSources.value(0), QStringLiteral("learned-habit"));
    // nothing taught for another vendor's documents
    const DocumentReadResult other = read(QString(next).replace("タイムズ", "三井のリパーク"));
    // Only the vendor's name differs from the text read before, so a habit applied without looking
    // at the vendor would show up here.
    EXPECT_NE(other.amountSources.value(0), QStringLiteral("learned-habit"));
}

TEST_F(VendorHabits, ProposedValuesTeachNothingAndLaterFilingsKeepWhatTheyDoNotTeach) {
    const DocumentReadResult first = read(parking);
    // Filing exactly what was proposed first returns false and leaves the store empty.
    EXPECT_FALSE(learnVendorHabitFromFiling(m_store, parking, first.dates.value(0),
                                            first.amounts.value(0), QStringLiteral("タイムズ")));
    EXPECT_TRUE(loadVendorHabits(m_store).isEmpty());

    // An empty string means "nothing learned for this field". The two calls fill date and amount
    // one after the other, and the second must not blank the first. The third repeats a known
    // word, changes nothing and so returns false.
    EXPECT_TRUE(learnVendorHabit(m_store, QStringLiteral("タイムズ"), {"出庫", ""}));
    EXPECT_TRUE(learnVendorHabit(m_store, QStringLiteral("タイムズ"), {"", "精算額"}));
    EXPECT_FALSE(learnVendorHabit(m_store, QStringLiteral("タイムズ"), {"出庫", ""}));
    EXPECT_TRUE(learnVendorHabit(m_store, QStringLiteral("A"), {"", "合計"}));
    ASSERT_EQ(loadVendorHabits(m_store),
              (QList<LearnedVendorHabit>{{"タイムズ", {"出庫", "精算額"}}, {"A", {"", "合計"}}}));

    // Forgetting one vendor returns the habits that remain; an empty vendor name, as in the next
    // call, forgets them all.
    EXPECT_EQ(forgetVendorHabit(m_store, QStringLiteral("タイムズ")),
              (QList<LearnedVendorHabit>{{"A", {"", "合計"}}}));
    EXPECT_TRUE(forgetVendorHabit(m_store, QString()).isEmpty());
    // A second store on the same file shows that the removal was written out, not just made in
    // m_store.
    SettingsStore reopened(iniPath());
    EXPECT_TRUE(loadVendorHabits(reopened).isEmpty());
}

TEST(VendorHabitsStoredForm, IsVersionedAndReadLeniently) {
    const QList<LearnedVendorHabit> habits = {{"タイムズ", {"出庫", "精算額"}}};
    const QString json = vendorHabitsJson(habits);
    // Compared as text, so renaming a key or changing the order breaks the test: files already
    // written depend on these names and on the version number.
    EXPECT_EQ(json, QStringLiteral("{\"version\":1,\"vendors\":[{\"vendor\":\"タイムズ\","
                                   "\"date\":\"出庫\",\"amount\":\"精算額\"}]}"));
    EXPECT_EQ(readableVendorHabits(json), habits);
    // Each number is how many habits survive the reading. The version 2 entry has the same shape
    // as the one accepted in the last case, so its 0 is due to the version alone.
    const QList<std::pair<QString, int>> cases = {
        {"not json", 0},
        {"[]", 0},
        {"{\"version\":2,\"vendors\":[{\"vendor\":\"A\",\"date\":\"x\"}]}", 0},
        {"{\"version\":1,\"vendors\":{}}", 0},
        // the readable entries stay: no vendor, nothing learned, a number,
        // a second entry of one vendor are skipped
        {"{\"version\":1,\"vendors\":[{\"date\":\"x\"},{\"vendor\":\"B\"},"
         "{\"vendor\":\"C\",\"date\":1},{\"vendor\":\"A\",\"date\":\"x\"},"
         "{\"vendor\":\"A\",\"amount\":\"y\"},7]}",
         1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(readableVendorHabits(text).size(), count) << text.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    // Created before the tests start and alive until RUN_ALL_TESTS returns, so the Qt classes they
    // use have an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
