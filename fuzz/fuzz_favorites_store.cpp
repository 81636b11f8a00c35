// The stored favorites value ("vostrel_qm_favorite_vendors") decoded from
// arbitrary text. Loading never fails (damage reads as an empty list), and a
// list that loads must be stored back and loaded again unchanged.
#include "fuzz_support.h"

#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"

using namespace qm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SettingsStore store(fuzz::scratchDirectory() + QStringLiteral("/favorites.ini"));
    FavoriteVendorsStorage storage(store);
    const QString text = fuzz::textFromBytes(data, size);
    store.writeString(QString::fromLatin1(settings_keys::favoriteVendors), text);
    if (store.readString(QString::fromLatin1(settings_keys::favoriteVendors)) != text) {
        fuzz::fail("the settings store did not give back the stored text", text);
    }

    QStringList names;
    try {
        names = storage.loadFavorites();
    } catch (const std::exception& failure) {
        fuzz::fail("loadFavorites threw", QString::fromUtf8(failure.what()) + u'\n' + text);
    }

    storage.saveFavorites(names);
    if (storage.loadFavorites() != names) {
        fuzz::fail("saved favorites did not load back unchanged", text);
    }
    return 0;
}
