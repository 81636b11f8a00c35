#pragma once

#include "core/document/document_text.h"

#include <QByteArray>
#include <optional>

// What the reader process (quillmarsh-reader) writes on its standard output:
// one JSON object per line, UTF-8.
//   {"type":"progress","page":2,"pages":5}   recognising page 2 of 5
//   {"type":"result", ...DocumentReadResult}  last line
// Lines of other types are ignored by readers of this protocol, so new kinds
// of report can be added without breaking older apps.
namespace qm::reader_protocol {

QByteArray progressLine(int page, int pages);
QByteArray resultLine(const DocumentReadResult& result);

struct Line {
    enum class Kind { Progress, Result, Other } kind = Kind::Other;
    int page = 0;
    int pages = 0;
    DocumentReadResult result;
};

// nullopt for a line that is not a JSON object of this protocol.
std::optional<Line> parseLine(const QByteArray& line);

} // namespace qm::reader_protocol
