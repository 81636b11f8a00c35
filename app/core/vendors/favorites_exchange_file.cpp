#include "core/vendors/favorite_vendors_storage.h"

#include "core/base/json_text.h"
#include "core/base/timestamp.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <string>

using nlohmann::ordered_json;

namespace qm {

namespace {

constexpr char applicationId[] = "quillmarsh";

// What a JSON value is, as a message names it.
QString valueKindName(const ordered_json& value) {
    switch (value.type()) {
    case ordered_json::value_t::null:
        return QStringLiteral("null");
    case ordered_json::value_t::boolean:
        return QStringLiteral("真偽値");
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float:
        return QStringLiteral("数値");
    case ordered_json::value_t::string:
        return QStringLiteral("文字列");
    case ordered_json::value_t::array:
        return QStringLiteral("配列");
    case ordered_json::value_t::object:
        return QStringLiteral("オブジェクト");
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
        break;
    }
    return QStringLiteral("不明な値");
}

struct TextPosition {
    int line = 1;
    int column = 1;
};

// The line and column, both from 1 and the column in characters, of the byte
// at the 1-based index `byte` of the UTF-8 text; the parser counts bytes,
// while the user counts characters in an editor. One past the end is where
// a text that ends too soon would have gone on.
TextPosition positionOfByte(const std::string& utf8, std::size_t byte) {
    const std::size_t stop = std::min(byte, utf8.size() + 1);
    TextPosition position;
    for (std::size_t i = 0; i + 1 < stop; ++i) {
        const auto current = static_cast<unsigned char>(utf8[i]);
        if (current == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((current & 0xC0) != 0x80) {
            // The continuation bytes of a character add nothing to the column.
            ++position.column;
        }
    }
    return position;
}

// The parser's own words about a syntax error: what follows " - " in its
// description. The reader's complaints go on with "; last read: '<the text
// read>'", unexpected tokens with "unexpected <token>"; either may end with
// "; expected <token>" where one thing alone could have come.
std::string syntaxErrorDetail(const std::string& description) {
    const std::string::size_type dash = description.find(" - ");
    return dash == std::string::npos ? description : description.substr(dash + 3);
}

// The reason of a syntax error in Japanese. Only the parser's words are
// compared: the text read that it quotes is the file's and may say anything.
QString syntaxErrorReason(const std::string& detail) {
    if (detail.starts_with("unexpected end of input")) {
        return QStringLiteral("途中で終わっています");
    }
    // A whole value has been read: whatever it is, it is too much.
    if (detail.ends_with("; expected end of input")) {
        return QStringLiteral("データの後ろに余分な文字があります");
    }
    const std::string::size_type lastRead = detail.find("; last read: ");
    if (lastRead != std::string::npos) {
        const std::string complaint = detail.substr(0, lastRead);
        if (complaint.starts_with("invalid number")) {
            return QStringLiteral("数値が正しくありません");
        }
        if (complaint.starts_with("invalid string: missing closing quote")) {
            return QStringLiteral("文字列の終わりの \" がありません");
        }
        if (complaint.starts_with("invalid string: control character")) {
            return QStringLiteral("文字列に改行などの制御文字がそのまま入っています");
        }
        if (complaint.starts_with("invalid string: ill-formed UTF-8")) {
            return QStringLiteral("文字列に読めない文字があります");
        }
        if (complaint.starts_with("invalid string")) {
            return QStringLiteral("文字列の \\ の使い方が正しくありません");
        }
        return QStringLiteral("値が正しくありません");
    }
    if (detail.ends_with("; expected ':'")) {
        return QStringLiteral("「:」がありません");
    }
    if (detail.ends_with("; expected string literal")) {
        return QStringLiteral("キーの文字列がありません");
    }
    if (detail.ends_with("; expected ']'")) {
        return QStringLiteral("「,」か「]」がありません");
    }
    if (detail.ends_with("; expected '}'")) {
        return QStringLiteral("「,」か「}」がありません");
    }
    if (detail.ends_with("; expected '[', '{', or a literal")) {
        return QStringLiteral("値がありません");
    }
    return QStringLiteral("書式が正しくありません");
}

// How many bytes the token the parser did not expect takes: it stops on the
// token's last byte, and the user looks for where the token starts. The text
// it keeps of the token starts there only for strings and numbers; the other
// tokens have a fixed length.
std::size_t unexpectedTokenLength(const std::string& detail, const std::string& lastToken) {
    if (detail.starts_with("unexpected string literal") ||
        detail.starts_with("unexpected number literal")) {
        return lastToken.size();
    }
    if (detail.starts_with("unexpected true literal") ||
        detail.starts_with("unexpected null literal")) {
        return 4;
    }
    if (detail.starts_with("unexpected false literal")) {
        return 5;
    }
    // A structural character, the end of the text, or a reader's complaint
    // about the byte it stopped on.
    return 1;
}

// Where and why the parser refused a text, as it reports them to a SAX
// handler (the exception it throws tells the byte it stopped on, not the
// text of the token it refused). Builds no value.
class FailurePlace final : public ordered_json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const ordered_json::exception& failure) override {
        m_refused = true;
        m_byte = position;
        m_lastToken = lastToken;
        m_id = failure.id;
        m_description = failure.what();
        return false;
    }

