#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace qm {

// Where on a page a proposed value is printed: the page (from 1) and a box in
// PDF points from the page's top-left corner, the page as it is shown (its
// rotation applied). For an image the points are those of the PDF it is
// filed as, which is also the size the preview gives its page.
struct EvidenceBox {
    int page = 0;
    QRectF rect;
    friend bool operator==(const EvidenceBox&, const EvidenceBox&) = default;
};

// One place of a value: a box per line its characters stand on (a value
// broken over two lines has two).
using EvidenceBoxes = QList<EvidenceBox>;

// The places of the candidates of a reading, parallel to its lists: the
// boxes of every place (within the first pages) where dates[i] and
// amounts[i] are printed, in document order; an empty list when a value was
// not found printed (a vendor of the dictionary under another spelling, a
// date the recogniser read differently word by word).
struct CandidateEvidence {
    QList<EvidenceBoxes> dates;
    QList<EvidenceBoxes> amounts;
    EvidenceBoxes vendor;
    friend bool operator==(const CandidateEvidence&, const CandidateEvidence&) = default;
};

// A word printed on a page (the characters between spaces on one line) and
// its box, as the places above: what a click or a drag over the preview
// picks from the page.
struct PrintedWord {
    int page = 0;
    QRectF rect;
    QString text;
    friend bool operator==(const PrintedWord&, const PrintedWord&) = default;
};

using PrintedWords = QList<PrintedWord>;

} // namespace qm
