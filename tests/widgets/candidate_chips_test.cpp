// Candidate chips: the first few as chips, and all of them on request in a
// list that makes no widget per candidate, however many there are.

#include "ui/widgets/candidate_chips.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/choice_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace qm;

namespace {

constexpr int shownAtFirst = 30;

// Labels run from zero with four padded digits, so the label at index i carries number i:
// vendors(9001) ends with 取引先9000. A shorter list is a prefix of a longer one.
QStringList vendors(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("取引先%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    return names;
}

// A window with the chips above a stretch, as a form column holds them.
struct Page {
    // Declared before chips, whose initializer takes its address. The chips are its child, so it
    // deletes them and Page needs no destructor.
    QWidget window;
    CandidateChips* chips = new CandidateChips(shownAtFirst, &window);

    Page() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(chips);
        column->addStretch(1);
        window.resize(640, 720);
        window.show();
    }
    // Returns the chips in child order, which the tests read as display order through first() and
    // last(). isVisibleTo leaves out a chip that is hidden itself or sits in a hidden parent,
    // whether or not the window is on screen. The show-all chip counts too.
    QList<Chip*> shownChips() const {
        QList<Chip*> shown;
        for (auto* chip : chips->findChildren<Chip*>(Qt::FindDirectChildrenOnly)) {
            if (chip->isVisibleTo(&window)) {
                shown << chip;
            }
        }
        return shown;
    }
    // Null when no list of that name exists, so callers check for null as well as visibility.
    ChoiceList* list() const {
        return chips->findChild<ChoiceList*>(QStringLiteral("allCandidatesList"));
    }
};

} // namespace

class CandidateChipsTest final : public QObject {
    Q_OBJECT

private slots:
    void longListsShowTheFirstChipsAndAShowAllChip_data() {
        QTest::addColumn<int>("candidates");
        QTest::addColumn<int>("chipsShown");
        QTest::addColumn<QString>("lastChip");
        QTest::newRow("none") << 0 << 0 << QString();
        // Exactly at the limit: every candidate has its chip and no show-all chip is added.
        QTest::newRow("30") << 30 << 30 << QStringLiteral("取引先0029");
        // One past the limit: 30 candidate chips plus the show-all chip make 31 again, so only the
        // last label tells this from 31 candidate chips.
        QTest::newRow("31") << 31 << 31 << QStringLiteral("すべて表示 (31)");
        QTest::newRow("9001") << 9001 << 31 << QStringLiteral("すべて表示 (9001)");
    }
    void longListsShowTheFirstChipsAndAShowAllChip() {
        QFETCH(int, candidates);
        QFETCH(int, chipsShown);
        QFETCH(QString, lastChip);
        Page page;
        const QStringList names = vendors(candidates);
        // value(0) gives an empty string for the empty list, where first() would assert.
        page.chips->setCandidates(names, names.value(0));
        QCoreApplication::processEvents();
        const QList<Chip*> chips = page.shownChips();
        QCOMPARE(chips.size(), chipsShown);
        if (chipsShown > 0) {
            QCOMPARE(chips.first()->text(), QStringLiteral("取引先0000"));
            QVERIFY(chips.first()->isSelected());
            QVERIFY(!chips.at(1)->isSelected());
            QCOMPARE(chips.last()->text(), lastChip);
        }
        // Both states pass: the list was not made yet, or it exists but is hidden.
        QVERIFY(page.list() == nullptr || !page.list()->isVisibleTo(&page.window));
    }

