#pragma once

#include "core/document/candidate_evidence.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// Which field a value on the page fills.
enum class EvidenceKind { Date, Amount, Vendor };

// The field's colour: its outlines in the preview and its mark in the form.
QColor evidenceColour(EvidenceKind kind);

// A place outlined in the preview.
struct PageOutline {
    EvidenceBoxes boxes;
    EvidenceKind kind = EvidenceKind::Date;
    // The candidate under the pointer or focus: drawn stronger, and the
    // preview brings it into view.
    bool highlighted = false;
    friend bool operator==(const PageOutline&, const PageOutline&) = default;
};

// What the reading found and where (the candidates as read, and their
// places), kept with the document for as long as it is on the page.
struct ReadEvidence {
    QStringList dates;
    QStringList amounts;
    QString vendor;
    CandidateEvidence places;
};

// A candidate pointed at: a chip under the pointer or with the focus.
struct PointedCandidate {
    EvidenceKind kind = EvidenceKind::Date;
    QString value;
};

// The outlines for the values in the fields: every place of the date and
// the amount chosen (when they are candidates that were found printed), the
// vendor's place while the field holds the vendor that reading found, and
// the pointed candidate's places highlighted. A typed value that was not
// read from the page has no place. Pure.
QList<PageOutline> evidenceOutlines(const ReadEvidence& read, const QString& date,
                                    const QString& amount, const QString& vendor,
                                    const std::optional<PointedCandidate>& pointed);

} // namespace qm
