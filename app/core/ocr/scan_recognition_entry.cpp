// The one symbol of the module qm_ocr: qm_core looks it up after loading the
// module and calls recognition and the image PDF writer through the entries it
// returns.

#include "core/ocr/scanned_document_recognition.h"
#include "core/ocr/searchable_image_pdf.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const qm::OcrModuleEntries* qmOcrModuleEntries() {
    static const qm::OcrModuleEntries entries{&qm::recognizeScannedPages, &qm::recognizeImagePages,
                                              &qm::searchablePdfFromImage};
    return &entries;
}
