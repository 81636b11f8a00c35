#pragma once

// Test doubles for the seams the vendor screens use, and a small world that
// ties them to a real settings store in a temporary INI file.

#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "services/app_services.h"
#include "services/favorites_prompts.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "services/page_navigator.h"
#include "support/fixed_clock.h"

#include <QAbstractButton>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qm::testing {

struct ShownNotice {
    QString message;
    int displayMs = 0;
    bool isError = false;
};

class RecordingNotices final : public Notices {
public:
    void showError(const QString& message, int displayMs) override {
        shown.append({message, displayMs, true});
    }
    void showMessage(const QString& message, int displayMs) override {
        shown.append({message, displayMs, false});
    }
    void showPersistentSuccess(const QString& title, const QString&, const QString&,
                               std::function<void()>) override {
        shown.append({title, -1, false});
    }
    void hideCurrent() override {}

    QList<ShownNotice> shown;
};

// Answers the file dialogs from queued values; `whileOpen` runs as if the
// user did something else while the dialog was up (e.g. closed the screen).
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget*, const QString& title,
                                    const QStringList& extensions) override {
        ++openCalls;
        lastTitle = title;
        lastExtensions = extensions;
        runWhileOpen();
        return openAnswer;
    }
    std::optional<QString> pickFolder(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*, const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override {
        ++saveCalls;
        lastTitle = title;
        lastSuggestedName = suggestedName;
        lastExtensions = extensions;
        runWhileOpen();
        return saveAnswer;
    }

    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    std::function<void()> whileOpen;
    int openCalls = 0;
    int saveCalls = 0;
    QString lastTitle;
    QString lastSuggestedName;
    QStringList lastExtensions;

private:
    void runWhileOpen() {
        if (whileOpen) {
            whileOpen();
        }
    }
};

class ScriptedFavoritesPrompts final : public FavoritesPrompts {
public:
    std::optional<ImportChoice> askImportChoice(QWidget*, int currentCount,
                                                int importCount) override {
        ++choiceCalls;
        lastCounts = {currentCount, importCount};
        if (whileOpen) {
            whileOpen();
        }
        return choiceAnswer;
    }
    std::optional<QString> askVendorName(QWidget*, const QString& title, const QString& initialText,
                                         const QString& acceptLabel) override {
        ++nameCalls;
        lastTitle = title;
        lastInitialText = initialText;
        lastAcceptLabel = acceptLabel;
        if (whileOpen) {
            whileOpen();
        }
        return nameAnswer;
    }

    std::optional<ImportChoice> choiceAnswer;
    std::optional<QString> nameAnswer;
    std::function<void()> whileOpen;
    int choiceCalls = 0;
    int nameCalls = 0;
    QPair<int, int> lastCounts;
    QString lastTitle;
    QString lastInitialText;
    QString lastAcceptLabel;
};

// Owns pushed pages like the real navigator and deletes popped ones later.
class RecordingNavigator final : public PageNavigator {
public:
    ~RecordingNavigator() override { qDeleteAll(pages); }
    void push(QWidget* page) override { pages.append(page); }
    void pop(QWidget* page) override {
        popped.append(page);
        pages.removeOne(page);
        page->hide();
        page->deleteLater();
    }
    QList<QWidget*> pages;
    QList<QWidget*> popped;
};

// A temporary settings store plus the fakes, ready to hand to a screen.
struct ScreenWorld {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store =
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    RecordingNotices notices;
    ScriptedFileDialogs fileDialogs;
    ScriptedFavoritesPrompts prompts;
    FixedClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15, 250))};

    AppServices services() {
        AppServices s;
        s.settings = store.get();
        s.notices = &notices;
        s.fileDialogs = &fileDialogs;
        s.favoritesPrompts = &prompts;
        s.clock = &clock;
        return s;
    }
    FavoriteVendorsStorage storage() { return FavoriteVendorsStorage(*store); }
    QStringList stored() { return storage().loadFavorites(); }
    void storeFavorites(const QStringList& names) { storage().saveFavorites(names); }
    std::optional<QString> rawStored() {
        return store->readString(QString::fromLatin1(settings_keys::favoriteVendors));
    }
    void storeRaw(const QString& text) {
        store->writeString(QString::fromLatin1(settings_keys::favoriteVendors), text);
    }
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
        }
        return path;
    }
    QStringList messages() const {
        QStringList texts;
        for (const ShownNotice& notice : notices.shown) {
            texts.append(notice.message);
        }
        return texts;
    }
};

// The names of the visible widgets called `objectName` under `root`, in
// layout order (creation order within a section; hidden leftovers skipped).
inline QStringList visibleVendorNames(const QWidget* root, const QString& objectName) {
    QStringList names;
    for (const QWidget* w : root->findChildren<QWidget*>(objectName)) {
        if (w->isVisibleTo(root)) {
            names.append(w->property("vendorName").toString());
        }
    }
    return names;
}

// The visible widget called `objectName` whose vendorName is `name`.
template <typename T = QWidget>
T* findVendorWidget(const QWidget* root, const QString& objectName, const QString& name) {
    for (T* w : root->findChildren<T*>(objectName)) {
        if (w->isVisibleTo(root) && w->property("vendorName").toString() == name) {
            return w;
        }
    }
    return nullptr;
}

} // namespace qm::testing
