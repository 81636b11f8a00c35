#pragma once

#include "core/document/candidate_evidence.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace qm {

// What the user picked from the page with a click or a drag: the printed
// text, and the date and the amount it reads as (each empty when it reads as
// none). The values are those a candidate would have: YYYYMMDD and digits.
struct PrintedPick {
    QString text;
    QString date;
    QString amount;
    bool isEmpty() const { return text.isEmpty(); }
};

// The word under `point` (in points on page `page`, from 1), read with the
// words beside it on its line: a click on the 5 of "2024年 5月 1日" picks the
// date, a click on "1,320" the amount 1320. Nothing when no word is there.
PrintedPick pickAt(const PrintedWords& words, int page, QPointF point);

// The words a drag over `area` (in points on page `page`) covers, line by
// line in reading order, and the first date and amount they read as.
PrintedPick pickIn(const PrintedWords& words, int page, const QRectF& area);

} // namespace qm
