#include "cli/json_string_output.h"

#include <QString>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace qm::cli {

void writeJsonString(std::ostream& out, QStringView text, qsizetype pieceLength) {
    using Json = nlohmann::ordered_json;
    pieceLength = std::max<qsizetype>(pieceLength, 2);
    out << '"';
    while (!text.isEmpty()) {
        qsizetype length = std::min(pieceLength, text.size());
        if (length < text.size() && text[length - 1].isHighSurrogate() &&
            text[length].isLowSurrogate())
            --length;
        // JSON escapes each character on its own, so the escaped pieces join
        // to the escaped whole.
        const std::string escaped = Json(text.first(length).toUtf8().toStdString())
                                        .dump(-1, ' ', false, Json::error_handler_t::replace);
        out.write(escaped.data() + 1, std::streamsize(escaped.size() - 2)); // without quotes
        text = text.sliced(length);
    }
    out << '"';
}

} // namespace qm::cli
