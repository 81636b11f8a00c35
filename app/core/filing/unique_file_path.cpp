#include "core/base/errors.h"
#include "core/extraction/file_name_suggestion.h"
#include "core/filing/filing.h"
#include "core/filing/free_file_name.h"
#include "core/filing/native_file_ops.h"

#include <functional>

namespace qm {
namespace detail {

QString suffixedPath(const QString& path, int n) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const bool dotInFileName = dot > slash;
    const QString folder = path.left(slash + 1);
    const QString stem = path.mid(slash + 1, (dotInFileName ? dot : path.size()) - slash - 1);
    const QString suffix = u'_' + QString::number(n) + (dotInFileName ? path.mid(dot) : QString());
    // Suggested names leave room for the suffix (reservedFileNameBytes). A
    // name made elsewhere, such as an original put back by an undo, may not:
    // its stem gives way at the end rather than the file system refusing the
    // name as too long.
    return folder + cutToUtf8Bytes(stem, maxFileNameBytes - suffix.toUtf8().size()) + suffix;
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
