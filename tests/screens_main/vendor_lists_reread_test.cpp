// The command line changes the favorites and files a receipt while the app
// runs; the vendor picker and the settings screen, opened afterwards from the
// page, list what is stored now, not what the page read at its start.

#include "app_window_harness.h"
#include "core/storage/settings_store.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/shell/app_window.h"
#include "ui/vendors/settings_screen.h"
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/tile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace qm;
using namespace qm::testing;

namespace {

// The app in this process and the command line in a child process share one settings file. The
// path below and XDG_CONFIG_HOME in cli() must therefore change together, or the two would work on
// different stores.
struct Harness : AppWindowHarness {
    // Where the command line finds the store under XDG_CONFIG_HOME.
    Harness()
        : AppWindowHarness({.settingsFile = QStringLiteral("config/quillmarsh/quillmarsh.ini")}) {}

    // Runs quillmarsh-cli on this harness's store; its exit code.
    int cli(const QStringList& arguments) const {
        QProcess process;
        // Starts from a copy of the system environment, because setProcessEnvironment replaces the
        // whole environment and the child still needs the remaining variables.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QM_CLI_PATH), arguments);
        // A program that fails to start, runs beyond a minute or crashes gives -1, so the tests'
        // comparison with 0 fails for these as well.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process.exitCode();
    }
};

// "name count" per visible tile ("name " without a count).
QStringList visibleTiles(const QWidget* root, const QString& objectName) {
    QStringList tiles;
    for (const Tile* tile : root->findChildren<Tile*>(objectName)) {
        // Hidden tiles are skipped. Visibility is judged relative to the root, so the result does
        // not depend on whether the root itself is on screen.
        if (tile->isVisibleTo(root)) {
            const auto* count = tile->findChild<QLabel*>(QStringLiteral("useCountLabel"));
            tiles.append(tile->title() + u' ' + (count ? count->text() : QString()));
        }
    }
    return tiles;
}

} // namespace

class VendorListsRereadTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The order is the point of the test: the page loads first, the command line then changes the
    // store, and only after that are the picker and the settings screen opened. A list kept from
    // the page's start would lack the new entries.
    void pickerAndSettingsShowWhatTheCommandLineStored() {
        Harness h;
        const QString receipt = h.dir.filePath(QStringLiteral("inbox/r.pdf"));
        QVERIFY(writeSimpleReceiptPdf(receipt, {QStringLiteral("領収書 2024年5月1日 ¥1,100")}));
        h.drop(receipt);
        QTRY_VERIFY_WITH_TIMEOUT(!h.app->homePage()->isLoading(), 30000);

        // After the page has loaded its history: two filings and a favorite.
        for (const char* name : {"a.pdf", "b.pdf"}) {
            // The two receipts hold different text, their own file names, but are filed under the
            // same vendor, date and amount. The history should thus show one vendor used twice,
            // not two entries.
            const QString other = h.dir.filePath(QStringLiteral("inbox/") + QLatin1String(name));
            QVERIFY(writeSimpleReceiptPdf(other, {QString::fromLatin1(name)}));
            QCOMPARE(
                h.cli({QStringLiteral("file"), other, QStringLiteral("--date"),
                       QStringLiteral("20240501"), QStringLiteral("--amount"),
                       QStringLiteral("100"), QStringLiteral("--vendor"),
                       QStringLiteral("ヨドバシ"), QStringLiteral("--save-dir"), h.saveFolder()}),
                0);
        }
        QCOMPARE(
            h.cli({QStringLiteral("favorites"), QStringLiteral("add"), QStringLiteral("楽天")}), 0);

        QStringList favorites;
        QStringList history;
        // The click below does not return while the picker is open, so the picker has to be read
        // and closed from a timer that fires inside its event loop. The timer must be started
        // before the click.
        QTimer inspect;
        QObject::connect(&inspect, &QTimer::timeout, [&] {
            auto* picker = h.app->findChild<VendorPickerDialog*>();
            // The lists load after the picker appears, so a tick that comes too early does nothing
            // and the next one, 20 ms later, tries again. The tiles are copied as text before
            // reject closes the picker.
            if (picker && picker->favoritesLoaded() && picker->historyLoaded()) {
                inspect.stop();
                favorites = visibleTiles(picker, QStringLiteral("favoriteTile"));
                history = visibleTiles(picker, QStringLiteral("historyTile"));
                picker->reject();
            }
        });
        inspect.start(20);
        // Opens the picker and returns when it has been closed.
        QTest::mouseClick(h.app->findChild<QAbstractButton*>(QStringLiteral("vendorPickerButton")),
                          Qt::LeftButton);
        // The timer stops only once both lists were loaded and read, so this fails if the picker
        // never got that far.
        QTRY_VERIFY_WITH_TIMEOUT(!inspect.isActive(), 10000);
        QCOMPARE(favorites, QStringList{QStringLiteral("楽天 ")});
        QCOMPARE(history, QStringList{QStringLiteral("ヨドバシ 2回")});

        // Added after the picker has closed, so the settings screen cannot pass by reusing what
        // the picker loaded; it has to read the store again.
        QCOMPARE(
            h.cli({QStringLiteral("favorites"), QStringLiteral("add"), QStringLiteral("Amazon")}),
            0);
        QTest::mouseClick(h.app->findChild<QAbstractButton*>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        SettingsScreen* screen = nullptr;
        // The condition is evaluated again on each try and assigns screen as it goes. The null
        // test comes first, so isLoadingFavorites is not called before the screen exists.
        QTRY_VERIFY_WITH_TIMEOUT((screen = h.app->findChild<SettingsScreen*>()) != nullptr &&
                                     !screen->isLoadingFavorites(),
                                 10000);
        // Amazon is expected first although it was added last. The parentheses around the list
        // keep its comma from splitting the macro's arguments.
        QCOMPARE(screen->favorites(),
                 (QStringList{QStringLiteral("Amazon"), QStringLiteral("楽天")}));
    }
};

QTEST_MAIN(VendorListsRereadTest)
#include "vendor_lists_reread_test.moc"
