/*
 * Classifies a path by its lower-cased suffix alone, without opening the file. One image list
 * serves both the classification and the list of supported suffixes, so a suffix added there
 * reaches both.
 */
#include "core/document/document_kind.h"

#include <algorithm>

namespace qm {
namespace {

const QStringList& imageSuffixes() {
    static const QStringList suffixes{QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("png"),  QStringLiteral("tif"),
                                      QStringLiteral("tiff"), QStringLiteral("webp"),
                                      QStringLiteral("heic"), QStringLiteral("heif")};
    return suffixes;
}

QString suffixOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // Both separators count on every platform.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // A dot in a folder name is no suffix: "a.b/scan" gives "". With neither dot nor separator
    // both indexes are -1, which also gives "" and so Unsupported.
    return dot > slash ? path.mid(dot + 1).toLower() : QString();
}

} // namespace

DocumentKind documentKindOf(const QString& path) {
    const QString suffix = suffixOf(path);
    if (suffix == QLatin1String("pdf"))
        return DocumentKind::Pdf;
    if (imageSuffixes().contains(suffix))
        return DocumentKind::Image;
    return DocumentKind::Unsupported;
}

bool isSupportedDocument(const QString& path) {
    return documentKindOf(path) != DocumentKind::Unsupported;
}

QStringList supportedDocumentSuffixes() {
    return QStringList{QStringLiteral("pdf")} + imageSuffixes();
}

} // namespace qm
