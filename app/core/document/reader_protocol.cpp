/*
 * Turns reading results, progress reports and drawn pages into one-line JSON records and parses
 * such records back into structs. The writers build a QJsonObject and send it through compactLine;
 * parseLine picks a branch by "type" and rebuilds the struct with a helper that mirrors the
 * writer's. Keys and array positions are therefore written down twice, and a change on one side
 * needs the same change on the other. Parsing is lenient inside a record, where bad list entries
 * are dropped or become defaults, but a line that is no JSON object or a result with an unknown
 * status is rejected whole. The functions share no state.
 */
#include "core/document/reader_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace qm::reader_protocol {
namespace {

// These strings travel between processes, so renaming one breaks the exchange with a program built
// before the change. statusFromName compares against this same function, which keeps the two
// directions in step.
const char* statusName(DocumentReadStatus status) {
    switch (status) {
    case DocumentReadStatus::Ok:
        return "ok";
    case DocumentReadStatus::NotPdf:
        return "notPdf";
    case DocumentReadStatus::NoText:
        return "noText";
    case DocumentReadStatus::Error:
        return "error";
    case DocumentReadStatus::Cancelled:
        return "cancelled";
    }
    // Reached only for a value outside the cases above; it is then reported as a failure, not as a
    // success.
    return "error";
}

// Tries the name of each listed status. A status added to the enumeration must also join this
// list, otherwise its result line is written but parseLine rejects it.
std::optional<DocumentReadStatus> statusFromName(const QString& name) {
    for (const DocumentReadStatus status :
         {DocumentReadStatus::Ok, DocumentReadStatus::NotPdf, DocumentReadStatus::NoText,
          DocumentReadStatus::Error, DocumentReadStatus::Cancelled}) {
        if (name == QLatin1String(statusName(status)))
            return status;
    }
    return std::nullopt;
}

// Each word as [page, left, top, width, height, confidence, text], the box
// in fractions of the page: a receipt has a few hundred words, and named
// fields would triple the line.
QJsonArray wordsArray(const RecognizedWords& words) {
    QJsonArray array;
    for (const RecognizedWord& word : words)
        array.append(QJsonArray{word.page, word.box.x(), word.box.y(), word.box.width(),
                                word.box.height(), word.confidence, word.text});
    return array;
}

RecognizedWords wordsFrom(const QJsonArray& array) {
    RecognizedWords words;
    for (const QJsonValue& value : array) {
        const QJsonArray fields = value.toArray();
        if (fields.size() != 7 || !fields[6].isString())
            continue;
        // The struct takes the text before the confidence, while the array holds the confidence at
        // index 5 and the text at index 6, hence the crossed order.
        words.append({fields[0].toInt(),
                      QRectF(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                             fields[4].toDouble()),
                      fields[6].toString(), fields[5].toDouble()});
    }
    return words;
}

// JSON null stands for "no recognition took place". recognitionFrom answers nullopt to anything
// but an object, so null and an absent key read the same.
QJsonValue recognitionValue(const std::optional<DocumentReadResult::Recognition>& recognition) {
    if (!recognition)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("seconds"), recognition->seconds},
                       {QStringLiteral("pages"), recognition->pages},
                       {QStringLiteral("meanConfidence"), recognition->meanConfidence}};
}

std::optional<DocumentReadResult::Recognition> recognitionFrom(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A member missing from the object becomes 0 and does not discard the others.
    return DocumentReadResult::Recognition{
        object.value(QStringLiteral("seconds")).toDouble(),
        object.value(QStringLiteral("pages")).toInt(),
        object.value(QStringLiteral("meanConfidence")).toDouble()};
}

// Hundredths of a point: finer than any screen shows a box, and short.
double roundedPoints(qreal value) {
    // For example 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35.
    return std::round(value * 100) / 100;
}

QJsonArray boxesArray(const EvidenceBoxes& boxes) {
    QJsonArray array;
    for (const EvidenceBox& box : boxes)
        array.append(QJsonObject{{QStringLiteral("page"), box.page},
                                 {QStringLiteral("x"), roundedPoints(box.rect.x())},
                                 {QStringLiteral("y"), roundedPoints(box.rect.y())},
                                 {QStringLiteral("w"), roundedPoints(box.rect.width())},
                                 {QStringLiteral("h"), roundedPoints(box.rect.height())}});
    return array;
}

