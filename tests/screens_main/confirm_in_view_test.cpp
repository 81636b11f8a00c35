// The main action stays in view: with a receipt loaded, the confirm button is
// whole inside the window at the default size and on both sides of the
// layout switch, and the fields above it scroll instead of pushing it out.

#include "core/storage/settings_store.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/shell/app_window.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;
using namespace qm::testing;

class ConfirmInViewTest final : public QObject {
    Q_OBJECT

private slots:
    void confirmButtonIsWhole_data() {
        // The layout each row expects at its width: 1000 is the first wide width and 999 the last
        // narrow one, so the two middle rows catch a switch that moves by a single pixel.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("wide");
        QTest::newRow("1280x720, default size") << QSize(1280, 720) << true;
        QTest::newRow("1000x720, wide from here") << QSize(1000, 720) << true;
        QTest::newRow("999x720, narrow") << QSize(999, 720) << false;
        QTest::newRow("1280x480, low window") << QSize(1280, 480) << true;
    }
    void confirmButtonIsWhole() {
        QFETCH(QSize, window);
        QFETCH(bool, wide);
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
        settings.writeString(QStringLiteral("save_directory"), dir.path());
        const QString receipt = dir.filePath(QStringLiteral("receipt.pdf"));
        // Nothing is typed into the form, yet the confirm button has to be enabled further down,
        // so the date, the vendor and the total must all come from reading these lines.
        writeSimpleReceiptPdf(receipt, {QStringLiteral("領収書"), QStringLiteral("Amazon.co.jp"),
                                        QStringLiteral("ご注文日: 2024年5月1日"),
                                        QStringLiteral("ご請求額合計: ¥1,100")});
        FakeFileDialogs dialogs;
        // Queued before the click on the pick button, so that the fake has this path ready when
        // the page asks for a file.
        dialogs.openAnswers.enqueue(receipt);
        // Holds plain pointers to the locals above. They are declared before the window and so
        // outlive it.
        AppServices services;
        services.settings = &settings;
        services.fileDialogs = &dialogs;
        AppWindow app(services);
        app.resize(window);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("pickButton")),
                          Qt::LeftButton);
        // Both halves are needed: right after the click the page may not be loading yet, and only
        // a path on the page shows that the picked file has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(
            !app.homePage()->currentFilePath().isEmpty() && !app.homePage()->isLoading(), 20000);
        // Lets pending layout events run, so that the positions measured below are the final ones.
        QCoreApplication::processEvents();
        QCOMPARE(app.homePage()->isWideLayout(), wide);

        auto* confirm = app.findChild<QPushButton*>(QStringLiteral("confirmButton"));
        QVERIFY(confirm && confirm->isVisible() && confirm->isEnabled());
        // Mapped into window coordinates, as the button may sit inside nested widgets. In the
        // 1000x720 row the window's rows run from 0 to 719, so a button reaching row 720 fails.
        const QRect inWindow(confirm->mapTo(&app, QPoint(0, 0)), confirm->size());
        QVERIFY2(app.rect().contains(inWindow),
                 qPrintable(QStringLiteral("confirm at %1,%2 %3x%4 in a %5x%6 window")
                                .arg(inWindow.x())
                                .arg(inWindow.y())
                                .arg(inWindow.width())
                                .arg(inWindow.height())
                                .arg(app.width())
                                .arg(app.height())));
        // Not inside the scrolling part, where it could be scrolled away.
        auto* scroll = app.findChild<QScrollArea*>(QStringLiteral("columnScroll"));
        QVERIFY(!scroll->widget()->isAncestorOf(confirm));
        // Whatever does not fit above it scrolls.
        const int needed = scroll->widget()->minimumSizeHint().height();
        // Where everything fits, a scroll range of 0 is right, so the range is checked just for
        // content taller than the viewport, such as 600 pixels in 400.
        if (needed > scroll->viewport()->height()) {
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        }
    }
};

QTEST_MAIN(ConfirmInViewTest)
#include "confirm_in_view_test.moc"
