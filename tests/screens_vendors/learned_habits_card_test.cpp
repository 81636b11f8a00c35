// Each vendor's learned date and amount words on the settings screen: shown
// from the real settings store, forgotten one vendor at a time (keeping what
// another process learned meanwhile) or all at once.

#include "screen_fakes.h"

#include "core/vendors/learned_vendor_habits.h"
#include "ui/vendors/learned_habits_card.h"
#include "ui/vendors/settings_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThreadPool>
#include <QtTest>

using namespace qm;
using namespace qm::testing;

// Opens a real settings screen over a temporary INI store, finds the card inside it, and checks
// both the rows it shows and what the store holds after a click. Habits are seeded through learn
// before openCard, because the card reads the store while the screen loads. The row helpers look
// widgets up by object name and skip hidden ones, while storedVendors reads the store without
// going through the card. Each test gets its own store from init, and cleanup empties the shared
// navigator again.
class LearnedHabitsCardTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenWorld> world;
    RecordingNavigator navigator;

    void learn(SettingsStore& store, const QString& vendor, const QString& dateWords,
               const QString& amountWords) {
        learnVendorHabit(store, vendor, VendorHabit{dateWords, amountWords});
    }
    QStringList storedVendors() {
        QStringList vendors;
        for (const LearnedVendorHabit& entry : loadVendorHabits(*world->store))
            vendors.append(entry.vendor);
        return vendors;
    }
    // The card on a newly opened settings screen once it has read the store;
    // null when it is missing or never finishes reading.
    LearnedHabitsCard* openCard() {
        SettingsScreen::open(navigator, world->services());
        auto* screen = qobject_cast<SettingsScreen*>(navigator.pages.last());
        screen->resize(800, 1200);
        screen->show();
        auto* card = screen->findChild<LearnedHabitsCard*>();
        // Two separate loads have to end, the screen's favorites and the card's own. The null
        // check comes first so that the lambda never runs without a card. qWaitFor handles events
        // while it waits, which lets the results arrive, and a timeout ends in null, which the
        // caller's QVERIFY(card) reports.
        if (card == nullptr || !QTest::qWaitFor([screen, card] {
                return !screen->isLoadingFavorites() && !card->isLoading();
            }))
            return nullptr;
        return card;
    }
    static QStringList shownRows(const QWidget* card) {
        QStringList rows;
        for (const QWidget* row : card->findChildren<QWidget*>(QStringLiteral("learnedHabitRow")))
            if (row->isVisibleTo(card))
                rows.append(
                    row->findChild<QLabel*>(QStringLiteral("learnedHabitVendorLabel"))->text() +
                    u' ' +
                    row->findChild<QLabel*>(QStringLiteral("learnedHabitWordsLabel"))->text());
        return rows;
    }
    static QAbstractButton* forgetButton(const QWidget* card, const QString& vendor) {
        // Each row has a forget button with the same object name, so the row is found by vendor
        // first. A vendor without a visible row gives null.
        const QWidget* row = findVendorWidget(card, QStringLiteral("learnedHabitRow"), vendor);
        return row ? row->findChild<QAbstractButton*>(QStringLiteral("forgetHabitButton"))
                   : nullptr;
    }
    static QAbstractButton* clearAllButton(const QWidget* card) {
        return card->findChild<QAbstractButton*>(QStringLiteral("forgetAllHabitsButton"));
    }
    static bool emptyLineShown(const QWidget* card) {
        return card->findChild<QLabel*>(QStringLiteral("emptyLearnedHabitsLine"))
            ->isVisibleTo(card);
    }

