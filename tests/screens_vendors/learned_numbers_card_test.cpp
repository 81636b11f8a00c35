// The learned registration numbers on the settings screen: shown from the
// real settings store, deleted one by one or all at once, a damaged stored
// value shown as empty and replaced only by a change.

#include "screen_fakes.h"

#include "core/vendors/learned_vendor_numbers.h"
#include "ui/vendors/learned_numbers_card.h"
#include "ui/vendors/settings_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThreadPool>
#include <QtTest>

using namespace qm;
using namespace qm::testing;

// Compares the rows of the registration number card with the settings value behind them.
// storeNumbers fills the store before openCard loads the screen; after a click the tests read the
// store again, either parsed or through rawStored as exact text. The raw text is what shows
// whether the card wrote anything on its own and what a cleared list looks like in the store. As
// the screen works on raw pointers into world, cleanup removes the pages before the store.
class LearnedNumbersCardTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenWorld> world;
    RecordingNavigator navigator;

    void storeNumbers(const QList<QPair<QString, QString>>& numbers) {
        LearnedVendorNumbers learned;
        // Every number gets the same fixed time, so the time cannot decide the order of the rows.
        for (const auto& [number, vendor] : numbers)
            learned.learn(number, vendor, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        saveLearnedVendorNumbers(*world->store, learned);
    }
    // Returns the text unparsed, with an empty optional when the key has no value. That keeps a
    // store that was never written apart from one holding an empty list.
    std::optional<QString> rawStored() {
        return world->store->readString(QString::fromLatin1(learnedVendorNumbersKey));
    }
    LearnedNumbersCard* openCard() {
        SettingsScreen::open(navigator, world->services());
        auto* screen = qobject_cast<SettingsScreen*>(navigator.pages.last());
        screen->resize(800, 900);
        screen->show();
        auto* card = screen->findChild<LearnedNumbersCard*>();
        // On failure these macros leave their function with a bare return, which a function
        // returning a pointer does not allow. The lambda gives them a void function; a failed
        // check is recorded and ends only the lambda.
        [&] {
            QVERIFY(card);
            QTRY_VERIFY(!screen->isLoadingFavorites());
            QTRY_VERIFY(!card->isLoading());
        }();
        // Handles events still queued when loading ends, such as layout requests, before a test
        // looks at the rows.
        QCoreApplication::processEvents();
        return card;
    }
    static QStringList shownRows(const QWidget* card) {
        QStringList rows;
        for (const QWidget* row : card->findChildren<QWidget*>(QStringLiteral("learnedNumberRow")))
            if (row->isVisibleTo(card))
                rows.append(
                    row->findChild<QLabel*>(QStringLiteral("registrationNumberLabel"))->text() +
                    u' ' + row->findChild<QLabel*>(QStringLiteral("learnedVendorLabel"))->text());
        return rows;
    }
    // Matches the registrationNumber property of the rows, since findVendorWidget compares only
    // vendorName. Hidden rows are skipped, and a number without a visible row gives null.
    static QAbstractButton* forgetButton(const QWidget* card, const QString& number) {
        for (const QWidget* row : card->findChildren<QWidget*>(QStringLiteral("learnedNumberRow")))
            if (row->isVisibleTo(card) && row->property("registrationNumber") == number)
                return row->findChild<QAbstractButton*>(QStringLiteral("forgetNumberButton"));
        return nullptr;
    }
    static bool emptyLineShown(const QWidget* card) {
        return card->findChild<QLabel*>(QStringLiteral("emptyLearnedNumbersLine"))
            ->isVisibleTo(card);
    }

private slots:
    void init() { world = std::make_unique<ScreenWorld>(); }
    void cleanup() {
        // Pages, then pool work, then the store: each step removes something that may still use
        // what the next one destroys.
        qDeleteAll(navigator.pages);
        navigator.pages.clear();
        QThreadPool::globalInstance()->waitForDone();
        world.reset();
    }

    void showsTheStoredNumbersInOrder() {
        storeNumbers({{"T7120001168421", "エックスサーバー"}, {"T1234567890123", "さくら印刷"}});
        LearnedNumbersCard* card = openCard();
        // The rows follow the stored order and are not sorted by number: T7120001168421 stays
        // ahead of T1234567890123.
        QCOMPARE(shownRows(card),
                 QStringList({"T7120001168421 エックスサーバー", "T1234567890123 さくら印刷"}));
        QVERIFY(!emptyLineShown(card));
        QCOMPARE(forgetButton(card, "T1234567890123")->toolTip(), QStringLiteral("削除"));
    }

    void deletesOneNumberAndWritesTheRest() {
        storeNumbers({{"T7120001168421", "エックスサーバー"}, {"T1234567890123", "さくら印刷"}});
        LearnedNumbersCard* card = openCard();
        forgetButton(card, "T7120001168421")->click();
        QCOMPARE(shownRows(card), QStringList({"T1234567890123 さくら印刷"}));
        // Loaded again from the store, so the check proves that the deletion was saved and did not
        // only change the rows.
        const LearnedVendorNumbers stored = loadLearnedVendorNumbers(*world->store);
        QCOMPARE(stored.entries().size(), 1);
        QCOMPARE(stored.entries().first().number, QStringLiteral("T1234567890123"));
    }

    void clearsAllAndShowsTheEmptyLine() {
        storeNumbers({{"T7120001168421", "エックスサーバー"}, {"T1234567890123", "さくら印刷"}});
        LearnedNumbersCard* card = openCard();
        auto* clearAll =
            card->findChild<QAbstractButton*>(QStringLiteral("forgetAllNumbersButton"));
        QCOMPARE(clearAll->text(), QStringLiteral("すべて消去"));
        clearAll->click();
        QVERIFY(shownRows(card).isEmpty());
        QVERIFY(emptyLineShown(card));
        // The pointer was looked up before the click, so the button has to survive the clearing
        // and be disabled in place.
        QVERIFY(!clearAll->isEnabled());
        QVERIFY(loadLearnedVendorNumbers(*world->store).isEmpty());
        // Clearing writes an empty list with its version instead of removing the key, unlike a
        // store where nothing was ever learned.
        QCOMPARE(rawStored(), QStringLiteral("{\"version\":1,\"numbers\":[]}"));
    }

    void nothingStoredShowsTheEmptyLine() {
        LearnedNumbersCard* card = openCard();
        QVERIFY(emptyLineShown(card));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("emptyLearnedNumbersLine"))->text(),
                 QStringLiteral("覚えた登録番号はまだありません"));
        QVERIFY(!card->findChild<QAbstractButton*>(QStringLiteral("forgetAllNumbersButton"))
                     ->isEnabled());
        // Opening the screen may only read: the key must still be absent afterwards.
        QVERIFY(!rawStored());
    }

    void aDamagedValueShowsAsEmptyAndStaysUntilAChange() {
        // This is valid JSON, but it has version 9 and no numbers list, whereas a saved value has
        // version 1 and a list. It is written before the screen opens so that the card's first
        // read meets it.
        world->store->writeString(QString::fromLatin1(learnedVendorNumbersKey),
                                  QStringLiteral("{\"version\":9}"));
        LearnedNumbersCard* card = openCard();
        QVERIFY(emptyLineShown(card));
        QCOMPARE(rawStored(), QStringLiteral("{\"version\":9}"));
    }
};

QTEST_MAIN(LearnedNumbersCardTest)
#include "learned_numbers_card_test.moc"
