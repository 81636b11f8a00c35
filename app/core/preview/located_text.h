#pragma once

#include "core/document/candidate_evidence.h"
#include "core/ocr/recognized_word.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace poppler {
class page;
}

namespace qm {

// A page's text with the place of every character: the text a pattern can
// search, and for each of its UTF-16 units the box (in points, from the
// page's top-left corner) of the glyph it came from. Spaces and line feeds
// put between words have no box (a null rect). The text is NFKC-normalised
// character by character, as the document text is, so the values the
// extractors proposed are found in it as they found them.
struct LocatedPage {
    int page = 0; // from 1
    QString text;
    QList<QRectF> boxes; // parallel to text

    // The boxes of text[start, start + length): one per line the stretch
    // runs over, each the union of its glyphs' boxes.
    EvidenceBoxes boxesOf(qsizetype start, qsizetype length) const;
    // The page's words (runs without white space) with their boxes, in
    // text order.
    PrintedWords words() const;
};

// The text layer of a PDF page, from its glyph boxes: words in poppler's
// reading order, a line feed where the next word starts on another line, a
// space where the next word stands apart.
LocatedPage locatedTextLayer(poppler::page& page, int pageNumber);

// What the recogniser read on one page (words of that page only), each
// character given its share of its word's box; `pageSize` is the page as
// shown, in points.
LocatedPage locatedRecognizedPage(const RecognizedWords& words, int pageNumber, QSizeF pageSize);

} // namespace qm
