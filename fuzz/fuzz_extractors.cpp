// The three extractors on arbitrary text, both as it arrives and after the
// document-text normalisation. They must never fail and must keep their
// output contracts, however long the runs of digits, commas and spaces.
#include "fuzz_support.h"

#include "core/document/document_text.h"
#include "core/extraction/field_extraction.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initialiseRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = fuzz::textFromBytes(data, size);
    runExtractors(raw);
    runExtractors(normalizeDocumentText(raw));
    return 0;
}
