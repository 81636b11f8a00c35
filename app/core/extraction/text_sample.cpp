/*
 * Collects a streamed text into a head that fills first and stays as it is once full, and a tail
 * that takes the rest, so that text() can return either everything or the two ends joined.
 */
#include "core/extraction/text_sample.h"

#include <algorithm>

namespace qm {

void TextSample::append(QStringView text) {
    const qsizetype toHead = std::min(text.size(), m_partLength - m_head.size());
    if (toHead > 0) {
        m_head += text.left(toHead);
        text = text.mid(toHead);
    }
    if (text.isEmpty())
        return;
    m_tail += text;
    // Trimmed in steps of a part, so each unit is moved at most twice.
    if (m_tail.size() > 2 * m_partLength) {
        m_tail.remove(0, m_tail.size() - m_partLength);
        m_cutTail = true;
    }
}

QStringView TextSample::head() const {
    if (m_tail.isEmpty())
        return m_head;
    // Without a line break lastIndexOf() gives -1 and the head comes back empty.
    const qsizetype lineBreak = m_head.lastIndexOf(QLatin1Char('\n'));
    return QStringView(m_head).left(lineBreak + 1);
}

QString TextSample::text() const {
    if (!m_cutTail)
        return m_head + m_tail;
    QStringView tail = m_tail;
    tail = tail.right(m_partLength);
    // Without a line break the whole part is kept.
    tail = tail.mid(tail.indexOf(QLatin1Char('\n')) + 1);
    QString sample = head().toString();
    sample += QLatin1Char('\n');
    sample += tail;
    return sample;
}

} // namespace qm
