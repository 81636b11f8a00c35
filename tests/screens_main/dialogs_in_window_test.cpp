// The app's own dialogs, shown inside the window through the real prompts:
// which of them a click outside or Esc dismisses (with the same answer as
// their cancel), and that closing the window ends every one of them.

#include "core/storage/settings_store.h"
#include "ui/main_page/dialog_save_folder_prompts.h"
#include "ui/vendors/dialog_favorites_prompts.h"
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/dialog_layer.h"

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace qm;

namespace {

// A new value needs a case in openAndAnswer, a fitting button in endingButton and rows in both
// data functions.
enum class Dialog { Picker, ChangeFolder, ImportChoice, FirstRun, VendorName };
enum class Gesture { ClickOutside, Esc, CloseWindow };

struct Window {
    QTemporaryDir dir;
    // Must stay below dir, which this initializer asks for a path. Members are destroyed in
    // reverse order, so the store goes before its directory is removed, and the destructor's wait
    // for the workers comes before either.
    SettingsStore settings{dir.filePath(QStringLiteral("s.ini"))};
    QWidget root;
    QWidget* page = new QWidget(&root);
    AppServices services;

    Window() {
        services.settings = &settings;
        DialogLayer::setAsHost(&root);
        root.resize(1280, 720);
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(page);
        root.show();
    }
    // The picker reads the store on workers, which may outlive it.
    ~Window() { QThreadPool::globalInstance()->waitForDone(); }
};

// Opens the dialog through its prompt and waits for its answer, described as
// text so that the cases compare alike ("none" for no answer).
QString openAndAnswer(Dialog dialog, Window& window) {
    // Each prompt below returns only when its dialog has been answered. Whatever ends the dialog
    // must therefore be scheduled before this function is called, as both tests do with a zero
    // timer.
    DialogSaveFolderPrompts folderPrompts;
    DialogFavoritesPrompts favoritesPrompts;
    switch (dialog) {
    case Dialog::Picker: {
        const auto chosen = VendorPickerDialog::pickVendor(window.page, {}, window.services);
        return chosen ? *chosen : QStringLiteral("none");
    }
    case Dialog::ChangeFolder:
        return folderPrompts.confirmChange(window.page) ? QStringLiteral("yes")
                                                        : QStringLiteral("no");
    case Dialog::ImportChoice: {
        const auto choice = favoritesPrompts.askImportChoice(window.page, 2, 3);
        // The missing choice is sorted out first, as there is nothing to dereference without one.
        return !choice                          ? QStringLiteral("none")
               : *choice == ImportChoice::Merge ? QStringLiteral("merge")
                                                : QStringLiteral("replace");
    }
    case Dialog::FirstRun:
        // A plain yes or no with no separate cancel: true after its button was pressed, false when
        // the window is being closed.
        return folderPrompts.showFirstRunNotice(window.page) ? QStringLiteral("chosen")
                                                             : QStringLiteral("closing");
    case Dialog::VendorName: {
        const auto name =
            favoritesPrompts.askVendorName(window.page, QStringLiteral("お気に入り取引先を追加"),
                                           QString(), QStringLiteral("追加"));
        return name ? *name : QStringLiteral("none");
    }
    }
    // Not reached for the five named values, each of which returns inside the switch.
    return {};
}

// The button that ends a dialog that a click outside does not end.
QString endingButton(Dialog dialog) {
    // The first-run notice is ended by its choose button, so its rows in dismissal expect "chosen"
    // even though the gesture did nothing.
    return dialog == Dialog::FirstRun ? QStringLiteral("firstRunChooseButton")
                                      : QStringLiteral("cancelButton");
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enums as column types. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(Gesture)

class DialogsInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void dismissal_data() {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<Gesture>("gesture");
        // Whether the gesture alone ends the dialog. Where it is false, the answer column holds
        // what the ending button gives afterwards.
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("picker, click outside")
            << Dialog::Picker << Gesture::ClickOutside << true << "none";
        QTest::newRow("picker, Esc") << Dialog::Picker << Gesture::Esc << true << "none";
        QTest::newRow("change folder, click outside")
            << Dialog::ChangeFolder << Gesture::ClickOutside << true << "no";
        QTest::newRow("change folder, Esc") << Dialog::ChangeFolder << Gesture::Esc << true << "no";
        QTest::newRow("import choice, click outside")
            << Dialog::ImportChoice << Gesture::ClickOutside << true << "none";
        QTest::newRow("import choice, Esc")
            << Dialog::ImportChoice << Gesture::Esc << true << "none";
        QTest::newRow("first run, click outside")
            << Dialog::FirstRun << Gesture::ClickOutside << false << "chosen";
        QTest::newRow("first run, Esc") << Dialog::FirstRun << Gesture::Esc << false << "chosen";
        QTest::newRow("vendor name, click outside")
            << Dialog::VendorName << Gesture::ClickOutside << false << "none";
        QTest::newRow("vendor name, Esc") << Dialog::VendorName << Gesture::Esc << false << "none";
    }
    void dismissal() {
        QFETCH(Dialog, dialog);
        QFETCH(Gesture, gesture);
        QFETCH(bool, dismissed);
        QFETCH(QString, answer);
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        bool stillOpenAfterGesture = false;
        bool focusInside = false;
        // Runs inside the event loop of the waiting prompt, once openAndAnswer below has opened
        // the dialog. The locals captured by reference are still alive then, because this function
        // has not returned.
        QTimer::singleShot(0, &window.root, [&] {
            auto* layer = window.root.findChild<DialogLayer*>();
            QVERIFY(layer && layer->isVisible());
            QCOMPARE(layer->geometry(), window.root.rect());
            // Noted before the gesture and checked at the end, since the dialog is gone by the
            // time the prompt returns.
            focusInside = layer->dialog()->isAncestorOf(QApplication::focusWidget());
            if (gesture == Gesture::ClickOutside) {
                QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            QCoreApplication::processEvents();
            // The order matters: layer is a raw pointer and may already be deleted. An empty list
            // of layers ends the condition before the pointer is used.
            stillOpenAfterGesture =
                !window.root.findChildren<DialogLayer*>().isEmpty() && layer->isVisible();
            if (stillOpenAfterGesture) {
                // Without this click a dialog that ignores the gesture would keep openAndAnswer
                // waiting for good.
                QTest::mouseClick(layer->dialog()->findChild<QPushButton*>(endingButton(dialog)),
                                  Qt::LeftButton);
            }
        });
        QCOMPARE(openAndAnswer(dialog, window), answer);
        QVERIFY(focusInside);
        // The answer alone is not enough: a vendor name dialog wrongly closed by Esc would give
        // "none" as well, just like its cancel button.
        QCOMPARE(stillOpenAfterGesture, !dismissed);
    }

    // Closing the window while a dialog waits ends the dialog as cancelled,
    // then closes the window once the waiting code has returned.
    void closingTheWindowEndsTheDialog_data() {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<QString>("answer");
        QTest::newRow("picker") << Dialog::Picker << "none";
        QTest::newRow("change folder") << Dialog::ChangeFolder << "no";
        QTest::newRow("import choice") << Dialog::ImportChoice << "none";
        // The one dialog whose answer differs from its rows in dismissal: no button is pressed
        // here, so the notice reports "closing" and not "chosen".
        QTest::newRow("first run") << Dialog::FirstRun << "closing";
        QTest::newRow("vendor name") << Dialog::VendorName << "none";
    }
    void closingTheWindowEndsTheDialog() {
        QFETCH(Dialog, dialog);
        QFETCH(QString, answer);
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        // Asks the window to close while the prompt is still waiting. This must end the dialog but
        // leave the window up until openAndAnswer has returned.
        QTimer::singleShot(0, &window.root, [&] { window.root.close(); });
        QCOMPARE(openAndAnswer(dialog, window), answer);
        // Held back until now, when nothing waits any more.
        QVERIFY(window.root.isVisible());
        // Stays true from the request until the window has really closed, so code resuming after a
        // prompt can tell a closing window from an ordinary cancel.
        QVERIFY(DialogLayer::isWindowClosing());
        // Nobody calls close() again: the wait runs the event loop, from which the postponed close
        // must follow by itself.
        QTRY_VERIFY(!window.root.isVisible());
        // The flag is asked for without naming a window or layer, so one left set would carry over
        // into the next row.
        QVERIFY(!DialogLayer::isWindowClosing());
    }
};

QTEST_MAIN(DialogsInWindowTest)
#include "dialogs_in_window_test.moc"
