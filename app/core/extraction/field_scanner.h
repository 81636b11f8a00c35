#pragma once

#include "core/extraction/candidate_scans.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/learned_vendors.h"
#include "core/extraction/text_sample.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace qm {

struct ExtractedFields {
    QList<Candidate> dates;
    QList<Candidate> amounts;
    Candidate vendor;
};

// The three extractors over a text that arrives in pieces (a long document's
// normalised pages, in order), holding only the stretch that a pattern may
// still need: a few pages at most, not the document. finish() gives exactly
// what the extractors give on the whole text, wherever the pieces were cut.
// Not thread-safe: one thread at a time. `learned` must outlive the scanner.
class FieldScanner final {
public:
    // Scans whenever unitsBetweenScans units have come in since the last
    // scan: larger pieces cost less per unit, smaller ones hold less text.
    explicit FieldScanner(const LearnedVendors& learned, qsizetype unitsBetweenScans = 64 * 1024);

    void append(QStringView text);

    // Scans what is left; call once, after the last append.
    ExtractedFields finish();

private:
    void scanHeld(bool wholeTail);

    const LearnedVendors& m_learned;
    const qsizetype m_unitsBetweenScans;
    QString m_held;            // the text from m_heldStart on
    qsizetype m_heldStart = 0; // offset of m_held in the whole text
    qsizetype m_unscanned = 0; // units appended since the last scan
    DateCandidateScan m_dates;
    AmountCandidateScan m_amounts;
    VendorScan m_vendor;
    TextSample m_sample;
};

} // namespace qm
