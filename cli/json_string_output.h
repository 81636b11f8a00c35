#pragma once

#include <QStringView>
#include <string>

namespace qm::cli {

// Appends text escaped as a JSON string, without the quotes (UTF-8, only what
// JSON requires escaped, the same bytes as nlohmann's dump of
// text.toStdString()). JSON escapes each character on its own, so escaping a
// text in pieces that do not split a surrogate pair gives the escaped whole.
void appendJsonEscaped(std::string& out, QStringView text);

} // namespace qm::cli
