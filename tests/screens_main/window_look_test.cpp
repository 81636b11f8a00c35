// How the window reads at any size: tooltips in the theme's style, the title
// shortened with an ellipsis in a narrow window.

#include "core/storage/settings_store.h"
#include "support/ui_fakes.h"
#include "ui/shell/app_window.h"
#include "ui/style/app_theme.h"
#include "ui/style/tool_tip_style.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace qm;
using namespace qm::testing;

namespace {

// Qt keeps its tooltip widget in a private class, so the tip is found by class name among the
// top-level widgets. Visibility is checked too, because a tip that was used before can remain as a
// hidden widget. Null means no tip is up yet, and the caller keeps polling.
QWidget* visibleTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

class WindowLookTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, so the style is in place on the application before the first tip
    // is created.
    void initTestCase() { installToolTipStyle(*qApp); }

    // A widget's own colour (the purple save-folder link, a grey hint) never
    // reaches its tooltip.
    void toolTipKeepsTheThemeColours_data() {
        QTest::addColumn<QString>("widgetSheet");
        QTest::newRow("purple link") << QStringLiteral("color: %1;").arg(theme::primary().name());
        QTest::newRow("grey hint") << QStringLiteral("color: #9E9E9E; font-size: 11px;");
        // The baseline: a label without a sheet of its own must give the same tip colours as the
        // two styled ones.
        QTest::newRow("no sheet") << QString();
    }
    void toolTipKeepsTheThemeColours() {
        QFETCH(QString, widgetSheet);
        QWidget window;
        window.resize(400, 200);
        auto* link = new QLabel(QStringLiteral("/home/user/領収書"), &window);
        link->setStyleSheet(widgetSheet);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The label is passed as the tip's widget on purpose: through it Qt lets a widget's style
        // sheet reach the tip, which is the leak this test guards against.
        QToolTip::showText(link->mapToGlobal(QPoint(4, 4)), QStringLiteral("保存先フォルダを開く"),
                           link);
        QWidget* tip = nullptr;
        // The macro evaluates its expression again on each try, so the assignment inside it leaves
        // tip pointing at the widget found by the try that passed.
        QTRY_VERIFY((tip = visibleTip()) != nullptr);
        const QPalette expected = theme::palette();
        QCOMPARE(tip->palette().color(tip->foregroundRole()),
                 expected.color(QPalette::ToolTipText));
        QCOMPARE(tip->palette().color(tip->backgroundRole()),
                 expected.color(QPalette::ToolTipBase));
        // Sized for its padded text, not for the sheet it had before: a tip
        // sized before its sheet changed showed only the top rows of its text.
        QCOMPARE(tip->size(), tip->sizeHint());
        QToolTip::hideText();
    }

    void titleElidesInANarrowWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        QTest::newRow("1280") << 1280 << false;
        QTest::newRow("200") << 200 << true;
    }
    void titleElidesInANarrowWindow() {
        QFETCH(int, width);
        QFETCH(bool, elided);
        QTemporaryDir dir;
        // The settings file lives in the temporary directory and the services hold plain pointers,
        // so the declaration order matters: the window is destroyed first, then the services, the
        // settings and last the directory.
        SettingsStore settings(dir.filePath(QStringLiteral("s.ini")));
        settings.writeString(QStringLiteral("save_directory"), dir.path());
        FakePackageInfo info;
        // The build number after the plus sign must not show: "1.3.2+8" appears in the title as
        // "v1.3.2".
        info.version = QStringLiteral("1.3.2+8");
        AppServices services;
        services.packageInfo = &info;
        services.settings = &settings;
        AppWindow app(services);
        app.resize(width, 600);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        const auto* title = app.findChild<QLabel*>(QStringLiteral("pageTitle"));
        QVERIFY(title);
        const QString full = QStringLiteral("クイルマーシュ v1.3.2");
        if (elided) {
            QVERIFY2(title->text().endsWith(QStringLiteral("…")), qPrintable(title->text()));
            // Dropping the one-character ellipsis must leave an unchanged beginning of the full
            // title, so text cut from the middle or the front would fail here.
            QVERIFY(full.startsWith(title->text().chopped(1)));
            QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        } else {
            QCOMPARE(title->text(), full);
        }
    }
};

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
