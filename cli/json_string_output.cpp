#include "cli/json_string_output.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace qm::cli {
namespace {

using Json = nlohmann::ordered_json;

// nlohmann's escaping of the piece, without the quotes: the reference, used
// for pieces that hold a lone surrogate (what they become is Qt's choice).
void appendAsNlohmannDoes(std::string& out, QStringView piece) {
    const std::string escaped =
        Json(piece.toUtf8().toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace);
    out.append(escaped, 1, escaped.size() - 2);
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

// JSON's escapes, spelled as nlohmann spells them (short forms where JSON has
// them, otherwise \u with four lower-case hex digits); false when the unit
// needs none.
bool appendEscape(std::string& out, char16_t unit) {
    switch (unit) {
    case u'"':
        out += "\\\"";
        return true;
    case u'\\':
        out += "\\\\";
        return true;
    case u'\b':
        out += "\\b";
        return true;
    case u'\f':
        out += "\\f";
        return true;
    case u'\n':
        out += "\\n";
        return true;
    case u'\r':
        out += "\\r";
        return true;
    case u'\t':
        out += "\\t";
        return true;
    default:
        break;
    }
    if (unit >= 0x20)
        return false;
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[unit >> 4];
    out += hex[unit & 0xF];
    return true;
}

// The piece escaped as nlohmann escapes its UTF-8 form; false (and out
// unchanged) when it holds a lone surrogate.
bool appendEscaped(std::string& out, QStringView piece) {
    const size_t start = out.size();
    for (qsizetype at = 0; at < piece.size(); ++at) {
        const char16_t unit = piece[at].unicode();
        if (unit < 0x80) {
            if (!appendEscape(out, unit))
                out += char(unit);
        } else if (QChar::isHighSurrogate(unit) && at + 1 < piece.size() &&
                   QChar::isLowSurrogate(piece[at + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, piece[++at].unicode()));
        } else if (QChar::isSurrogate(unit)) {
            out.resize(start);
            return false;
        } else {
            appendUtf8(out, unit);
        }
    }
    return true;
}

} // namespace

void appendJsonEscaped(std::string& out, QStringView text) {
    if (!appendEscaped(out, text))
        appendAsNlohmannDoes(out, text);
}

} // namespace qm::cli
