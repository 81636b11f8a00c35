// A month of receipts from the keyboard: every key of the list does on the
// page what its control does, the list names every key, the focus goes to
// the form's first field when a document is read, and the keys stay out of
// the way of text fields and of another screen.

#include "app_window_harness.h"
#include "support/pdf_writer.h"
#include "ui/ledger/ledger_screen.h"
#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/shortcut_list_dialog.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace qm;
using namespace qm::testing;

namespace {

const QStringList twoDatesTwoTotals = {QStringLiteral("領収書"),
                                       QStringLiteral("Amazon.co.jp"),
                                       QStringLiteral("ご注文日: 2024年5月1日"),
                                       QStringLiteral("お届け日: 2024/05/03"),
                                       QStringLiteral("小計 ¥1,000"),
                                       QStringLiteral("ご請求額合計: ¥1,100")};

struct Keys : AppWindowHarness {
    QString receipt(const QString& name) const {
        const QString path = inbox(name);
        if (!writeSimpleReceiptPdf(path, twoDatesTwoTotals))
            QTest::qFail("the receipt cannot be written", __FILE__, __LINE__);
        return path;
    }
    bool load(const QStringList& paths) const {
        drop(paths);
        return QTest::qWaitFor(
            [&] { return !page()->isLoading() && !page()->currentFilePath().isEmpty(); }, 20000);
    }
    // The keys as a user presses them, wherever the focus is.
    void press(ShortcutAction action) const {
        const QKeySequence keys = keyboardShortcut(action).keys.first();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page();
        QTest::keyClick(target, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
    }
    QStringList filed() const {
        QStringList names;
        QDir save(saveFolder());
        for (const QString& year : save.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& month :
                 QDir(save.filePath(year)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                names += QDir(save.filePath(year + u'/' + month)).entryList(QDir::Files);
        return names;
    }
};

} // namespace

class KeyboardShortcutsTest final : public QObject {
    Q_OBJECT

private slots:
    void theListNamesEveryKeyOnce();
    void candidatesZoomAndPickerFromTheKeyboard();
    void fileUndoAndSkipFromTheKeyboard();
    void openTheFiledReceiptsAndComeBack();
    void openChoosesDocuments();
    void everyControlIsNamedAndReachedWithTab();
};

void KeyboardShortcutsTest::theListNamesEveryKeyOnce() {
    QSet<QKeySequence> seen;
    for (const KeyboardShortcut& entry : keyboardShortcuts())
        for (const QKeySequence& keys : entry.keys) {
            QVERIFY2(!seen.contains(keys), qPrintable(keys.toString()));
            seen.insert(keys);
        }
    Keys h;
    h.page()->setFocus();
    h.press(ShortcutAction::ShortcutList);
    ShortcutListDialog* list = nullptr;
    QTRY_VERIFY((list = h.app->findChild<ShortcutListDialog*>()) != nullptr && list->isVisible());
    const QList<QLabel*> rows = list->findChildren<QLabel*>(QStringLiteral("shortcutKeys"));
    QCOMPARE(rows.size(), keyboardShortcuts().size());
    for (const KeyboardShortcut& entry : keyboardShortcuts())
        QVERIFY2(
            std::any_of(rows.begin(), rows.end(),
                        [&](QLabel* row) { return row->text().contains(shownKeys(entry.action)); }),
            qPrintable(entry.description));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(h.app->findChild<ShortcutListDialog*>() == nullptr || !list->isVisible());
}

void KeyboardShortcutsTest::candidatesZoomAndPickerFromTheKeyboard() {
    Keys h;
    QVERIFY(h.load({h.receipt(QStringLiteral("r.pdf"))}));
    // The document read, the keyboard is in the form's first field.
    QCOMPARE(QApplication::focusWidget(), h.find<QLineEdit>(QStringLiteral("dateField")));
    const QStringList dates = h.page()->dateCandidates();
    const QStringList amounts = h.page()->amountCandidates();
    QVERIFY(dates.size() >= 2 && amounts.size() >= 2);
    QCOMPARE(h.page()->selectedDate(), dates[0]);

    h.press(ShortcutAction::NextDate);
    QCOMPARE(h.page()->selectedDate(), dates[1]);
    h.press(ShortcutAction::PreviousDate);
    h.press(ShortcutAction::PreviousDate); // round to the last
    QCOMPARE(h.page()->selectedDate(), dates.last());
    h.press(ShortcutAction::NextAmount);
    QCOMPARE(h.page()->selectedAmount(), amounts[1]);
    h.press(ShortcutAction::PreviousAmount);
    QCOMPARE(h.page()->selectedAmount(), amounts[0]);
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("amountField"))->text(), amounts[0]);

    QVERIFY(h.page()->isPreviewShown());
    h.press(ShortcutAction::ZoomIn);
    QVERIFY(h.page()->isPreviewZoomed());
    h.press(ShortcutAction::ZoomOut);
    QVERIFY(!h.page()->isPreviewZoomed());
    h.press(ShortcutAction::ZoomIn);
    h.press(ShortcutAction::ZoomIn);
    h.press(ShortcutAction::ZoomFit);
    QVERIFY(!h.page()->isPreviewZoomed());

