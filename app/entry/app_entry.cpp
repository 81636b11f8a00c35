// The entry of the application library (data/app.so), called once by the
// engine on the UI thread.

#include "core/base/clock.h"
#include "core/storage/settings_store.h"
#include "quillmarsh/app_abi.h"
#include "services/app_services.h"
#include "services/desktop_url_launcher.h"
#include "services/host_package_info.h"
#include "services/process_program_runner.h"
#include "services/qt_file_dialogs.h"
#include "services/qt_translations.h"
#include "services/single_instance.h"
#include "services/standard_known_folders.h"
#include "ui/main_page/dialog_save_folder_prompts.h"
#include "ui/shell/app_window.h"
#include "ui/style/app_theme.h"
#include "ui/style/tool_tip_style.h"
#include "ui/vendors/dialog_favorites_prompts.h"

#include <QApplication>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

namespace {

// The real services live as long as the process.
struct PlatformServices {
    std::unique_ptr<qm::QtFileDialogs> fileDialogs;
    std::unique_ptr<qm::HostPackageInfo> packageInfo;
    std::unique_ptr<qm::StandardKnownFolders> knownFolders;
    std::unique_ptr<qm::SettingsStore> settings;
    std::unique_ptr<qm::DesktopUrlLauncher> urlLauncher;
    std::unique_ptr<qm::ProcessProgramRunner> programRunner;
    std::unique_ptr<qm::DialogSaveFolderPrompts> saveFolderPrompts;
    std::unique_ptr<qm::SystemClock> clock;
    std::unique_ptr<qm::DialogFavoritesPrompts> favoritesPrompts;
};

PlatformServices& platformServices() {
    static PlatformServices services;
    return services;
}

// A failed registration must not stop the start: the rest of the app works
// without that one service.
void registerGuarded(const char* name, const std::function<void()>& registration) {
    try {
        registration();
    } catch (const std::exception& error) {
        std::printf("Failed to register %s: %s. The app may not work as expected.\n", name,
                    error.what());
        std::fflush(stdout);
    } catch (...) {
        std::printf("Failed to register %s: unknown error. The app may not work as expected.\n",
                    name);
        std::fflush(stdout);
    }
}

qm::AppServices registerPlatformServices() {
    auto& owned = platformServices();
    qm::AppServices services;
    registerGuarded("file dialogs", [&] {
        owned.fileDialogs = std::make_unique<qm::QtFileDialogs>();
        services.fileDialogs = owned.fileDialogs.get();
    });
    registerGuarded("package info", [&] {
        owned.packageInfo = std::make_unique<qm::HostPackageInfo>();
        services.packageInfo = owned.packageInfo.get();
    });
    registerGuarded("known folders", [&] {
        owned.knownFolders = std::make_unique<qm::StandardKnownFolders>();
        services.knownFolders = owned.knownFolders.get();
    });
    registerGuarded("settings store", [&] {
        owned.settings = std::make_unique<qm::SettingsStore>();
        services.settings = owned.settings.get();
    });
    registerGuarded("url launcher", [&] {
        owned.urlLauncher = std::make_unique<qm::DesktopUrlLauncher>();
        services.urlLauncher = owned.urlLauncher.get();
    });

    owned.programRunner = std::make_unique<qm::ProcessProgramRunner>();
    services.programRunner = owned.programRunner.get();
    owned.saveFolderPrompts = std::make_unique<qm::DialogSaveFolderPrompts>();
    services.saveFolderPrompts = owned.saveFolderPrompts.get();
    owned.clock = std::make_unique<qm::SystemClock>();
    services.clock = owned.clock.get();
    owned.favoritesPrompts = std::make_unique<qm::DialogFavoritesPrompts>();
    services.favoritesPrompts = owned.favoritesPrompts.get();
    return services;
}

// The documents named on the command line ("quillmarsh a.pdf b.jpg", or
// the file manager's "Open with"); options are Qt's or the host's.
QStringList documentArguments() {
    QStringList documents;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-'))
            documents.append(arguments[i]);
    }
    return documents;
}

// Another window of this user's app is running: it gets the documents, and
// this start ends before it shows anything.
void handOverIfRunning(const QString& channel, const QStringList& documents) {
    if (!qm::handOverToRunningInstance(channel, documents))
        return;
    std::printf("quillmarsh is already running: %lld document(s) handed to its window.\n",
                static_cast<long long>(documents.size()));
    std::fflush(stdout);
    // Nothing was started yet that would need an orderly end.
    std::exit(EXIT_SUCCESS);
}

// This window answers later starts; its own documents are taken once it runs.
void listenForLaterStarts(qm::AppWindow& root, const QString& channel,
                          const QStringList& documents) {
    auto* server = new qm::InstanceServer(&root);
    if (!server->listen(channel)) {
        std::printf("Other starts cannot hand documents to this window (%s).\n",
                    qPrintable(server->errorString()));
        std::fflush(stdout);
    }
    QObject::connect(server, &qm::InstanceServer::documentsReceived, &root,
                     &qm::AppWindow::openDocuments);
    if (!documents.isEmpty())
        QTimer::singleShot(0, &root, [&root, documents] { root.openDocuments(documents); });
}

} // namespace

extern "C" Q_DECL_EXPORT int quillmarsh_app_main(const QmAppHost* host) {
    if (host == nullptr || host->runApp == nullptr) {
        return 1;
    }
    const QStringList documents = documentArguments();
    const QString channel = qm::singleInstanceName();
    handOverIfRunning(channel, documents);
    // Before any widget exists, so that Qt's own texts come up in Japanese.
    if (auto* application = QCoreApplication::instance()) {
        if (qm::QtTranslations::install(*application).isEmpty()) {
            std::printf("Qt's Japanese translations (qtbase_ja.qm) were not found; Qt's own "
                        "texts stay in English.\n");
            std::fflush(stdout);
        }
    }
    const auto services = registerPlatformServices();
    // The theme is set for the whole application so that dialogs share it.
    QApplication::setPalette(qm::theme::palette());
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qm::installToolTipStyle(*application);
    }
    auto* root = new qm::AppWindow(services);
    listenForLaterStarts(*root, channel, documents);
    host->runApp(host->engine, root);
    return 0;
}
