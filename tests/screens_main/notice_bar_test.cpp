#include "ui/shell/notice_bar.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString filedTitle = QStringLiteral("20240501_1100_Amazon.pdf として保存しました!");
const QString filedSubtitle = QStringLiteral("保存先: 2024/05/");

// Whether any pixel in the columns of the title's first underscore, inside the
// title's rows, is drawn in the (white) text colour rather than the green bar.
bool underscoreDrawn(qm::NoticeBar& bar, const QLabel& title) {
    const QImage image = bar.grab().toImage();
    const QFontMetrics metrics(title.font());
    const QRect area = title.geometry().intersected(bar.rect());
    const int start = title.contentsRect().left() + metrics.horizontalAdvance(filedTitle.left(8));
    const int advance = metrics.horizontalAdvance(QLatin1Char('_'));
    // The middle half of the underscore's advance, clear of its neighbours' edges.
    const int left = area.left() + start + advance / 4;
    const int right = area.left() + start + advance * 3 / 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = left; x <= right; ++x) {
            if (qGray(image.pixel(x, y)) >= 200) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class NoticeBarTest final : public QObject {
    Q_OBJECT

private slots:
    // The success title is bold and carries a file name with underscores; the
    // bar must give the whole line box to it, whatever was shown before.
    void filedTitleShowsWhole_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("narrowTo");
        QTest::newRow("first notice") << QString() << 0;
        QTest::newRow("after a one-line message") << QStringLiteral("読み込みました") << 0;
        QTest::newRow("after a long error")
            << QStringLiteral("ファイルを開けませんでした: ").repeated(6) << 0;
        QTest::newRow("window narrows while shown") << QStringLiteral("読み込みました") << 480;
    }
    void filedTitleShowsWhole() {
        QFETCH(QString, before);
        QFETCH(int, narrowTo);
        QWidget window;
        window.resize(1280, 720);
        auto* bar = new qm::NoticeBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!before.isEmpty()) {
            bar->showMessage(before, 60000);
            QCOMPARE(bar->visibleText(), before);
            bar->hideCurrent();
        }
        bar->showPersistentSuccess(filedTitle, filedSubtitle, QStringLiteral("開く"), [] {});
        QTRY_COMPARE(bar->visibleText(), filedTitle);
        if (narrowTo > 0) {
            window.resize(narrowTo, 720);
        }
        QCoreApplication::processEvents();

        const auto* title = bar->findChild<QLabel*>(QStringLiteral("noticeTitle"));
        QVERIFY(title);
        QVERIFY(title->isVisible());
        QVERIFY2(title->height() >= title->heightForWidth(title->width()),
                 qPrintable(QStringLiteral("title is %1 px tall, its text needs %2")
                                .arg(title->height())
                                .arg(title->heightForWidth(title->width()))));
        QVERIFY(title->height() >= QFontMetrics(title->font()).height());
        QVERIFY(bar->rect().contains(title->geometry()));
        QVERIFY(underscoreDrawn(*bar, *title));
    }

    // A filing success that is still open gives way to the next notice; every
    // other notice keeps its display time and the next one waits behind it.
    void laterNoticeAfter_data() {
        QTest::addColumn<bool>("firstIsSuccess");
        QTest::addColumn<QString>("expectedVisible");
        QTest::addColumn<int>("expectedQueued");
        QTest::newRow("filing success is replaced")
            << true << QStringLiteral("インポート失敗") << 0;
        QTest::newRow("message keeps its time") << false << QStringLiteral("読み込みました") << 1;
    }
    void laterNoticeAfter() {
        QFETCH(bool, firstIsSuccess);
        QFETCH(QString, expectedVisible);
        QFETCH(int, expectedQueued);
        QWidget window;
        window.resize(1280, 720);
        auto* bar = new qm::NoticeBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (firstIsSuccess) {
            bar->showPersistentSuccess(filedTitle, filedSubtitle, QStringLiteral("開く"), [] {});
        } else {
            bar->showMessage(QStringLiteral("読み込みました"), 60000);
        }
        bar->showError(QStringLiteral("インポート失敗"));
        QCOMPARE(bar->visibleText(), expectedVisible);
        QCOMPARE(bar->queuedCount(), expectedQueued);
        QVERIFY(bar->isVisible());
    }

    // A success notice shown while the next document comes up does not lie
    // over its confirm button: it rises above the button while the button is
    // shown, and goes back down once it is hidden.
    void noticeLeavesTheConfirmButtonVisible() {
        QWidget window;
        window.resize(1280, 720);
        auto* confirm = new QWidget(&window);
        confirm->setGeometry(24, 720 - 80, 560, 56); // the left column's confirm bar
        confirm->hide();
        auto* bar = new qm::NoticeBar(&window);
        bar->keepClear(confirm);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bar->showPersistentSuccess(filedTitle, filedSubtitle, QStringLiteral("開く"), [] {});
        const int atTheBottom = bar->geometry().bottom();
        QVERIFY(bar->geometry().intersects(confirm->geometry()));
        confirm->show();
        QVERIFY(!bar->geometry().intersects(confirm->geometry()));
        QVERIFY(bar->geometry().bottom() < confirm->geometry().top());
        confirm->hide();
        QCOMPARE(bar->geometry().bottom(), atTheBottom);
    }

    // Until it is replaced, the success notice's action still opens the folder.
    void successActionRunsWhileShown() {
        QWidget window;
        window.resize(1280, 720);
        auto* bar = new qm::NoticeBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int opened = 0;
        bar->showPersistentSuccess(filedTitle, filedSubtitle, QStringLiteral("開く"),
                                   [&opened] { ++opened; });
        auto* action = bar->findChild<QPushButton*>(QStringLiteral("noticeAction"));
        QVERIFY(action && action->isVisible());
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QVERIFY(!bar->hasVisibleNotice());
    }

    // The filing success offers "📁 開く" and "元に戻す" side by side; each runs
    // its own action once and closes the notice. A one-action notice hides the
    // second button again.
    void twoActionsSideBySide() {
        QWidget window;
        window.resize(1280, 720);
        auto* bar = new qm::NoticeBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList ran;
        bar->showPersistentSuccess(filedTitle, filedSubtitle,
                                   {{QStringLiteral("📁 開く"), [&ran] { ran << "open"; }},
                                    {QStringLiteral("元に戻す"), [&ran] { ran << "undo"; }}});
        auto* first = bar->findChild<QPushButton*>(QStringLiteral("noticeAction"));
        auto* second = bar->findChild<QPushButton*>(QStringLiteral("noticeSecondAction"));
        QVERIFY(first->isVisible() && second->isVisible());
        QCOMPARE(second->text(), QStringLiteral("元に戻す"));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(ran, QStringList{QStringLiteral("undo")});
        QVERIFY(!bar->hasVisibleNotice());

        QTest::qWait(10); // the next notice follows as a separate step
        bar->showPersistentSuccess(filedTitle, filedSubtitle, QStringLiteral("開く"), [] {});
        QTRY_VERIFY(bar->hasVisibleNotice());
        QVERIFY(first->isVisible());
        QVERIFY(!second->isVisible());
    }
};

QTEST_MAIN(NoticeBarTest)
#include "notice_bar_test.moc"
