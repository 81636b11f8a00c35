#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// JSON text in the stored forms: UTF-8, non-ASCII characters written as they
// are, only what JSON requires escaped.
namespace qm::json_text {

// indent < 0: compact; otherwise that many spaces per level.
inline QString dump(const nlohmann::ordered_json& value, int indent = -1) {
    return QString::fromStdString(
        value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Throws nlohmann::ordered_json::parse_error for text that is not JSON.
inline nlohmann::ordered_json parse(const QString& text) {
    return nlohmann::ordered_json::parse(text.toStdString());
}

// The parsed text when it is JSON of the given kind (object, array, ...);
// nullopt for text that is no JSON or JSON of another kind. Never throws.
inline std::optional<nlohmann::ordered_json> parseAs(const QString& text,
                                                     nlohmann::ordered_json::value_t kind) {
    try {
        nlohmann::ordered_json json = parse(text);
        if (json.type() == kind) {
            return json;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

inline nlohmann::ordered_json stringArray(const QStringList& texts) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString& text : texts) {
        array.push_back(utf8(text));
    }
    return array;
}

} // namespace qm::json_text
