/*
 * Copies a damaged settings text to a numbered backup key beside the original, and words the
 * notice naming that key. The StoreDamage returned by the first step supplies the second.
 */
#include "core/storage/damaged_value.h"

#include "core/base/debug_log.h"
#include "core/storage/settings_store.h"

namespace qm {
namespace {
constexpr int mostKeptCopies = 100;
}

StoreDamage keepDamagedValue(SettingsStore& store, const QString& key, const QString& text) {
    StoreDamage damage{key, {}, store.location(), true};
    for (int n = 1; n <= mostKeptCopies; ++n) {
        const QString candidate =
            key + QStringLiteral("_damaged") + (n == 1 ? QString() : u'_' + QString::number(n));
        const std::optional<QString> kept = store.readString(candidate);
        if (kept && *kept == text) {
            damage.backupKey = candidate;
            damage.newlyKept = false;
            return damage;
        }
        // The first free slot ends the search: with _damaged and _damaged_2 holding other texts, n
        // = 3 writes _damaged_3. If the write throws, no StoreDamage is returned.
        if (!kept) {
            store.writeString(candidate, text);
            debugLog(QStringLiteral("壊れた保存データを退避: ") + key + QStringLiteral(" -> ") +
                     candidate);
            damage.backupKey = candidate;
            return damage;
        }
    }
    // A hundred different damaged texts kept: the last slot takes the newest.
    damage.backupKey = key + QStringLiteral("_damaged_") + QString::number(mostKeptCopies);
    store.writeString(damage.backupKey, text);
    return damage;
}

QString damagedStoreNotice(const StoreDamage& damage, const QString& what) {
    // One arg() call takes all three values, so a "%2" inside a path or key is not itself
    // replaced.
    return QStringLiteral(
               "保存されていた%1の一部が壊れていたため、読み取れた分だけを読み込みました。"
               "元のデータは設定ファイル %2 の「%3」に残してあります。")
        .arg(what, damage.location, damage.backupKey);
}

} // namespace qm
