#include "core/vendors/favorite_vendors_storage.h"

#include "core/base/json_text.h"
#include "core/storage/settings_store.h"

using nlohmann::ordered_json;

namespace qm {
namespace {

QString favoritesKey() {
    return QString::fromLatin1(settings_keys::favoriteVendors);
}

QStringList decodeNames(const QString& text) {
    const ordered_json json = json_text::parse(text);
    if (!json.is_array()) {
        return {};
    }
    QStringList names;
    names.reserve(qsizetype(json.size()));
    for (const auto& element : json) {
        if (!element.is_string()) {
            return {};
        }
        names.append(QString::fromStdString(element.get<std::string>()));
    }
    return names;
}

} // namespace

QStringList FavoriteVendorsStorage::loadFavorites() const {
    try {
        const std::optional<QString> text = m_store.readString(favoritesKey());
        if (!text || text->isEmpty()) {
            return {};
        }
        return decodeNames(*text);
    } catch (...) {
        // A damaged value reads as no favorites; the next save replaces it.
        return {};
    }
}

void FavoriteVendorsStorage::saveFavorites(const QStringList& names) {
    m_store.writeString(favoritesKey(), json_text::dump(json_text::stringArray(names)));
}

QStringList FavoriteVendorsStorage::addFavorite(const QString& name) {
    QStringList names = loadFavorites();
    names.removeOne(name);
    names.prepend(name);
    saveFavorites(names);
    return names;
}

QStringList FavoriteVendorsStorage::removeFavorite(const QString& name) {
    QStringList names = loadFavorites();
    names.removeOne(name);
    saveFavorites(names);
    return names;
}

QStringList FavoriteVendorsStorage::editFavorite(const QString& oldName, const QString& newName) {
    QStringList names = loadFavorites();
    const qsizetype index = names.indexOf(oldName);
    if (index >= 0) {
        names[index] = newName;
        saveFavorites(names);
    }
    return names;
}

QStringList FavoriteVendorsStorage::importReplace(const QStringList& names) {
    saveFavorites(names);
    return names;
}

QStringList FavoriteVendorsStorage::importMerge(const QStringList& names) {
    QStringList merged = loadFavorites();
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        merged.removeOne(*name);
        merged.prepend(*name);
    }
    saveFavorites(merged);
    return merged;
}

} // namespace qm
