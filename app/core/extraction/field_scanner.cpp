#include "core/extraction/field_scanner.h"

#include <algorithm>

namespace qm {

FieldScanner::FieldScanner(const LearnedVendors& learned, qsizetype unitsBetweenScans)
    : m_unitsBetweenScans(unitsBetweenScans), m_vendor(learned) {}

void FieldScanner::append(QStringView text) {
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
    return {m_dates.candidates(), m_amounts.candidates(), m_vendor.vendor()};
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
