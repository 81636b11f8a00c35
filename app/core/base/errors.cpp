/*
 * Picks a failure's text by its dynamic type; types other than the two tested fall back to what(),
 * read as UTF-8.
 */
#include "core/base/errors.h"

namespace qm {

QString describeFailure(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const AppException*>(&failure)) {
        return QStringLiteral("Exception: ") + own->message();
    }
    if (const auto* fs = dynamic_cast<const FileSystemError*>(&failure)) {
        return fs->description();
    }
    return QString::fromUtf8(failure.what());
}

} // namespace qm
