/*
 * Works out which printed places the preview outlines for the values now in the form. Each field's
 * value is looked up in what the reading found, and a value with no known place adds nothing. The
 * outlines are appended as date, amount, vendor, with a pointed candidate that fills no field
 * after them. The functions keep no state, so the same arguments give the same list.
 */
#include "ui/main_page/evidence_outlines.h"

#include "ui/style/app_theme.h"

namespace qm {
namespace {

// The places of `value` among the candidates, or none.
EvidenceBoxes placesOf(const QStringList& candidates, const QList<EvidenceBoxes>& places,
                       const QString& value) {
    // The lists run in parallel: candidate 2 has its boxes at places[2]. A typed value gives -1,
    // and a places list shorter than the candidates gives no boxes instead of an index past the
    // end.
    const qsizetype index = value.isEmpty() ? -1 : candidates.indexOf(value);
    return index >= 0 && index < places.size() ? places[index] : EvidenceBoxes();
}

EvidenceBoxes placesOf(const ReadEvidence& read, EvidenceKind kind, const QString& value) {
    switch (kind) {
    case EvidenceKind::Date:
        return placesOf(read.dates, read.places.dates, value);
    case EvidenceKind::Amount:
        return placesOf(read.amounts, read.places.amounts, value);
    case EvidenceKind::Vendor:
        // There is one vendor and no list, so editing a single character of the field drops its
        // outline.
        return !value.isEmpty() && value == read.vendor ? read.places.vendor : EvidenceBoxes();
    }
    return {};
}

} // namespace

QColor evidenceColour(EvidenceKind kind) {
    switch (kind) {
    case EvidenceKind::Date:
        return theme::evidenceDate();
    case EvidenceKind::Amount:
        return theme::evidenceAmount();
    case EvidenceKind::Vendor:
        return theme::evidenceVendor();
    }
    return theme::evidenceDate();
}

QList<PageOutline> evidenceOutlines(const ReadEvidence& read, const QString& date,
                                    const QString& amount, const QString& vendor,
                                    const std::optional<PointedCandidate>& pointed) {
    QList<PageOutline> outlines;
    const auto add = [&](EvidenceKind kind, const QString& value) {
        // The kind is compared too, because the same text could stand in two fields.
        const bool isPointed = pointed && pointed->kind == kind && pointed->value == value;
        if (EvidenceBoxes boxes = placesOf(read, kind, value); !boxes.isEmpty())
            outlines.append({std::move(boxes), kind, isPointed});
    };
    add(EvidenceKind::Date, date);
    add(EvidenceKind::Amount, amount);
    add(EvidenceKind::Vendor, vendor);
    // A pointed candidate other than the chosen one is drawn as well, last,
    // so that it lies above the others.
    if (pointed && !(pointed->kind == EvidenceKind::Date && pointed->value == date) &&
        !(pointed->kind == EvidenceKind::Amount && pointed->value == amount) &&
        !(pointed->kind == EvidenceKind::Vendor && pointed->value == vendor)) {
        if (EvidenceBoxes boxes = placesOf(read, pointed->kind, pointed->value); !boxes.isEmpty())
            outlines.append({std::move(boxes), pointed->kind, true});
    }
    return outlines;
}

} // namespace qm
