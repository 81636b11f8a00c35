// The one symbol of the module qm_ocr: qm_core looks it up after loading the
// module and calls recognition through the pointer it returns.

#include "core/ocr/scanned_document_recognition.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT qm::RecognizeScannedPages qmScanRecognizer() {
    return &qm::recognizeScannedPages;
}
