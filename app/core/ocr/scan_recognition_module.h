#pragma once

#include "core/ocr/scanned_document_recognition.h"

namespace qm {

// The entries of the module qm_ocr (recognition and the image PDF writer),
// loaded on the first call and kept loaded: beside the program, in
// ../lib/quillmarsh of an installed tree, or where the build wrote it. Each
// throws DocumentReadError when the module cannot be loaded, and whatever the
// entry throws. Blocking; any thread.

ScanRecognition recognizeScannedPagesInModule(const QByteArray& pdfBytes,
                                              const QList<int>& pageIndices,
                                              const ScanRecognitionCallbacks& callbacks);

ScanRecognition recognizeImagePagesInModule(const QByteArray& imageBytes,
                                            const ScanRecognitionCallbacks& callbacks);

// searchablePdfFromImage (searchable_image_pdf.h).
QByteArray searchablePdfFromImageInModule(const QByteArray& imageBytes,
                                          const RecognizedWords& words);

} // namespace qm
