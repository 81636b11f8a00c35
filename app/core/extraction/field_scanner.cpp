#include "core/extraction/field_scanner.h"

#include <algorithm>

namespace qm {

FieldScanner::FieldScanner(const LearnedVendors& learned, qsizetype unitsBetweenScans)
    : m_unitsBetweenScans(unitsBetweenScans), m_vendor(learned) {}

void FieldScanner::append(QStringView text) {
    m_held += text;
    m_unscanned += text.size();
    if (m_unscanned >= m_unitsBetweenScans)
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
