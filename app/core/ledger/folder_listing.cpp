/*
 * Opens the folder with a directory iterator and reports whether that worked; passing the
 * error_code makes a failed open a false result instead of an exception.
 */
#include "core/ledger/folder_listing.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace qm {

bool canListFolder(const QString& folder) {
    std::error_code error;
#ifdef Q_OS_WIN
    const std::filesystem::path path(folder.toStdWString());
#else
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
#endif
    std::filesystem::directory_iterator listing(path, error);
    return !error;
}

} // namespace qm
