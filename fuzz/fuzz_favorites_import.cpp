// The favorites exchange-file parser on arbitrary text. It may refuse a file
// only with its two failure kinds, which the import flow tells apart; any
// other exception would reach the user under the wrong notice. A list it
// accepts must survive an export and a second import unchanged.
#include "fuzz_support.h"

#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"

#include <QDateTime>

using namespace qm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textFromBytes(data, size);
    QStringList names;
    try {
        names = FavoriteVendorsStorage::parseImportedJson(text);
    } catch (const ImportFormatError&) {
        return 0;
    } catch (const ImportTypeError&) {
        return 0;
    } catch (const std::exception& other) {
        fuzz::fail("parseImportedJson threw neither a format error nor a type failure",
                   QString::fromUtf8(other.what()) + QStringLiteral("\n--- input ---\n") + text);
    }

    static SettingsStore store(fuzz::scratchDirectory() + QStringLiteral("/import.ini"));
    FavoriteVendorsStorage storage(store);
    storage.importReplace(names);
    const QString exported =
        storage.exportAsJson(QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15, 250)));
    QStringList again;
    try {
        again = FavoriteVendorsStorage::parseImportedJson(exported);
    } catch (const std::exception& failure) {
        fuzz::fail("an exported file does not import",
                   QString::fromUtf8(failure.what()) + u'\n' + exported);
    }
    if (again != names) {
        fuzz::fail("export then import changed the names", exported);
    }
    return 0;
}
