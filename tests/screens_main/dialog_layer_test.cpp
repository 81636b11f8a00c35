/*
 * Drives DialogLayer, which lays a dialog over the whole window of the widget that opened it,
 * through simulated clicks, keys and focus changes. Each test builds its own Window, waits until
 * it is exposed and hands a fresh dialog from makeDialog to showDialog. That call returns at once
 * and the answer arrives through a callback, so a test can go on to act on the open dialog. Layers
 * may go away later, from the event loop, which is why their end is awaited through a QPointer and
 * not checked directly.
 */
#include "ui/widgets/dialog_layer.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

using qm::DialogLayer;

namespace {

// A page with two fields of its own, and a dialog with a field and two buttons.
struct Window {
    QWidget root;
    QLineEdit* pageField = nullptr;
    QLineEdit* otherPageField = nullptr;

    // Shows the window without waiting for it. The tests wait themselves, because a failing
    // QVERIFY in here would leave just the constructor and let the test run on.
    Window() {
        root.resize(1000, 700);
        auto* layout = new QVBoxLayout(&root);
        pageField = new QLineEdit(&root);
        otherPageField = new QLineEdit(&root);
        layout->addWidget(pageField);
        layout->addWidget(otherPageField);
        layout->addStretch(1);
        root.show();
        // The starting point for the focus checks: dismissal expects the focus back on this field
        // once the layer is gone.
        pageField->setFocus();
    }
};

// The dialog has no parent when it is returned, and the tests leave its deletion to others once
// showDialog has it. Two dialogs made here carry the same object names, so widgets must be looked
// up through their own dialog, not through the window.
QDialog* makeDialog() {
    auto* dialog = new QDialog;
    auto* layout = new QVBoxLayout(dialog);
    // Qt's default Tab order follows the order of creation. Field, cancel, accept is the ring that
    // focusStaysInsideTheDialog walks, so reordering these lines breaks that test.
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("dialogField"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    auto* accept = new QPushButton(QStringLiteral("追加"), dialog);
    accept->setObjectName(QStringLiteral("dialogAccept"));
    layout->addWidget(field);
    layout->addWidget(cancel);
    layout->addWidget(accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    // Leaves free space at both sides for the clicks outside: 320 pixels each in the 1000 wide
    // window.
    dialog->setFixedWidth(360);
    return dialog;
}

} // namespace

class DialogLayerTest final : public QObject {
    Q_OBJECT

private slots:
    void dismissal_data() {
        QTest::addColumn<bool>("dismissable");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("closes");
        QTest::newRow("click outside, dismissable") << true << "outside" << true;
        QTest::newRow("Esc, dismissable") << true << "esc" << true;
        // Uses a dismissable layer on purpose: clicks outside do close it, so staying open shows
        // that the dialog's own area is told apart.
        QTest::newRow("click on the dialog itself") << true << "inside" << false;
        QTest::newRow("click outside, only its buttons") << false << "outside" << false;
        QTest::newRow("Esc, only its buttons") << false << "esc" << false;
    }
    void dismissal() {
        QFETCH(bool, dismissable);
        QFETCH(QString, gesture);
        QFETCH(bool, closes);
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        // Optional, because QDialog::Rejected is 0 and a plain int starting at 0 could not tell
        // "rejected" from "not answered yet".
        std::optional<int> result;
        auto* dialog = makeDialog();
        // A QPointer turns null when the layer is deleted, where a raw pointer would dangle in the
        // checks after the gesture. The opener is one small field, yet the layer has to cover all
        // of root.
        QPointer<DialogLayer> layer =
            DialogLayer::showDialog(window.pageField, dialog,
                                    dismissable ? DialogLayer::Dismissal::ByClickOutsideOrEsc
                                                : DialogLayer::Dismissal::OnlyByItsButtons,
                                    [&result](int code) { result = code; });
        QVERIFY(layer->isVisible());
        QCOMPARE(layer->geometry(), window.root.rect());
        QCOMPARE(dialog->geometry().center(), layer->rect().center());

        if (gesture == QLatin1String("outside")) {
            // The dialog is centred with its left edge at x = 320, so (5, 5) is well outside it.
            QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (gesture == QLatin1String("inside")) {
            // Sent to the layer, but at a point two pixels in from the dialog's lower left corner:
            // inside its frame and clear of its buttons.
            QTest::mouseClick(layer, Qt::LeftButton, {},
                              dialog->geometry().bottomLeft() + QPoint(2, -2));
        } else {
            // Goes to whichever widget has the focus, as a real key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // Gives a close that was merely posted the chance to happen. Otherwise the rows that
        // expect an open dialog could pass too early.
        QCoreApplication::processEvents();
        if (closes) {
            // The same result as its cancel button.
            QCOMPARE(result, std::optional<int>(QDialog::Rejected));
            QTRY_VERIFY(layer.isNull());
            QCOMPARE(QApplication::focusWidget(), window.pageField);
        } else {
            QVERIFY(!result.has_value());
            QVERIFY(layer && layer->isVisible());
            // Its own buttons still end it.
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel")),
                              Qt::LeftButton);
            // Compared without waiting: the answer has to arrive within the click itself.
            QCOMPARE(result, std::optional<int>(QDialog::Rejected));
        }
    }

    void focusStaysInsideTheDialog() {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        // QApplication::focusWidget() is null while none of the application's windows is active,
        // so the focus checks need an active window.
        QApplication::setActiveWindow(&window.root);
        auto* dialog = makeDialog();
        DialogLayer::showDialog(window.pageField, dialog,
                                DialogLayer::Dismissal::ByClickOutsideOrEsc, {});
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("dialogField"));
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
        auto* accept = dialog->findChild<QPushButton*>(QStringLiteral("dialogAccept"));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Buttons take Tab focus on every platform style only when asked to.
        cancel->setFocusPolicy(Qt::StrongFocus);
        accept->setFocusPolicy(Qt::StrongFocus);

        // Starting from the field, the third Tab is the one that matters: it wraps from accept to
        // the field instead of moving on to the page. The walk ends on cancel, where the backward
        // one begins.
        const QList<QWidget*> forward = {cancel, accept, field, cancel};
        for (QWidget* expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Here the wrap is the second step, from the field back to accept.
        const QList<QWidget*> backward = {field, accept, cancel};
        for (QWidget* expected : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Focus given to the page below (as the window does when it is
        // activated) comes back into the dialog, so Tab and Space stay there.
        window.otherPageField->setFocus(Qt::ActiveWindowFocusReason);
        // Whichever widget inside the dialog gets the focus will do. The dialog itself would not
        // count, since a widget is not its own ancestor.
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // Clicking the page below, through the window as a user does, does not reach it.
        QTest::mouseClick(window.root.windowHandle(), Qt::LeftButton, {},
                          window.otherPageField->geometry().center());
        QVERIFY(!window.otherPageField->hasFocus());
    }

    // A dialog opened from a dialog keeps the focus: the layer below does not
    // pull it back.
    void aLayerOverALayerKeepsTheFocus() {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        QApplication::setActiveWindow(&window.root);
        auto* below = makeDialog();
        DialogLayer::showDialog(window.pageField, below, DialogLayer::Dismissal::OnlyByItsButtons,
                                {});
        auto* above = makeDialog();
        // The opener is a field inside the first dialog, so this layer is opened from within the
        // other one.
        DialogLayer::showDialog(below->findChild<QLineEdit*>(QStringLiteral("dialogField")), above,
                                DialogLayer::Dismissal::OnlyByItsButtons, {});
        auto* aboveField = above->findChild<QLineEdit*>(QStringLiteral("dialogField"));
        QTRY_COMPARE(QApplication::focusWidget(), aboveField);
        // Takes the focus away from both dialogs at once; it has to settle in the upper one.
        window.pageField->setFocus(Qt::ActiveWindowFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), aboveField);
    }

    void followsTheWindowSize() {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        auto* dialog = makeDialog();
        auto* layer = DialogLayer::showDialog(window.pageField, dialog,
                                              DialogLayer::Dismissal::OnlyByItsButtons, {});
        // Still wider than the dialog, with 170 pixels left at each side, so the dialog can be
        // both centred and whole.
        window.root.resize(700, 500);
        QCoreApplication::processEvents();
        QCOMPARE(layer->geometry(), window.root.rect());
        QCOMPARE(dialog->geometry().center(), layer->rect().center());
        QVERIFY(layer->rect().contains(dialog->geometry()));
    }

    // The screen that opened it closes: the dialog goes, nobody is answered.
    void openerGoesAway() {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        // A child of root that can be deleted while the window lives on. It is never shown and
        // serves just as the opener.
        auto* screen = new QWidget(&window.root);
        bool answered = false;
        QPointer<DialogLayer> layer = DialogLayer::showDialog(
            screen, makeDialog(), DialogLayer::Dismissal::ByClickOutsideOrEsc,
            [&answered](int) { answered = true; });
        QVERIFY(layer);
        delete screen;
        QTRY_VERIFY(layer.isNull());
        // Checked after the layer has gone, so an answer given during its removal would be noticed
        // too.
        QVERIFY(!answered);
    }
};

QTEST_MAIN(DialogLayerTest)
#include "dialog_layer_test.moc"
