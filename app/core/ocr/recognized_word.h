#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace qm {

// A word the recogniser read, and where: enough to put it back on the page
// (an invisible, searchable text layer) or to point at it in a preview.
struct RecognizedWord {
    int page = 0; // from 0
    // On the upright page (as shown), in fractions of its width and height,
    // so that it fits the page whatever resolution it is drawn at.
    QRectF box;
    QString text;
    double confidence = 0; // the recogniser's, 0 to 100
};

using RecognizedWords = QList<RecognizedWord>;

} // namespace qm