    // The picker waits for its answer in a loop of its own: it is looked at
    // and closed from inside that loop.
    bool pickerShown = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        auto* picker = h.app->findChild<QWidget*>(QStringLiteral("vendorPickerDialog"));
        if (picker == nullptr || !picker->isVisible())
            return;
        pickerShown = true;
        closer.stop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    closer.start(50);
    h.press(ShortcutAction::Vendor);
    QVERIFY(pickerShown);
    QCOMPARE(QApplication::focusWidget(), h.find<QLineEdit>(QStringLiteral("vendorField")));
}

void KeyboardShortcutsTest::fileUndoAndSkipFromTheKeyboard() {
    Keys h;
    const QString first = h.receipt(QStringLiteral("first.pdf"));
    const QString second = h.receipt(QStringLiteral("second.pdf"));
    const QString third = h.receipt(QStringLiteral("third.pdf"));
    QVERIFY(h.load({first, second, third}));
    QCOMPARE(h.page()->currentFilePath(), first);

    // Skip leaves the first where it is and takes the second.
    h.press(ShortcutAction::Skip);
    QTRY_VERIFY(h.page()->currentFilePath() == second && !h.page()->isLoading());
    QVERIFY(QFile::exists(first));

    // Filed from the amount field; the third comes, its date field focused.
    h.find<QLineEdit>(QStringLiteral("amountField"))->setFocus();
    h.press(ShortcutAction::Confirm);
    QTRY_COMPARE(h.filed().size(), 1);
    QVERIFY(!QFile::exists(second));
    QTRY_VERIFY(h.page()->currentFilePath() == third && !h.page()->isLoading());
    QTRY_COMPARE(QApplication::focusWidget(), h.find<QLineEdit>(QStringLiteral("dateField")));

    // In a text field Ctrl+Z is the field's own undo: the filing stays.
    auto* memo = h.find<QLineEdit>(QStringLiteral("memoField"));
    memo->setFocus();
    memo->insert(QStringLiteral("文具"));
    h.press(ShortcutAction::UndoFiling);
    QCOMPARE(memo->text(), QString());
    QCOMPARE(h.filed().size(), 1);
    // Outside them it takes the filing back.
    h.page()->setFocus();
    h.press(ShortcutAction::UndoFiling);
    QTRY_COMPARE(h.filed().size(), 0);
    QTRY_VERIFY(QFile::exists(second));
}

void KeyboardShortcutsTest::openTheFiledReceiptsAndComeBack() {
    Keys h;
    h.page()->setFocus();
    h.press(ShortcutAction::FiledReceipts);
    LedgerScreen* ledger = nullptr;
    QTRY_VERIFY((ledger = h.page()->ledgerScreen()) != nullptr && ledger->isVisible());
    // The page's keys are not the ledger's: Ctrl+O there opens nothing.
    const int opened = h.dialogs.openCalls;
    h.press(ShortcutAction::Open);
    QCOMPARE(h.dialogs.openCalls, opened);
    h.press(ShortcutAction::Back);
    QTRY_VERIFY(h.page()->ledgerScreen() == nullptr || !ledger->isVisible());
    QTRY_VERIFY(h.page()->isVisible());
}

void KeyboardShortcutsTest::openChoosesDocuments() {
    Keys h;
    const QString path = h.receipt(QStringLiteral("chosen.pdf"));
    h.dialogs.openAnswers.enqueue(path);
    h.page()->setFocus();
    h.press(ShortcutAction::Open);
    QCOMPARE(h.dialogs.openCalls, 1);
    QTRY_VERIFY(h.page()->currentFilePath() == path && !h.page()->isLoading());
}

// With a document on the page, each control a user can act on has a name a
// screen reader reads out, and Tab alone reaches every one of them.
void KeyboardShortcutsTest::everyControlIsNamedAndReachedWithTab() {
    Keys h;
    QVERIFY(h.load({h.receipt(QStringLiteral("r.pdf"))}));
    QList<QWidget*> controls;
    for (QWidget* widget : h.app->window()->findChildren<QWidget*>())
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled())
            controls.append(widget);
    QVERIFY(controls.size() >= 10);
    QStringList unnamed;
    for (QWidget* control : std::as_const(controls)) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QString::fromLatin1(control->metaObject()->className()) + u' ' +
                           control->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QSet<QWidget*> reached;
    for (int i = 0; i < 4 * controls.size() && reached.size() < controls.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (controls.contains(QApplication::focusWidget()))
            reached.insert(QApplication::focusWidget());
    }
    for (QWidget* control : std::as_const(controls))
        QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
}

QTEST_MAIN(KeyboardShortcutsTest)
#include "keyboard_shortcuts_test.moc"
