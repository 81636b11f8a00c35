#pragma once

#include <QString>
#include <QStringView>

namespace qm {

// The beginning and the end of a text that arrives in pieces, held for the
// rules that read a document's layout: the issuer and the shop stand at the
// top, the totals at the end of a receipt or of an invoice's last page. A
// receipt is held whole; of a long document only the first and the last
// `partLength` units, each cut at a line break, so memory stays bounded.
class TextSample final {
public:
    explicit TextSample(qsizetype partLength = 16 * 1024) : m_partLength(partLength) {}

    void append(QStringView text);

    // The first part, ending at the last line break it holds (the whole text
    // when it is short).
    QStringView head() const;
    // The head, and the last part after a line break when the text was longer
    // than two parts: "head\n…tail".
    QString text() const;

private:
    qsizetype m_partLength;
    QString m_head;
    QString m_tail; // what came after the head; trimmed to 2 parts at most
    bool m_cutTail = false;
};

} // namespace qm
