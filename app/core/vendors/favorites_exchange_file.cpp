#include "core/vendors/favorite_vendors_storage.h"

#include "core/base/json_text.h"
#include "core/base/timestamp.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using nlohmann::ordered_json;

namespace qm {

namespace {

constexpr char applicationId[] = "quillmarsh";

QString jsonTypeName(const ordered_json& value) {
    return QString::fromLatin1(value.type_name());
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
    ordered_json document;
    try {
        document = json_text::parse(text);
    } catch (const ordered_json::exception& error) {
        // Besides syntax errors the parser refuses numbers it cannot hold
        // ("1e400"): also the parser's description of the text.
        throw ImportFormatError(QString::fromUtf8(error.what()));
    }
    if (!document.is_object()) {
        throw ImportTypeError(QStringLiteral("type '%1' is not a subtype of type 'object'")
                                  .arg(jsonTypeName(document)));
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
            throw ImportTypeError(QStringLiteral("type '%1' is not a subtype of type 'string'")
                                      .arg(jsonTypeName(element)));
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