EvidenceBoxes boxesFrom(const QJsonValue& value) {
    EvidenceBoxes boxes;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject box = item.toObject();
        const int page = box.value(QStringLiteral("page")).toInt();
        const QRectF rect(
            box.value(QStringLiteral("x")).toDouble(), box.value(QStringLiteral("y")).toDouble(),
            box.value(QStringLiteral("w")).toDouble(), box.value(QStringLiteral("h")).toDouble());
        // Pages count from 1, and a missing page reads as 0, so such a box is dropped. isValid
        // needs a width and height above 0; a box 0.004 points wide was rounded to 0 by boxesArray
        // and disappears here.
        if (page >= 1 && rect.isValid())
            boxes.append({page, rect});
    }
    return boxes;
}

// Each word as [page, x, y, w, h, text], in points: a page holds hundreds.
QJsonArray printedWordsArray(const PrintedWords& words) {
    QJsonArray array;
    for (const PrintedWord& word : words)
        array.append(QJsonArray{word.page, roundedPoints(word.rect.x()),
                                roundedPoints(word.rect.y()), roundedPoints(word.rect.width()),
                                roundedPoints(word.rect.height()), word.text});
    return array;
}

PrintedWords printedWordsFrom(const QJsonValue& value) {
    PrintedWords words;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonArray fields = item.toArray();
        // Only the field count, the text's type and the page are checked. Unlike in boxesFrom, a
        // word whose box was rounded to zero width or height is kept.
        if (fields.size() != 6 || !fields[5].isString() || fields[0].toInt() < 1)
            continue;
        words.append({fields[0].toInt(),
                      QRectF(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                             fields[4].toDouble()),
                      fields[5].toString()});
    }
    return words;
}

// A candidate without boxes still contributes an empty inner array, because the position in the
// outer array is all that ties boxes to their candidate.
QJsonArray placesArray(const QList<EvidenceBoxes>& places) {
    QJsonArray array;
    for (const EvidenceBoxes& boxes : places)
        array.append(boxesArray(boxes));
    return array;
}

// One list per candidate, as many as there are candidates whatever the line
// holds, so that the lists stay parallel.
QList<EvidenceBoxes> placesFrom(const QJsonValue& value, qsizetype candidates) {
    const QJsonArray array = value.toArray();
    QList<EvidenceBoxes> places;
    // With three candidates and two lists in the line, the third gets an empty list; lists beyond
    // the number of candidates are ignored.
    for (qsizetype i = 0; i < candidates; ++i)
        places.append(i < array.size() ? boxesFrom(array[i]) : EvidenceBoxes());
    return places;
}

// JSON escapes line breaks inside strings and the compact form adds none, so the '\n' appended
// here is the only one in the record and marks its end.
QByteArray compactLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QJsonObject evidenceObject(const CandidateEvidence& evidence) {
    return QJsonObject{{QStringLiteral("dates"), placesArray(evidence.dates)},
                       {QStringLiteral("amounts"), placesArray(evidence.amounts)},
                       {QStringLiteral("vendor"), boxesArray(evidence.vendor)}};
}

QByteArray progressLine(int page, int pages) {
    return compactLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("progress")},
                                   {QStringLiteral("page"), page},
                                   {QStringLiteral("pages"), pages}});
}

QByteArray resultLine(const DocumentReadResult& result) {
    QJsonObject line{
        {QStringLiteral("type"), QStringLiteral("result")},
        {QStringLiteral("status"), QLatin1String(statusName(result.status))},
        {QStringLiteral("message"), result.message},
        {QStringLiteral("dates"), QJsonArray::fromStringList(result.dates)},
        {QStringLiteral("amounts"), QJsonArray::fromStringList(result.amounts)},
        {QStringLiteral("vendor"), result.vendor},
        {QStringLiteral("recognizedFromImage"), result.recognizedFromImage},
        {QStringLiteral("dateSources"), QJsonArray::fromStringList(result.dateSources)},
        {QStringLiteral("amountSources"), QJsonArray::fromStringList(result.amountSources)},
        {QStringLiteral("vendorSource"), result.vendorSource},
        {QStringLiteral("recognition"), recognitionValue(result.recognition)},
        {QStringLiteral("words"), wordsArray(result.recognizedWords)},
        {QStringLiteral("boxes"), evidenceObject(result.evidence)},
        {QStringLiteral("printedWords"), printedWordsArray(result.printedWords)}};
    // Only a cut text says so: the lines of every other result stay as they
    // always were.
    if (result.isTextCut()) {
        line.insert(QStringLiteral("textLength"), qint64(result.textLength));
        line.insert(QStringLiteral("registrationNumbers"),
                    QJsonArray::fromStringList(result.registrationNumbers));
        // The key is left out when there is no file; parseLine reads an absent key as an empty
        // string, so both sides agree on "none".
        if (!result.textFile.isEmpty())
            line.insert(QStringLiteral("textFile"), result.textFile);
    }
    return compactLine(line);
}

