/*
 * Asks QStandardPaths on every call and caches nothing; a location the platform cannot determine
 * comes back as an empty string.
 */
#include "services/standard_known_folders.h"

#include <QStandardPaths>

namespace qm {

QString StandardKnownFolders::documents() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString StandardKnownFolders::configuration() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString StandardKnownFolders::temporary() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

} // namespace qm
