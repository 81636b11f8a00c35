#include "core/base/errors.h"
#include "core/filing/filing.h"
#include "core/filing/free_file_name.h"
#include "core/filing/native_file_ops.h"

#include <functional>

namespace qm {
namespace detail {

QString suffixedPath(const QString& path, int n) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const bool dotInFileName = dot > path.lastIndexOf(u'/');
    const QString stem = dotInFileName ? path.left(dot) : path;
    const QString extension = dotInFileName ? path.mid(dot) : QString();
    return stem + u'_' + QString::number(n) + extension;
}

QString allNamesTakenMessage() {
    return QStringLiteral("100個以上の同名ファイルが既に存在します");
}

namespace {
QString firstFreePath(const QString& path, const std::function<bool(const QString&)>& isTaken) {
    if (!isTaken(path)) {
        return path;
    }
    for (int n = 2; n <= highestNameSuffix; ++n) {
        QString candidate = suffixedPath(path, n);
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
    throw AppException(allNamesTakenMessage());
}
} // namespace

QString firstUnoccupiedPath(const QString& path) {
    return firstFreePath(path, native::nameIsTaken);
}

} // namespace detail

QString getUniqueFilePath(const QString& path) {
    return detail::firstFreePath(path, [](const QString& candidate) {
        return native::probeEntry(candidate) == native::EntryKind::File;
    });
}

} // namespace qm
