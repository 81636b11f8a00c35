#include "core/vendors/favorite_vendors_storage.h"

#include "core/base/debug_log.h"
#include "core/base/json_text.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"

#include <QSet>

using nlohmann::ordered_json;

namespace qm {
namespace {

QString favoritesKey() {
    return QString::fromLatin1(settings_keys::favoriteVendors);
}

// The strings of the stored array; `damaged` when the text is no JSON array
// or holds anything but strings.
QStringList readableNames(const QString& text, bool& damaged) {
    damaged = false;
    if (text.isEmpty()) {
        return {};
    }
    const auto json = json_text::parseAs(text, ordered_json::value_t::array);
    if (!json) {
        damaged = true;
        return {};
    }
    QStringList names;
    names.reserve(qsizetype(json->size()));
    for (const auto& element : *json) {
        if (element.is_string()) {
            names.append(QString::fromStdString(element.get<std::string>()));
        } else {
            damaged = true;
        }
    }
    return names;
}

// The stored list as far as it can be read, keeping a damaged text under a
// backup key first. Call with the store's lock held; throws when the store
// cannot be read or the backup cannot be written.
QStringList readKeepingDamage(SettingsStore& store, std::optional<StoreDamage>& damage) {
    const std::optional<QString> text = store.readString(favoritesKey());
    if (!text) {
        return {};
    }
    bool damaged = false;
    QStringList names = readableNames(*text, damaged);
    if (damaged) {
        damage = keepDamagedValue(store, favoritesKey(), *text);
        debugLog(QStringLiteral("お気に入りの一部が壊れています。読み取れた名前: ") +
                 QString::number(names.size()) + QStringLiteral("件、退避先: ") +
                 damage->backupKey);
    }
    return names;
}

bool isBlankName(const QString& name) {
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (!c.isSpace() && category != QChar::Other_Control && category != QChar::Other_Format) {
            return false;
        }
    }
    return true;
}

} // namespace

QStringList importableNames(const QStringList& names) {
    QStringList result;
    QSet<QString> seen;
    seen.reserve(names.size());
    for (const QString& name : names) {
        if (!isBlankName(name) && !seen.contains(name)) {
            seen.insert(name);
            result.append(name);
        }
    }
    return result;
}

QStringList FavoriteVendorsStorage::loadFavorites() const {
    QStringList names;
    try {
        m_store.exclusively([&] { names = readKeepingDamage(m_store, m_damage); });
        return names;
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("お気に入りの読み込みに失敗: ") + describeFailure(failure));
    }
    // Without the lock or the backup (a read-only settings folder): what can
    // be read, the stored text left as it is.
    try {
        bool damaged = false;
        const std::optional<QString> text = m_store.readString(favoritesKey());
        return text ? readableNames(*text, damaged) : QStringList();
    } catch (...) {
        return {};
    }
}

QStringList FavoriteVendorsStorage::change(const std::function<bool(QStringList&)>& edit) {
    QStringList names;
    m_store.exclusively([&] {
        names = readKeepingDamage(m_store, m_damage);
        if (edit(names)) {
            m_store.writeString(favoritesKey(), json_text::dump(json_text::stringArray(names)));
        }
    });
    return names;
}

void FavoriteVendorsStorage::saveFavorites(const QStringList& names) {
    change([&](QStringList& stored) {
        stored = names;
        return true;
    });
}

QStringList FavoriteVendorsStorage::addFavorite(const QString& name) {
    return change([&](QStringList& names) {
        names.removeOne(name);
        names.prepend(name);
        return true;
    });
}

QStringList FavoriteVendorsStorage::removeFavorite(const QString& name) {
    return change([&](QStringList& names) {
        names.removeOne(name);
        return true;
    });
}

QStringList FavoriteVendorsStorage::editFavorite(const QString& oldName, const QString& newName) {
    return change([&](QStringList& names) {
        const qsizetype index = names.indexOf(oldName);
        if (index < 0) {
            return false;
        }
        names[index] = newName;
        return true;
    });
}

QStringList FavoriteVendorsStorage::importReplace(const QStringList& names) {
    const QStringList importable = importableNames(names);
    change([&](QStringList& stored) {
        stored = importable;
        return true;
    });
    return importable;
}

QStringList FavoriteVendorsStorage::importMerge(const QStringList& names) {
    const QStringList imported = importableNames(names);
    return change([&](QStringList& stored) {
        // The imported names in file order, then the stored names; each
        // imported name takes the place of its first stored occurrence.
        QSet<QString> pending(imported.cbegin(), imported.cend());
        QStringList merged = imported;
        merged.reserve(imported.size() + stored.size());
        for (const QString& name : std::as_const(stored)) {
            if (!pending.remove(name)) {
                merged.append(name);
            }
        }
        stored = std::move(merged);
        return true;
    });
}

} // namespace qm
