// The rename form's candidate lists: a long statement offers thousands of
// amounts; the form shows the first few and the rest on request.

#include "ui/main_page/rename_form.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/choice_list.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace qm;

namespace {

// Counts up from 1000, so the text at index i is 1000 + i: amounts(30) ends in "1029" and index
// 8400 holds "9400". The expected values in both tests rest on this, and a count of 0 gives an
// empty list.
QStringList amounts(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list << QString::number(1000 + i);
    }
    return list;
}

// Members are built in the order they are declared, so the window, the date field and the amount
// field must stay above the form, whose constructor takes them.
struct Form {
    QWidget window;
    QLineEdit* date = new QLineEdit;
    QLineEdit* amount = new QLineEdit;
    RenameForm* form = new RenameForm(date, amount, new QLineEdit, new QLineEdit, &window);

    Form() {
        window.resize(640, 720);
        window.show();
    }
    // Collects the direct children of the chip row that would show if the form did. The "show all"
    // chip sits in the same row and is counted too, which is why a shortened list yields one more
    // chip than the amounts it shows.
    QList<Chip*> amountChips() const {
        QList<Chip*> shown;
        for (auto* chip : form->findChild<QWidget*>(QStringLiteral("amountChips"))
                              ->findChildren<Chip*>(Qt::FindDirectChildrenOnly)) {
            if (chip->isVisibleTo(form)) {
                shown << chip;
            }
        }
        return shown;
    }
    // Puts the first candidate in the field before refreshing, so that its chip can come up
    // selected. value(0) gives an empty string for an empty list, where first() would not be
    // allowed.
    void show(const QStringList& candidates) {
        amount->setText(candidates.value(0));
        form->refresh({{}, candidates, {}, candidates.value(0), {}, false});
        QCoreApplication::processEvents();
    }
};

} // namespace

class RenameFormTest final : public QObject {
    Q_OBJECT

private slots:
    void longListsShowThirtyChipsAndAShowAllChip_data() {
        QTest::addColumn<int>("candidates");
        QTest::addColumn<int>("chipsShown");
        QTest::addColumn<QString>("lastChip");
        QTest::newRow("none") << 0 << 0 << QString();
        QTest::newRow("30") << 30 << 30 << QStringLiteral("1029");
        // The smallest shortened list: 31 candidates give 30 amount chips plus the "show all"
        // chip, so the total is again 31 but the last chip is no longer an amount.
        QTest::newRow("31") << 31 << 31 << QStringLiteral("すべて表示 (31)");
        QTest::newRow("9000") << 9000 << 31 << QStringLiteral("すべて表示 (9000)");
    }
    void longListsShowThirtyChipsAndAShowAllChip() {
        QFETCH(int, candidates);
        QFETCH(int, chipsShown);
        QFETCH(QString, lastChip);
        Form f;
        f.show(amounts(candidates));
        const auto chips = f.amountChips();
        QCOMPARE(chips.size(), chipsShown);
        // With no candidates there is no chip, and first() and last() must not be called on an
        // empty list.
        if (chipsShown > 0) {
            // The first candidate is there and selected, as it stands in the field.
            QCOMPARE(chips.first()->text(), QStringLiteral("1000"));
            QVERIFY(chips.first()->isSelected());
            QCOMPARE(chips.last()->text(), lastChip);
        }
    }

    // 9001 amounts: all of them are shown in a list that paints its rows
    // instead of a chip each, until the next document.
    void showAllChipShowsEveryCandidateInAListUntilTheNextDocument() {
        Form f;
        QSignalSpy clicked(f.form, &RenameForm::amountChipClicked);
        f.show(amounts(9001));
        auto* showAll = f.form->findChild<Chip*>(QStringLiteral("showAllChip"));
        QVERIFY(showAll);
        // The time is logged and not checked, so a slow machine cannot fail the test; the widget
        // count below is the actual limit.
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(showAll, Qt::LeftButton);
        QCoreApplication::processEvents();
        qInfo("showing all 9001 amounts took %lld ms", timer.elapsed());
        // Counts every widget below the window. One chip per amount would make over 9000, far
        // beyond the 300 allowed.
        const qsizetype widgets = f.window.findChildren<QWidget*>().size();
        QVERIFY2(widgets <= 300, qPrintable(QString::number(widgets)));
        QCOMPARE(f.amountChips().size(), 0);
        auto* list = f.form->findChild<ChoiceList*>(QStringLiteral("allCandidatesList"));
        QVERIFY(list != nullptr && list->isVisibleTo(f.form));
        QCOMPARE(list->choices(), amounts(9001));
        QCOMPARE(list->marked(), QStringLiteral("1000"));
        // Showing all chose nothing; a row chooses its amount.
        QCOMPARE(clicked.count(), 0);
        // Row 8400 lies far down the list, so it has to be scrolled into view before visualRect
        // gives a point inside the viewport that can be clicked. Its text is 1000 + 8400 = "9400".
        const QModelIndex row = list->model()->index(8400, 0);
        list->scrollTo(row);
        QCoreApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("9400"));

        // A second document with 40 amounts is again over the limit, so the chips return with
        // "show all" at the end. The list pointer is used once more afterwards, so the list has to
        // be hidden here and not deleted.
        f.show(amounts(40));
        QCOMPARE(f.amountChips().size(), RenameForm::chipsShownAtFirst + 1);
        QVERIFY(!list->isVisibleTo(f.form));
    }
};

QTEST_MAIN(RenameFormTest)
#include "rename_form_test.moc"
