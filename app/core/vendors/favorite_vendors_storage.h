#pragma once

#include "core/base/errors.h"
#include "core/storage/damaged_value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qm {

class SettingsStore;

// The exchange file is not what it should be; the flows show
// "インポート失敗: " + message.
class ImportFormatError : public AppException {
public:
    using AppException::AppException;
};

// A JSON value of the wrong type (top level not an object, a non-string
// name); the flows show "インポートに失敗しました: " + description, which
// says in Japanese what was found and, for a name, which one it is.
class ImportTypeError : public std::runtime_error {
public:
    explicit ImportTypeError(const QString& description)
        : std::runtime_error(description.toStdString()) {}
};

// Favorite vendor names, newest first, stored as one compact JSON array under
// "vostrel_qm_favorite_vendors". Holds no list: every call reads the store,
// and every change is a read-modify-write under the store's lock (shared by
// all processes of the app) that ends before the call returns. A damaged
// stored value is kept under a backup key before anything writes the list;
// the names that can be read are used. All calls block: run them off the UI
// thread.
class FavoriteVendorsStorage {
public:
    explicit FavoriteVendorsStorage(SettingsStore& store) : m_store(store) {}

    // The names that can be read (damage: the strings of a stored array, or
    // none). Never throws.
    QStringList loadFavorites() const;
    // Changes throw when the store cannot be read or written; then nothing
    // is written.
    void saveFavorites(const QStringList& names);
    QStringList addFavorite(const QString& name);
    QStringList removeFavorite(const QString& name);
    QStringList editFavorite(const QString& oldName, const QString& newName);
    // Imported names go through importableNames first.
    QStringList importReplace(const QStringList& names);
    // Linear: the imported names first, then the stored ones not imported.
    QStringList importMerge(const QStringList& names);

    // Set by the call that found the stored value damaged and kept it (see
    // StoreDamage::newlyKept: tell the user only when it is set).
    const std::optional<StoreDamage>& damage() const { return m_damage; }

    // Exchange file (two-space layout, no trailing line feed).
    QString exportAsJson(const QDateTime& now) const;
    QString exportToFile(const QString& path, const QDateTime& now) const;
    // The importable names of an exchange file. Throws FileSystemError when
    // it cannot be read or is no UTF-8; ImportFormatError when it is no JSON
    // (the message says why, at which line and character) or no favorites
    // file; ImportTypeError for a value of the wrong type.
    QStringList readFromFile(const QString& path) const;
    static QStringList parseImportedJson(const QString& text);

private:
    QStringList change(const std::function<bool(QStringList&)>& edit);

    SettingsStore& m_store;
    mutable std::optional<StoreDamage> m_damage;
};

// The names of an imported list that can be favorites: names made only of
// white space, control or formatting characters (or nothing) are dropped, and
// so is every repetition of a name (the first occurrence stays). Linear.
QStringList importableNames(const QStringList& names);

// "qm_favorites_YYYYMMDD.json"
QString defaultExportFileName(const QDate& localDate);

} // namespace qm
