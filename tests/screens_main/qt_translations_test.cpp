/*
 * Installs Qt's Japanese translation once, then reads the texts of widgets Qt builds itself: a
 * text field's context menu and the file dialog. The installation has to come first, because these
 * widgets take their texts when they are created.
 */
#include "services/qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

class QtTranslationsTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots; if it fails, QTest skips them.
    void initTestCase() {
        const QString installed = qm::QtTranslations::install(*QCoreApplication::instance());
        QVERIFY2(installed.endsWith(QStringLiteral("qtbase_ja.qm")),
                 qPrintable(QStringLiteral("installed: '%1'").arg(installed)));
    }

    // The right-click menu of every text field in the app.
    void textFieldContextMenuIsJapanese_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("undo") << QStringLiteral("&Undo") << QStringLiteral("元に戻す");
        QTest::newRow("redo") << QStringLiteral("&Redo") << QStringLiteral("やり直す");
        QTest::newRow("cut") << QStringLiteral("Cu&t") << QStringLiteral("切り取り");
        QTest::newRow("copy") << QStringLiteral("&Copy") << QStringLiteral("コピー");
        QTest::newRow("paste") << QStringLiteral("&Paste") << QStringLiteral("貼り付け");
        QTest::newRow("select all")
            << QStringLiteral("Select All") << QStringLiteral("すべてを選択");
    }
    void textFieldContextMenuIsJapanese() {
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        QLineEdit field;
        field.setText(QStringLiteral("20240501"));
        // The caller owns the menu that createStandardContextMenu returns.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        bool found = false;
        for (const QString& text : texts) {
            // Only the start is compared, since an entry may carry a mnemonic or a shortcut after
            // its words. The English text must be absent from every entry, not just the Japanese
            // one present in some entry.
            QVERIFY2(!text.startsWith(english), qPrintable(texts.join(QStringLiteral(" | "))));
            found = found || text.startsWith(japanese);
        }
        QVERIFY2(found, qPrintable(texts.join(QStringLiteral(" | "))));
    }

    // Qt's own file dialog, as shown where the platform offers none.
    void fileDialogIsJapanese() {
        QFileDialog dialog(nullptr, QStringLiteral("領収書PDFを選択"));
        // Makes Qt build the dialog from its own widgets; a native dialog would have no label or
        // buttons to find here.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
        QStringList buttons;
        for (const auto* button : dialog.findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        // The list is searched for the whole text, so a button that merely contains the word does
        // not count.
        QVERIFY2(buttons.contains(QStringLiteral("キャンセル")),
                 qPrintable(buttons.join(QStringLiteral(" | "))));
    }
};

// Creates the QApplication that the widgets need and that initTestCase passes to install.
QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
