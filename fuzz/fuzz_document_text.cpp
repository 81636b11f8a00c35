// The whole reading pipeline on arbitrary bytes: the file is read, opened by
// the PDF engine, its page texts joined and normalised, and the extractors
// run. Whatever the bytes, readDocument must come back with one of its
// outcomes and the message that belongs to it.
#include "fuzz_support.h"

#include "core/document/document_text.h"

#include <QFile>

using namespace qm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzz::scratchDirectory() + QStringLiteral("/input.pdf");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size)) {
            fuzz::fail("cannot write the scratch PDF", path);
        }
    }

    // Recognising image-only pages takes seconds per page, beyond the time
    // limit per input; the reading of the PDF itself is what is fuzzed here.
    DocumentReadOptions options;
    options.recognizeScans = false;
    const DocumentReadResult result = readDocumentWith(path, options);
    switch (result.status) {
    case DocumentReadStatus::Ok:
        if (result.message.trimmed().isEmpty()) {
            fuzz::fail("Ok with a blank text");
        }
        fuzz::checkDateCandidates(result.dates, result.message);
        fuzz::checkAmountCandidates(result.amounts, result.message);
        break;
    case DocumentReadStatus::NoText:
        if (result.message != noTextMessage() || !result.dates.isEmpty() ||
            !result.amounts.isEmpty() || !result.vendor.isEmpty()) {
            fuzz::fail("no-text outcome with other content", result.message);
        }
        break;
    case DocumentReadStatus::Error:
        if (!result.message.startsWith(QStringLiteral("エラー: ")) || !result.dates.isEmpty() ||
            !result.amounts.isEmpty()) {
            fuzz::fail("error outcome without its prefix or with candidates", result.message);
        }
        break;
    case DocumentReadStatus::NotPdf:
        fuzz::fail("a .pdf path was refused by its name", result.message);
    case DocumentReadStatus::Cancelled:
        fuzz::fail("cancelled without a cancel check", result.message);
    }
    return 0;
}