// Only the path of the image is sent, so the file must exist before the line is written and stay
// there until the receiver has used it.
QByteArray pageLine(const PagePreview& page) {
    return compactLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("page")},
                                   {QStringLiteral("page"), page.page},
                                   {QStringLiteral("pages"), page.pages},
                                   {QStringLiteral("file"), page.imageFile},
                                   {QStringLiteral("width"), page.pointSize.width()},
                                   {QStringLiteral("height"), page.pointSize.height()}});
}

QByteArray pagesEndLine(const QString& failure) {
    return compactLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("pagesEnd")},
                                   {QStringLiteral("failure"), failure}});
}

std::optional<Line> parseLine(const QByteArray& line) {
    // fromJson gives a null document for broken JSON, so the isObject test covers syntax errors as
    // well as a top-level array.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    Line parsed;
    if (type == u"progress") {
        // The numbers are passed on unchecked: a missing or non-numeric one arrives as 0, so a
        // caller must not divide by pages without a test.
        parsed.kind = Line::Kind::Progress;
        parsed.page = object.value(QStringLiteral("page")).toInt();
        parsed.pages = object.value(QStringLiteral("pages")).toInt();
        return parsed;
    }
    if (type == u"page") {
        parsed.kind = Line::Kind::Page;
        parsed.preview = {object.value(QStringLiteral("page")).toInt(),
                          object.value(QStringLiteral("pages")).toInt(),
                          object.value(QStringLiteral("file")).toString(),
                          QSizeF(object.value(QStringLiteral("width")).toDouble(),
                                 object.value(QStringLiteral("height")).toDouble())};
        return parsed;
    }
    if (type == u"pagesEnd") {
        parsed.kind = Line::Kind::PagesEnd;
        parsed.failure = object.value(QStringLiteral("failure")).toString();
        return parsed;
    }
    // An unknown or missing type is no error: the caller gets a Line of kind Other with its
    // remaining fields at their defaults.
    if (type != u"result")
        return parsed;
    // A status that cannot be mapped rejects the line, since any default would present an unknown
    // outcome as a known one.
    const auto status = statusFromName(object.value(QStringLiteral("status")).toString());
    if (!status)
        return std::nullopt;
    // A missing key gives an empty list. An entry that is not a string becomes an empty string and
    // is not dropped, so later entries keep their index and parallel lists such as dates and
    // dateSources stay aligned.
    const auto strings = [&](const char* key) {
        QStringList list;
        for (const QJsonValue& value : object.value(QLatin1String(key)).toArray())
            list.append(value.toString());
        return list;
    };
    parsed.kind = Line::Kind::Result;
    DocumentReadResult& result = parsed.result;
    result.status = *status;
    result.message = object.value(QStringLiteral("message")).toString();
    result.dates = strings("dates");
    result.amounts = strings("amounts");
    result.vendor = object.value(QStringLiteral("vendor")).toString();
    result.recognizedFromImage = object.value(QStringLiteral("recognizedFromImage")).toBool();
    result.dateSources = strings("dateSources");
    result.amountSources = strings("amountSources");
    result.vendorSource = object.value(QStringLiteral("vendorSource")).toString();
    result.recognition = recognitionFrom(object.value(QStringLiteral("recognition")));
    result.recognizedWords = wordsFrom(object.value(QStringLiteral("words")).toArray());
    const QJsonObject boxes = object.value(QStringLiteral("boxes")).toObject();
    // Has to follow the filling of dates and amounts, whose sizes decide how many box lists
    // placesFrom returns.
    result.evidence = {placesFrom(boxes.value(QStringLiteral("dates")), result.dates.size()),
                       placesFrom(boxes.value(QStringLiteral("amounts")), result.amounts.size()),
                       boxesFrom(boxes.value(QStringLiteral("vendor")))};
    result.printedWords = printedWordsFrom(object.value(QStringLiteral("printedWords")));
    // A line from a reader that never cuts a text has none of these: its
    // message is the whole text.
    result.textLength = std::max<qint64>(object.value(QStringLiteral("textLength")).toInteger(), 0);
    // The same test decides in resultLine whether these fields are written. It is asked only now,
    // with message and textLength already in place.
    if (result.isTextCut()) {
        result.registrationNumbers = strings("registrationNumbers");
        result.textFile = object.value(QStringLiteral("textFile")).toString();
    }
    return parsed;
}

} // namespace qm::reader_protocol
