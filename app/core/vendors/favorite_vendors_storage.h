#pragma once

#include "core/base/errors.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qm {

class SettingsStore;

// The exchange file is not what it should be; the flows show
// "インポート失敗: " + message.
class ImportFormatError : public AppException {
public:
    using AppException::AppException;
};

// A JSON value of the wrong type (top level not an object, a non-string
// name); the flows show "インポートに失敗しました: " + description.
class ImportTypeError : public std::runtime_error {
public:
    explicit ImportTypeError(const QString& description)
        : std::runtime_error(description.toStdString()) {}
};

// Favorite vendor names, newest first, stored as one compact JSON array under
// "vostrel_qm_favorite_vendors". Holds no data: every call reads the store,
// and every change writes it back before returning.
class FavoriteVendorsStorage {
public:
    explicit FavoriteVendorsStorage(SettingsStore& store) : m_store(store) {}

    QStringList loadFavorites() const; // never throws; damaged -> empty
    void saveFavorites(const QStringList& names);
    QStringList addFavorite(const QString& name);
    QStringList removeFavorite(const QString& name);
    QStringList editFavorite(const QString& oldName, const QString& newName);
    QStringList importReplace(const QStringList& names);
    QStringList importMerge(const QStringList& names);

    // Exchange file (two-space layout, no trailing line feed).
    QString exportAsJson(const QDateTime& now) const;
    QString exportToFile(const QString& path, const QDateTime& now) const;
    QStringList readFromFile(const QString& path) const;
    static QStringList parseImportedJson(const QString& text);

private:
    SettingsStore& m_store;
};

// "qm_favorites_YYYYMMDD.json"
QString defaultExportFileName(const QDate& localDate);

} // namespace qm
