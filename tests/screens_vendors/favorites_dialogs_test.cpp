/*
 * Drives the real favorites dialogs with typed text, keys and button clicks, and checks what comes
 * back. Some tests build a dialog on the stack, show it without blocking and read its widgets by
 * object name. The others go through DialogFavoritesPrompts, whose ask calls block until the
 * dialog closes. They queue a zero timer before the call; it fires inside the dialog's event loop,
 * finds the dialog as the active modal widget and answers it. An empty optional means that the
 * user gave no answer.
 */
#include "ui/vendors/dialog_favorites_prompts.h"
#include "ui/vendors/import_choice_dialog.h"
#include "ui/vendors/vendor_name_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qm;

// The real favorites dialogs: the name dialog's trimming and staying open,
// and the import choice dialog's texts, order and answers.
class FavoritesDialogsTest final : public QObject {
    Q_OBJECT

private:
    // The object name is the link between these tests and the dialog. findChild returns null for
    // an unknown name and the callers use the result at once, so a renamed widget needs the same
    // change here.
    static QLineEdit* field(QDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("vendorNameField"));
    }
    static QPushButton* button(QDialog& dialog, const QString& name) {
        return dialog.findChild<QPushButton*>(name);
    }

private slots:
    void addDialogStartsEmptyWithHintAndFocus() {
        VendorNameDialog dialog(QStringLiteral("お気に入り取引先を追加"), QString(),
                                QStringLiteral("追加"), nullptr);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("お気に入り取引先を追加"));
        QCOMPARE(field(dialog)->text(), QString());
        QCOMPARE(field(dialog)->placeholderText(), QStringLiteral("取引先名"));
        // QWidget::focusWidget reports the child that holds or would get the focus in this window,
        // so the check does not depend on the window manager making the dialog active.
        QCOMPARE(dialog.focusWidget(), field(dialog));
        QCOMPARE(button(dialog, QStringLiteral("cancelButton"))->text(),
                 QStringLiteral("キャンセル"));
        QCOMPARE(button(dialog, QStringLiteral("acceptButton"))->text(), QStringLiteral("追加"));
    }

    void editDialogHoldsTheCurrentName() {
        VendorNameDialog dialog(QStringLiteral("取引先名を編集"), QStringLiteral("楽天"),
                                QStringLiteral("保存"), nullptr);
        dialog.show();
        QCOMPARE(field(dialog)->text(), QStringLiteral("楽天"));
        QCOMPARE(dialog.focusWidget(), field(dialog));
        QCOMPARE(button(dialog, QStringLiteral("acceptButton"))->text(), QStringLiteral("保存"));
    }

    // Each row is one text and one way of accepting it. Enter and the button are both covered
    // because they reach the dialog by different routes and must follow the same rule.
    void acceptingTrimsOrStaysOpen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("name"); // empty: stays open
        QTest::newRow("enter, spaces around")
            << QStringLiteral("  Foo  ") << true << QStringLiteral("Foo");
        QTest::newRow("button, spaces around")
            << QStringLiteral("  Foo  ") << false << QStringLiteral("Foo");
        // U+3000 is the full-width space that Japanese input methods type, and it has to be
        // trimmed like an ASCII one.
        QTest::newRow("ideographic space and tab")
            << QStringLiteral("\u3000楽天\t") << true << QStringLiteral("楽天");
        // Trimming touches the ends alone: the two spaces between A and B survive.
        QTest::newRow("inner spaces kept")
            << QStringLiteral(" A  B ") << false << QStringLiteral("A  B");
        QTest::newRow("enter, spaces only") << QStringLiteral("   ") << true << QString();
        QTest::newRow("button, spaces only") << QStringLiteral("   ") << false << QString();
        QTest::newRow("button, empty") << QString() << false << QString();
        // U+FEFF is invisible but does not count as a space for QString::trimmed, so plain
        // trimming would accept this text as a name. The dialog has to treat it as blank.
        QTest::newRow("byte-order mark only") << QStringLiteral("\uFEFF ") << true << QString();
    }
    void acceptingTrimsOrStaysOpen() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, name);
        VendorNameDialog dialog(QStringLiteral("お気に入り取引先を追加"), QString(),
                                QStringLiteral("追加"), nullptr);
        dialog.show();
        field(dialog)->setText(typed);
        if (byEnter) {
            // The key goes to the line edit, where a user's Enter would land, and not to the
            // dialog directly.
            QTest::keyClick(field(dialog), Qt::Key_Return);
        } else {
            QTest::mouseClick(button(dialog, QStringLiteral("acceptButton")), Qt::LeftButton);
        }
        if (name.isEmpty()) {
            // A dialog that was never closed already has the result Rejected, which is QDialog's
            // starting value. Visibility is therefore what tells a dialog that stayed open from
            // one that was cancelled.
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        } else {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.name(), name);
        }
    }

    void promptsYieldTheTrimmedNameOrNothing() {
        DialogFavoritesPrompts prompts;
        // The timer has to be queued before askVendorName, which does not return until the dialog
        // is closed. The cast also checks that the active modal widget is the name dialog and not
        // some other window.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<VendorNameDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("vendorNameField"));
            edit->setText(QStringLiteral("  "));
            QTest::keyClick(edit, Qt::Key_Return); // stays open
            QVERIFY(dialog->isVisible());
            // The same dialog is still usable after the refused blank text, and the prompt returns
            // this second text trimmed.
            edit->setText(QStringLiteral(" Bar "));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(prompts.askVendorName(nullptr, QStringLiteral("お気に入り取引先を追加"), QString(),
                                       QStringLiteral("追加")),
                 std::optional<QString>(QStringLiteral("Bar")));

        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<VendorNameDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        // The field holds "Bar" when Cancel is clicked, so the empty optional shows that
        // cancelling discards the text and does not hand back the old name.
        QCOMPARE(prompts.askVendorName(nullptr, QStringLiteral("取引先名を編集"),
                                       QStringLiteral("Bar"), QStringLiteral("保存")),
                 std::nullopt);
    }

    void choiceDialogShowsCountsAndButtonsInOrder() {
        // The two counts differ so that swapped arguments would show: the first is the stored
        // favorites, the second the names to import.
        ImportChoiceDialog dialog(2, 5, nullptr);
        dialog.show();
        // The layout has to be applied before the button positions are compared further down.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("インポート方法を選択"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("currentCountLabel"))->text(),
                 QStringLiteral("現在のお気に入り: 2 件"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("importCountLabel"))->text(),
                 QStringLiteral("インポートするデータ: 5 件"));
        // The question label is searched for by its text. The flag stays false both when no label
        // has that text and when the label is not bold.
        bool hasBoldQuestion = false;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("どちらを選びますか?")) {
                hasBoldQuestion = label->font().bold();
            }
        }
        QVERIFY(hasBoldQuestion);
        auto* cancel = button(dialog, QStringLiteral("cancelButton"));
        auto* merge = button(dialog, QStringLiteral("mergeButton"));
        auto* replace = button(dialog, QStringLiteral("replaceButton"));
        QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
        QCOMPARE(merge->text(), QStringLiteral("マージ(統合)"));
        QCOMPARE(replace->text(), QStringLiteral("置き換え"));
        QVERIFY(cancel->x() < merge->x() && merge->x() < replace->x());
        // The emphasised button is filled orange: sample its face beside the text.
        const QImage face = replace->grab().toImage();
        // The sample point is halfway across and four pixels below the top edge, above the
        // caption, so a glyph is not hit. The limits leave room for shades of orange: pure red
        // fails with green 0, and yellow fails with green 255.
        const QColor sample = face.pixelColor(face.width() / 2, 4);
        QVERIFY2(sample.red() > 200 && sample.green() > 90 && sample.green() < 160 &&
                     sample.blue() < 60,
                 qPrintable(sample.name()));
    }

    void choiceDialogAnswers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::optional<ImportChoice>>("expected");
        QTest::newRow("merge") << QStringLiteral("mergeButton")
                               << std::optional<ImportChoice>(ImportChoice::Merge);
        QTest::newRow("replace") << QStringLiteral("replaceButton")
                                 << std::optional<ImportChoice>(ImportChoice::Replace);
        QTest::newRow("cancel") << QStringLiteral("cancelButton") << std::optional<ImportChoice>();
        QTest::newRow("escape") << QStringLiteral("escape") << std::optional<ImportChoice>();
        // No button may act as the default here: Enter must not merge or replace favorites by
        // accident.
        QTest::newRow("enter chooses nothing")
            << QStringLiteral("enter") << std::optional<ImportChoice>();
    }
    void choiceDialogAnswers() {
        QFETCH(QString, action);
        QFETCH(std::optional<ImportChoice>, expected);
        DialogFavoritesPrompts prompts;
        // For the button rows the action is the object name of the button to click; "escape" and
        // "enter" are the two words handled apart.
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<ImportChoiceDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            if (action == QLatin1String("escape")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (action == QLatin1String("enter")) {
                QTest::keyClick(dialog, Qt::Key_Return);
                QVERIFY(dialog->isVisible());
                // Enter has left the dialog open, so the test closes it itself. Otherwise
                // askImportChoice would not return and there would be nothing to compare.
                dialog->reject();
            } else {
                dialog->findChild<QPushButton*>(action)->click();
            }
        });
        QCOMPARE(prompts.askImportChoice(nullptr, 1, 2), expected);
    }
};

QTEST_MAIN(FavoritesDialogsTest)
#include "favorites_dialogs_test.moc"