    // What to tell the user, once the text has been read with this handler.
    QString message(const std::string& utf8) const {
        if (!m_refused) {
            return QStringLiteral("JSONとして読み込めません: 書式が正しくありません");
        }
        // 406: a number such as 1e400 that no double holds.
        if (m_id == 406) {
            return unreadableJson(utf8, tokenStart(m_lastToken.size()),
                                  QStringLiteral("数値が大きすぎます"));
        }
        const std::string detail = syntaxErrorDetail(m_description);
        return unreadableJson(utf8, tokenStart(unexpectedTokenLength(detail, m_lastToken)),
                              syntaxErrorReason(detail));
    }

private:
    static QString unreadableJson(const std::string& utf8, std::size_t byte,
                                  const QString& reason) {
        const TextPosition at = positionOfByte(utf8, byte);
        return QStringLiteral("JSONとして読み込めません(%1行目 %2文字目): %3")
            .arg(QString::number(at.line), QString::number(at.column), reason);
    }

    std::size_t tokenStart(std::size_t tokenLength) const {
        return m_byte >= tokenLength ? m_byte - tokenLength + 1 : 1;
    }

    bool m_refused = false;
    std::size_t m_byte = 0;
    std::string m_lastToken;
    int m_id = 0;
    std::string m_description;
};

bool isBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

// The parsed text; throws ImportFormatError saying in Japanese what is wrong
// and where (line and character, as an editor shows them).
ordered_json parseExchangeFile(const QString& text) {
    if (isBlank(text)) {
        throw ImportFormatError(QStringLiteral("JSONとして読み込めません: ファイルが空です"));
    }
    const std::string utf8 = json_text::utf8(text);
    try {
        return ordered_json::parse(utf8);
    } catch (const ordered_json::exception&) {
        // Read again, only on failure, to learn where the refused token starts.
        FailurePlace place;
        ordered_json::sax_parse(utf8, &place);
        throw ImportFormatError(place.message(utf8));
    }
}

} // namespace

QString FavoriteVendorsStorage::exportAsJson(const QDateTime& now) const {
    ordered_json document = ordered_json::object();
    document["version"] = 1;
    document["app"] = applicationId;
    document["exported_at"] = json_text::utf8(isoLocalTimestamp(now));
    document["favorites"] = json_text::stringArray(loadFavorites());
    return json_text::dump(document, 2);
}

QString FavoriteVendorsStorage::exportToFile(const QString& path, const QDateTime& now) const {
    const QByteArray content = exportAsJson(now).toUtf8();
    QSaveFile file(path);
    // Replacing in place is fine when the folder does not let us create the
    // temporary file beside it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        throw FileSystemError(
            QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, file.errorString()),
            path);
    }
    return path;
}

QStringList FavoriteVendorsStorage::readFromFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError(
            QStringLiteral("Cannot open file, path = '%1' (%2)").arg(path, file.errorString()),
            path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemError(
            QStringLiteral("Cannot read file, path = '%1' (%2)").arg(path, file.errorString()),
            path);
    }
    // A leading byte-order mark is skipped by the decoder.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FileSystemError(
            QStringLiteral("Failed to decode data using encoding 'utf-8', path = '%1'").arg(path),
            path);
    }
    return parseImportedJson(text);
}

QStringList FavoriteVendorsStorage::parseImportedJson(const QString& text) {
    const ordered_json document = parseExchangeFile(text);
    if (!document.is_object()) {
        throw ImportTypeError(
            QStringLiteral("ファイルの一番外側が { } ではなく%1です").arg(valueKindName(document)));
    }
    const auto app = document.find("app");
    if (app != document.end() && !app->is_null() &&
        !(app->is_string() && app->get<std::string>() == applicationId)) {
        throw ImportFormatError(QStringLiteral("別のアプリのお気に入りファイルのようです"));
    }
    const auto favorites = document.find("favorites");
    if (favorites == document.end() || !favorites->is_array()) {
        throw ImportFormatError(QStringLiteral("お気に入りデータが見つかりません"));
    }
    QStringList names;
    names.reserve(qsizetype(favorites->size()));
    for (const auto& element : *favorites) {
        if (!element.is_string()) {
            throw ImportTypeError(
                QStringLiteral("お気に入りの%1番目が文字列ではなく%2です")
                    .arg(QString::number(names.size() + 1), valueKindName(element)));
        }
        names.append(QString::fromStdString(element.get<std::string>()));
    }
    // Blank names cannot be told apart in a list and a repeated name would
    // show twice.
    return importableNames(names);
}

QString defaultExportFileName(const QDate& localDate) {
    return QStringLiteral("qm_favorites_") + localDate.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".json");
}

} // namespace qm
