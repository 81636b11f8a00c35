/*
 * Builds a real AppWindow on test services and a temporary folder, and lets tests drop files on it
 * as a user would. Folders and settings are set up first, then the window, which is handed
 * pointers to members of the harness. The harness must therefore outlive any use of the window.
 */
#include "app_window_harness.h"

#include "ui/main_page/main_page.h"
#include "ui/shell/notice_bar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>

namespace qm::testing {

AppWindowHarness::AppWindowHarness(const AppWindowOptions& options)
    : clock(options.now), reader(options.reader) {
    start(options);
}

AppWindowHarness::~AppWindowHarness() = default;

// QVERIFY returns from the function it fails in: a function of its own.
void AppWindowHarness::start(const AppWindowOptions& options) {
    // Set before the store and the window exist. The variable belongs to the process and is not
    // restored when the harness goes.
    if (options.configInTempDir) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    }
    QDir(dir.path()).mkpath(QStringLiteral("inbox"));
    QDir(dir.path()).mkpath(QStringLiteral("save"));
    settings = std::make_unique<SettingsStore>(dir.filePath(options.settingsFile));
    // Written before the window is built, so the folder is already chosen when the window starts.
    if (options.presetSaveFolder) {
        settings->writeString(QStringLiteral("save_directory"), saveFolder());
    }
    if (!options.packageVersion.isEmpty()) {
        packageInfo.version = options.packageVersion;
    }
    AppServices services;
    services.fileDialogs = &dialogs;
    services.packageInfo = &packageInfo;
    services.settings = settings.get();
    services.programRunner = &runner;
    services.saveFolderPrompts = &prompts;
    services.clock = &clock;
    if (options.fakeUrlLauncher) {
        services.urlLauncher = &urls;
    }
    // Without a reader in the options, the field keeps the default AppServices gives it.
    if (reader) {
        services.reader = &*reader;
    }
    app = std::make_unique<AppWindow>(services);
    app->resize(options.size);
    app->show();
    // On failure QVERIFY leaves only start(); the constructor still completes.
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
}

QString AppWindowHarness::saveFolder() const {
    return dir.filePath(QStringLiteral("save"));
}

QString AppWindowHarness::inbox(const QString& name) const {
    return dir.filePath(QStringLiteral("inbox/") + name);
}

MainPage* AppWindowHarness::page() const {
    return app->homePage();
}

NoticeBar* AppWindowHarness::notices() const {
    return app->notices();
}

void AppWindowHarness::drop(const QStringList& paths) const {
    QList<QUrl> files;
    for (const auto& path : paths) {
        files << QUrl::fromLocalFile(path);
    }
    // sendEvent returns once the event is handled, so the data can live on the stack for both
    // events.
    QMimeData mime;
    mime.setUrls(files);
    auto* target = find<QWidget>(QStringLiteral("dropArea"));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

} // namespace qm::testing
