/*
 * Text may be dropped up to the slowest pattern's resume offset, less the longest look-behind of
 * the set.
 */
#include "core/extraction/candidate_scans.h"

#include <algorithm>
#include <limits>

namespace qm {

PatternResumes::PatternResumes(const std::vector<const EcmaRegex*>& patterns)
    : m_resume(patterns.size(), 0) {
    for (const EcmaRegex* pattern : patterns)
        m_lookBehindReach = std::max(m_lookBehindReach, pattern->lookBehindReach());
}

qsizetype PatternResumes::neededFrom() const {
    // With no patterns, min_element would return end(), which must not be dereferenced.
    if (m_resume.empty())
        return std::numeric_limits<qsizetype>::max();
    const qsizetype first = *std::min_element(m_resume.begin(), m_resume.end());
    // Resume offsets 40 and 3 with reach 5 give 0, not -2.
    return std::max<qsizetype>(0, first - m_lookBehindReach);
}

} // namespace qm
