#pragma once

#include "core/document/candidate_evidence.h"
#include "core/document/document_text.h"
#include "core/preview/located_text.h"

#include <QList>
#include <QString>

namespace qm {

// How many places of one value are outlined at most: a total printed on the
// total line, the payment line and the receipt line is shown in all three,
// a number that fills a price list is not shown everywhere.
inline constexpr int maxPlacesPerCandidate = 4;

// Where the candidates of an Ok reading are printed in the pages given:
// dates where a date rule reads them, amounts where a number (with its
// thousands separators) has their value and is no part of a phone number, a
// date or a time, the vendor where its name stands (spaces and case aside; a
// company form such as 株式会社 may be printed otherwise). Pure.
CandidateEvidence locateEvidenceIn(const QList<LocatedPage>& pages,
                                   const DocumentReadResult& reading);

// The first pages (those the preview shows) of the document at `path`, read
// Ok as `reading`, with the places of their characters: the text layer's
// glyph boxes, and the words the recogniser read on the pages without text
// and on images. Reads the file again; call it where the reading ran (the
// reader process), off the UI thread. None when the file cannot be read any
// more: only the outlines are missing then.
QList<LocatedPage> locatedPages(const QString& path, const DocumentReadResult& reading);

// Every word of the pages, for picking values from them.
PrintedWords printedWordsOf(const QList<LocatedPage>& pages);

} // namespace qm
