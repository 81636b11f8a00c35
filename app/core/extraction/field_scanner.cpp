#include "core/extraction/field_scanner.h"

#include "core/extraction/amount_ranking.h"
#include "core/extraction/issuer_detection.h"
#include "core/extraction/vendor_dictionary.h"
#include "core/extraction/vendor_habits.h"

#include <algorithm>

namespace qm {

FieldScanner::FieldScanner(const LearnedVendors& learned, qsizetype unitsBetweenScans)
    : m_learned(learned), m_unitsBetweenScans(unitsBetweenScans), m_vendor(learned) {}

namespace {

// The vendor the document itself names when nobody taught one: a chain or
// issuer of the dictionary, else the issuer its layout shows.
Candidate vendorNamedIn(QStringView head) {
    if (QString name = VendorDictionary::builtIn().firstVendorIn(head); !name.isEmpty())
        return {name, CandidateSource::Dictionary};
    if (QString name = issuerName(head); !name.isEmpty())
        return {name, CandidateSource::Issuer};
    return {};
}

} // namespace

void FieldScanner::append(QStringView text) {
    m_sample.append(text);
    m_held += text;
    m_unscanned += text.size();
    // A search still undecided at the end of the held text starts again at
    // the next scan, over everything carried since. Scanning only once the
    // new text is as long as what was carried keeps the total work linear
    // even when a search stays undecided over a long stretch.
    const qsizetype carried = m_held.size() - m_unscanned;
    if (m_unscanned >= std::max(m_unitsBetweenScans, carried))
        scanHeld(false);
}

ExtractedFields FieldScanner::finish() {
    scanHeld(true);
    const QString sample = m_sample.text();
    ExtractedFields fields{m_dates.candidates(), rankAmounts(m_amounts.candidates(), sample),
                           m_vendor.vendor()};
    if (fields.vendor.value.isEmpty()) {
        fields.vendor = vendorNamedIn(m_sample.head());
    } else if (fields.vendor.source == CandidateSource::Base &&
               namesOnlyAPaymentMethod(sample, fields.vendor.value)) {
        // The table's vendor only as a way of paying (楽天Edy on a shop's
        // receipt) gives way to the shop the document names, if it names one.
        if (Candidate named = vendorNamedIn(m_sample.head()); !named.value.isEmpty())
            fields.vendor = named;
    }
    // What the user chose for this vendor's documents before goes first.
    if (const auto habit = m_learned.habits.constFind(fields.vendor.value);
        habit != m_learned.habits.constEnd()) {
        QList<QStringList> wordsBeforeDates;
        for (const Candidate& date : std::as_const(fields.dates))
            wordsBeforeDates.append(m_dates.wordsBefore(date.value));
        fields.dates = applyDateHabit(std::move(fields.dates), *habit, wordsBeforeDates);
        fields.amounts = applyAmountHabit(std::move(fields.amounts), *habit, sample);
    }
    return fields;
}

void FieldScanner::scanHeld(bool wholeTail) {
    m_dates.scan(m_held, m_heldStart, wholeTail);
    m_amounts.scan(m_held, m_heldStart, wholeTail);
    m_vendor.scan(m_held, m_heldStart, wholeTail);
    m_unscanned = 0;
    const qsizetype needed =
        std::min({m_dates.neededFrom(), m_amounts.neededFrom(), m_vendor.neededFrom()});
    const qsizetype drop = std::clamp<qsizetype>(needed - m_heldStart, 0, m_held.size());
    m_held.remove(0, drop);
    m_heldStart += drop;
}

} // namespace qm
