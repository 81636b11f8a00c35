#pragma once

#include "core/document/document_text.h"
#include "core/document/page_preview.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

// What the reader process (quillmarsh-reader) writes on its standard output:
// one JSON object per line, UTF-8.
//   {"type":"progress","page":2,"pages":5}   recognising page 2 of 5
//   {"type":"result", ...DocumentReadResult}  last line
// A result whose text was cut (a long document, when the reader was told to
// keep the line bounded) carries only the text's beginning in "message", and
// "textLength", "registrationNumbers" and, when the whole text went into a
// file, "textFile"; the line of any other result has none of them.
// and, when the reader draws a document's pages for the preview:
//   {"type":"page","page":1,"pages":3,"file":"/tmp/…/page-1.png",
//    "width":595.3,"height":841.9}           one drawn page (size in points)
//   {"type":"pagesEnd","failure":""}          last line; a failure says why
// Lines of other types are ignored by readers of this protocol, so new kinds
// of report can be added without breaking older apps.
namespace qm::reader_protocol {

// The places of a reading's candidates as the result line and the command
// line's extract --boxes give them: {"dates": [[box, ...], ...], "amounts":
// [...], "vendor": [box, ...]}, one list of boxes per candidate in list
// order, each box {"page": 1, "x", "y", "w", "h"} in points from the page's
// top-left corner.
QJsonObject evidenceObject(const CandidateEvidence& evidence);

QByteArray progressLine(int page, int pages);
QByteArray resultLine(const DocumentReadResult& result);
QByteArray pageLine(const PagePreview& page);
QByteArray pagesEndLine(const QString& failure);

struct Line {
    enum class Kind { Progress, Result, Page, PagesEnd, Other } kind = Kind::Other;
    int page = 0;
    int pages = 0;
    DocumentReadResult result;
    PagePreview preview;
    QString failure;
};

// nullopt for a line that is not a JSON object of this protocol.
std::optional<Line> parseLine(const QByteArray& line);

} // namespace qm::reader_protocol
