#pragma once

#include "core/ocr/scanned_document_recognition.h"

namespace qm {

// recognizeScannedPages from the module qm_ocr, loaded on the first call (and
// kept loaded): beside the program, in ../lib/quillmarsh of an installed tree,
// or where the build wrote it. Throws DocumentReadError when the module cannot
// be loaded, and whatever recognition throws. Blocking; any thread.
ScanRecognition recognizeScannedPagesInModule(const QByteArray& pdfBytes,
                                              const QList<int>& pageIndices,
                                              const ScanRecognitionCallbacks& callbacks);

} // namespace qm