    // 9001 candidates: showing them all makes a list whose rows are painted,
    // not built, and an entry picked from it by mouse or keyboard reports
    // its own label.
    void showingAllMakesNoWidgetPerCandidate_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("byKeyboard");
        // Rows driven by the keyboard put -1 here, which is not read; mouse rows put 0 in the key
        // column likewise.
        QTest::addColumn<int>("clickedRow"); // by mouse
        QTest::addColumn<int>("key");        // by keyboard, before Enter
        QTest::addColumn<QString>("picked");
        QTest::newRow("click a row far down")
            << QStringLiteral("取引先0000") << false << 7000 << 0 << QStringLiteral("取引先7000");
        QTest::newRow("click the last row")
            << QStringLiteral("取引先0000") << false << 9000 << 0 << QStringLiteral("取引先9000");
        QTest::newRow("click the marked row")
            << QStringLiteral("取引先4500") << false << 4500 << 0 << QStringLiteral("取引先4500");
        // Shows that the keyboard starts at the marked row: Down from 4500 gives 4501, while a
        // start at the top would give 0001.
        QTest::newRow("Down from the marked row, Enter")
            << QStringLiteral("取引先4500") << true << -1 << int(Qt::Key_Down)
            << QStringLiteral("取引先4501");
        QTest::newRow("End, Enter") << QStringLiteral("取引先0000") << true << -1
                                    << int(Qt::Key_End) << QStringLiteral("取引先9000");
    }
    void showingAllMakesNoWidgetPerCandidate() {
        QFETCH(QString, selected);
        QFETCH(bool, byKeyboard);
        QFETCH(int, clickedRow);
        QFETCH(int, key);
        QFETCH(QString, picked);
        Page page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        // A widget has focus only in the active window, so the focus checks below depend on this.
        QApplication::setActiveWindow(&page.window);
        const QStringList names = vendors(9001);
        page.chips->setCandidates(names, selected);
        QCoreApplication::processEvents();
        // Attached after setCandidates, so only signals from the steps below are counted.
        QSignalSpy chosen(page.chips, &CandidateChips::chosen);
        auto* showAll = page.chips->findChild<Chip*>(QStringLiteral("showAllChip"));
        QVERIFY(showAll != nullptr);

        QElapsedTimer timer;
        timer.start();
        if (byKeyboard) {
            showAll->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(showAll->hasFocus());
            QTest::keyClick(showAll, Qt::Key_Space);
        } else {
            QTest::mouseClick(showAll, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        // The time is only logged; no limit is checked, so a slow machine does not fail the test.
        qInfo("showing all 9001 candidates took %lld ms", timer.elapsed());

        QVERIFY(page.chips->isExpanded());
        // Showing all chose nothing.
        QCOMPARE(chosen.count(), 0);
        const qsizetype widgets = page.window.findChildren<QWidget*>().size();
        // The bound leaves room for the chips and the list's own parts, but one widget per
        // candidate would mean over 9001.
        QVERIFY2(widgets <= 200, qPrintable(QStringLiteral("%1 widgets").arg(widgets)));
        ChoiceList* list = page.list();
        QVERIFY(list != nullptr);
        QVERIFY(list->isVisible());
        QCOMPARE(list->choices(), names);
        QCOMPARE(list->marked(), selected);
        // The chips have given way to the list.
        QTRY_COMPARE(page.shownChips().size(), 0);

        if (byKeyboard) {
            // The test never sets this focus itself: expanding from the keyboard has to move it
            // from the chip to the list.
            QTRY_COMPARE(QApplication::focusWidget(), list);
            QTest::keyClick(list, Qt::Key(key));
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            const QModelIndex row = list->model()->index(clickedRow, 0);
            // A row such as 7000 starts far outside the view. It must be scrolled in before
            // visualRect, which answers in viewport coordinates, gives a point that can be
            // clicked.
            list->scrollTo(row);
            QCoreApplication::processEvents();
            const QRect rect = list->visualRect(row);
            QVERIFY(list->viewport()->rect().contains(rect.center()));
            // Item views take mouse input through their viewport, so the click goes there and not
            // to the list.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        }
        // Exactly one signal, so a pick that reports twice fails as well.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), picked);
    }

    // A new document's candidates start again with the first chips; the
    // same candidates again keep the list and only move the mark.
    void theSameListKeepsTheListAndANewOneFoldsBack() {
        Page page;
        const QStringList names = vendors(500);
        page.chips->setCandidates(names, names.first());
        QCoreApplication::processEvents();
        auto* showAll = page.chips->findChild<Chip*>(QStringLiteral("showAllChip"));
        QVERIFY(showAll != nullptr);
        QTest::mouseClick(showAll, Qt::LeftButton);
        QCoreApplication::processEvents();
        ChoiceList* list = page.list();
        QVERIFY(list != nullptr && list->isVisibleTo(&page.window));

        // Same names, other selection. No events are processed before the checks, so the mark must
        // move within the call itself, and the list pointer taken earlier must still be valid.
        page.chips->setCandidates(names, QStringLiteral("取引先0400"));
        QVERIFY(page.chips->isExpanded());
        QVERIFY(list->isVisibleTo(&page.window));
        QCOMPARE(list->marked(), QStringLiteral("取引先0400"));

        // These 40 names equal the first 40 of the old 500, so a comparison of only the leading
        // entries would miss the change.
        page.chips->setCandidates(vendors(40), QStringLiteral("取引先0001"));
        QCoreApplication::processEvents();
        QVERIFY(!page.chips->isExpanded());
        QVERIFY(!list->isVisibleTo(&page.window));
        const QList<Chip*> chips = page.shownChips();
        // 40 candidates exceed the limit of 30, so 30 chips and the show-all chip are visible.
        QCOMPARE(chips.size(), shownAtFirst + 1);
        QVERIFY(chips.at(1)->isSelected());
        QCOMPARE(chips.last()->text(), QStringLiteral("すべて表示 (40)"));
    }
};

QTEST_MAIN(CandidateChipsTest)
#include "candidate_chips_test.moc"