private slots:
    void init() { world = std::make_unique<ScreenWorld>(); }
    void cleanup() {
        // The pages go first because their services are raw pointers into world. Pool work still
        // running is then waited out, and only after that is the store destroyed. Clearing the
        // list keeps deleted pages from being deleted again after the next test.
        qDeleteAll(navigator.pages);
        navigator.pages.clear();
        QThreadPool::globalInstance()->waitForDone();
        world.reset();
    }

    void showsEachVendorsWordsWithoutTheEmptyPart() {
        learn(*world->store, "エックスサーバー", "出庫", "お支払金額");
        learn(*world->store, "さくら印刷", "", "合計金額");
        learn(*world->store, "山田商店", "利用日", "");
        LearnedHabitsCard* card = openCard();
        QVERIFY(card);
        QCOMPARE(shownRows(card),
                 QStringList({"エックスサーバー 日付: 「出庫」 金額: 「お支払金額」",
                              "さくら印刷 金額: 「合計金額」", "山田商店 日付: 「利用日」"}));
        QVERIFY(!emptyLineShown(card));
        QVERIFY(clearAllButton(card)->isEnabled());
        QCOMPARE(forgetButton(card, "さくら印刷")->toolTip(), QStringLiteral("削除"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("learnedHabitsExplanation"))->text(),
                 QStringLiteral("書類を保存したときに選び直した日付・金額の前にある文字です。"
                                "同じ取引先の次の書類では、この文字のあとの日付・金額を最初に"
                                "提案します。"));
        QStringList screenTexts;
        // Searches the whole window, so the heading may be a label outside the card.
        for (const QLabel* label : card->window()->findChildren<QLabel*>())
            screenTexts.append(label->text());
        QVERIFY(screenTexts.contains(QStringLiteral("📌 取引先ごとに覚えた読み取り")));
    }

    void forgettingOneVendorKeepsTheOthersAndThoseLearnedMeanwhile() {
        learn(*world->store, "エックスサーバー", "出庫", "お支払金額");
        learn(*world->store, "さくら印刷", "", "合計金額");
        LearnedHabitsCard* card = openCard();
        QVERIFY(card);
        // Another process files a document of a third vendor after the card
        // has read the store.
        SettingsStore otherProcess(world->dir.filePath(QStringLiteral("settings.ini")));
        // Written through a second store object on the same INI file. If forgetting a vendor wrote
        // back the list the card had read, minus one name, this entry would be lost.
        learn(otherProcess, "山田商店", "利用日", "");

        // No wait follows the click, so both the store and the rows have to be up to date when
        // click() returns.
        forgetButton(card, "エックスサーバー")->click();
        QCOMPARE(storedVendors(), QStringList({"さくら印刷", "山田商店"}));
        QCOMPARE(shownRows(card),
                 QStringList({"さくら印刷 金額: 「合計金額」", "山田商店 日付: 「利用日」"}));
    }

    void clearingAllEmptiesTheStoreAndShowsTheEmptyLine() {
        learn(*world->store, "エックスサーバー", "出庫", "お支払金額");
        learn(*world->store, "さくら印刷", "", "合計金額");
        LearnedHabitsCard* card = openCard();
        QVERIFY(card);
        QCOMPARE(clearAllButton(card)->text(), QStringLiteral("すべて消去"));
        clearAllButton(card)->click();
        QVERIFY(storedVendors().isEmpty());
        QVERIFY(shownRows(card).isEmpty());
        QVERIFY(emptyLineShown(card));
        QVERIFY(!clearAllButton(card)->isEnabled());
    }

    void nothingLearnedShowsTheEmptyLine() {
        // Nothing is learned beforehand, so this also requires that loading finishes on a store
        // without habits.
        LearnedHabitsCard* card = openCard();
        QVERIFY(card);
        QVERIFY(shownRows(card).isEmpty());
        QVERIFY(emptyLineShown(card));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("emptyLearnedHabitsLine"))->text(),
                 QStringLiteral("覚えた読み取りはまだありません"));
        QVERIFY(!clearAllButton(card)->isEnabled());
    }
};

QTEST_MAIN(LearnedHabitsCardTest)
#include "learned_habits_card_test.moc"
