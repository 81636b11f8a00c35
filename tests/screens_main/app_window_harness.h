// The main window as the screen tests drive it: fakes for every platform
// seam, a real settings file and folders in a temporary directory, the window
// shown and exposed. Tests derive from it to add their own helpers.

#pragma once

#include "core/document/reader_process.h"
#include "core/storage/settings_store.h"
#include "support/ui_fakes.h"
#include "ui/shell/app_window.h"

#include <QDateTime>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace qm {
class NoticeBar;
class MainPage;
} // namespace qm

namespace qm::testing {

// What differs between the screen tests' windows.
struct AppWindowOptions {
    QSize size{1000, 720};
    // Whether the settings already name the harness's save folder.
    bool presetSaveFolder = true;
    // The settings file, relative to the temporary directory.
    QString settingsFile = QStringLiteral("settings.ini");
    // Points XDG_CONFIG_HOME at "config" in the temporary directory before
    // the window starts, so nothing the app keeps there escapes the test.
    bool configInTempDir = false;
    // Wires a FakeUrlLauncher; otherwise the app keeps its own.
    bool fakeUrlLauncher = false;
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    QString packageVersion{};            // empty: FakePackageInfo's own
    std::optional<ReaderSetup> reader{}; // none: the app's default reader
};

// Owns the window and everything it was given; creates "save" and "inbox" in
// the temporary directory. Fails the running test when the window is not
// exposed.
class AppWindowHarness {
public:
    explicit AppWindowHarness(const AppWindowOptions& options = {});
    virtual ~AppWindowHarness();
    AppWindowHarness(const AppWindowHarness&) = delete;
    AppWindowHarness& operator=(const AppWindowHarness&) = delete;

    QString saveFolder() const;
    QString inbox(const QString& name) const;
    MainPage* page() const;
    NoticeBar* notices() const;
    template <typename T> T* find(const QString& name) const { return app->findChild<T*>(name); }
    // Drags the files onto the page's drop area and drops them there.
    void drop(const QStringList& paths) const;
    void drop(const QString& path) const { drop(QStringList{path}); }

    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    FakePackageInfo packageInfo;
    FakeSaveFolderPrompts prompts;
    FakeProgramRunner runner;
    FakeUrlLauncher urls;
    FixedClock clock;
    std::optional<ReaderSetup> reader;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppWindow> app;

private:
    void start(const AppWindowOptions& options);
};

} // namespace qm::testing
