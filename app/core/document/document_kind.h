#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// What a dropped or picked file is taken for, by its name (any letter case):
// the content is checked when it is read.
enum class DocumentKind {
    Pdf,   // ".pdf"
    Image, // a photo or scan: ".jpg", ".jpeg", ".png", ".tif", ".tiff", ".webp", ".heic", ".heif"
    Unsupported, // anything else; refused before a byte is read
};

DocumentKind documentKindOf(const QString& path);

// Pdf or Image.
bool isSupportedDocument(const QString& path);

// Every supported suffix, lower case without the dot ("pdf" first), for the
// file dialogs' filter.
QStringList supportedDocumentSuffixes();

} // namespace qm
