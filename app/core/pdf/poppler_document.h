#pragma once

#include <QByteArray>
#include <memory>

namespace poppler {
class document;
}

namespace qm {

// Opens a PDF held in memory with poppler, without a password. The document
// reads straight from pdfBytes, which must stay alive and unchanged for as
// long as the document does. Throws DocumentReadError (core/base/errors.h)
// with the user-facing description when the bytes are no PDF that can be
// opened or a password is needed to open it.
//
// Thread rules: a poppler document must not be shared between threads, but
// any number of documents, also over the same bytes, may be used on
// different threads at the same time. Callable from any thread.
std::unique_ptr<poppler::document> openPdfDocument(const QByteArray& pdfBytes);

} // namespace qm
