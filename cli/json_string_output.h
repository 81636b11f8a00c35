#pragma once

#include <QStringView>
#include <ostream>

namespace qm::cli {

// Writes text as a compact JSON string (UTF-8, only what JSON requires
// escaped, the same bytes as nlohmann's dump of text.toStdString()), a piece
// of at most pieceLength UTF-16 units at a time, so that a long document's
// text is never held again as UTF-8 and as escaped JSON. Pieces never end
// between the two halves of a surrogate pair.
void writeJsonString(std::ostream& out, QStringView text, qsizetype pieceLength = 16384);

} // namespace qm::cli
