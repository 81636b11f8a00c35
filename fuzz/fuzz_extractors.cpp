// The three extractors on arbitrary text, both as it arrives and after the
// document-text normalisation. They must never fail and must keep their
// output contracts, however long the runs of digits, commas and spaces; and
// the text scanned in pieces, as a long document is, gives what the whole
// text gives.
#include "fuzz_support.h"

#include "core/document/document_text.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/field_scanner.h"

using namespace qm;

namespace {

void runExtractors(const QString& text) {
    fuzz::checkDateCandidates(extractDates(text), text);
    fuzz::checkAmountCandidates(extractAmounts(text), text);
    const QString vendor = detectVendor(text);
    // Every vendor row's display name is shorter than 20 characters.
    if (vendor.size() > 20) {
        fuzz::fail("implausible vendor", vendor);
    }
    if (text.isEmpty() && !vendor.isEmpty()) {
        fuzz::fail("vendor found in an empty text", vendor);
    }
}

// Pieces of pieceLength units, each scanned as it comes.
void checkPiecesGiveTheWhole(const QString& text, qsizetype pieceLength) {
    static const LearnedVendors learned = [] {
        LearnedVendors made;
        made.vendorByNumber.insert(QStringLiteral("T1234567890123"), QStringLiteral("学習"));
        made.names = {{QStringLiteral("商店"), 1}, {QStringLiteral("山田商店"), 2}};
        return made;
    }();
    DocumentReadResult whole;
    extractFields(text, learned, whole);
    FieldScanner scanner(learned, pieceLength);
    for (qsizetype at = 0; at < text.size(); at += pieceLength)
        scanner.append(QStringView(text).mid(at, pieceLength));
    const ExtractedFields pieces = scanner.finish();
    if (candidateValues(pieces.dates) != whole.dates ||
        candidateSourceNames(pieces.dates) != whole.dateSources ||
        candidateValues(pieces.amounts) != whole.amounts ||
        candidateSourceNames(pieces.amounts) != whole.amountSources ||
        pieces.vendor.value != whole.vendor)
        fuzz::fail("the text scanned in pieces gives other candidates than the whole", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = fuzz::textFromBytes(data, size);
    runExtractors(raw);
    const QString normalized = normalizeDocumentText(raw);
    runExtractors(normalized);
    // Short inputs in pieces of a few units; long ones in about 64 pieces, so
    // that the scans per input stay bounded.
    checkPiecesGiveTheWhole(normalized, qsizetype(1 + size % 13 + size / 64));
    return 0;
}
