#pragma once

#include "core/extraction/field_extraction.h"

#include <QList>
#include <QStringView>

namespace qm {

// The amount candidates with the one the receipt itself proves moved to the
// front: the amount that equals subtotal + tax, paid - change or the sum of
// the items, that a payment line repeats, or that stands on the (last) total
// line, however recognition garbled its label. The candidates keep their
// order otherwise; an amount the rules missed or cut short (¥5.,950, $11.51)
// is put in front when the receipt proves it. The moved candidate's source
// says why ("checked-sum", "paid-change", ...). When nothing proves another
// amount, the list stays as it is.
// `text` is the document text or the part of it that holds its totals.
// Pure.
QList<Candidate> rankAmounts(QList<Candidate> listed, QStringView text);

} // namespace qm
