#pragma once

// A small world that ties the shared screen fakes to a real settings store in
// a temporary INI file, and lookups of the vendor screens' rows.

#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "services/app_services.h"
#include "support/fixed_clock.h"
#include "support/ui_fakes.h"

#include <QAbstractButton>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qm::testing {

// A temporary settings store plus the fakes, ready to hand to a screen.
struct ScreenWorld {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store =
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    RecordingNotices notices;
    FakeFileDialogs fileDialogs;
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
