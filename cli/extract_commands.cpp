// `extract` and `name`: the app's reading and naming, for scripts.

#include "cli/commands.h"
#include "cli/compressed_json_text.h"
#include "cli/json_string_output.h"
#include "cli/reading_bounds.h"

#include "core/document/document_text.h"
#include "core/document/reader_process.h"
#include "core/document/reader_protocol.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/file_name_suggestion.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_learning.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cmath>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace qm::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr int usageError = 2;

constexpr char extractUsage[] = R"(Usage:
  quillmarsh-cli extract [--no-ocr] [--boxes] [--] FILE...
      Reads each PDF or image (JPEG, PNG, TIFF, WebP, HEIC) like the app and
      prints one JSON object per line:
      {"file", "status": "ok"|"not_pdf"|"no_text"|"error", "message",
       "dates", "amounts", "vendor", "date_sources", "amount_sources",
       "vendor_source"[, "ocr"]}. "message" is what the app's text area shows
      (the whole text, also of a document so long that the app shows only
      its beginning).
      Images, and PDF pages without text, are recognised (OCR) unless
      --no-ocr is given; then "ocr" is {"seconds", "pages",
      "mean_confidence"}. Reading one document is bounded to 60 seconds for
      its text and for each recognised page, to 180 seconds of recognition
      in all (the pages read by then are kept, and a notice line says so),
      and in memory; with more than
      one FILE each is read in its own reader process, so a document that
      runs out of either gets its error line and the files after it are still
      read. --boxes adds where the candidates are printed (in the first 20
      pages): "boxes": {"dates": [[box, ...], ...], "amounts": [...],
      "vendor": [box, ...]}, one list per candidate in list order (empty
      when it was not found printed), each box {"page", "x", "y", "w", "h"}
      in PDF points from the page's top-left corner (for an image, of the
      PDF it is filed as); a value broken over lines has a box per line.
      Exit 0 when every file is ok or no_text, 1 otherwise.
  quillmarsh-cli extract --text
      Reads standard input line by line, each line one JSON string of raw
      text, and prints {"text", "dates", "amounts", "vendor", "date_sources",
      "amount_sources", "vendor_source"} per line, where "text" is the
      normalised document text.

  The sources name the rule behind each candidate, in the order of "dates"
  and "amounts": "spec" (the original tables), "extra" (further date forms
  and total labels), "learned-number" (a registration number filed before
  with that vendor), "learned-name" (a favorite or history vendor name in the
  text); "vendor_source" is "" when no vendor is proposed. The vendor uses
  what the app's settings store has learned.
)";

constexpr char nameUsage[] = R"(Usage:
  quillmarsh-cli name --date D --amount A --vendor V [--memo M]
      Prints the suggested file name, or an empty line when none can be
      formed (date, amount or vendor empty or missing, or a vendor made only
      of characters that file names cannot hold). A name too long for the
      file system has its memo and vendor shortened, which stderr tells.
)";

std::string utf8(const QString& text) {
    return text.toStdString();
}

Json stringArray(const QStringList& list) {
    Json array = Json::array();
    for (const QString& item : list)
        array.push_back(utf8(item));
    return array;
}

std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void printLine(std::ostream& out, const Json& object) {
    out << compact(object) << '\n';
}

const char* statusName(DocumentReadStatus status) {
    switch (status) {
    case DocumentReadStatus::Ok:
        return "ok";
    case DocumentReadStatus::NotPdf:
        return "not_pdf";
    case DocumentReadStatus::NoText:
        return "no_text";
    case DocumentReadStatus::Error:
    case DocumentReadStatus::Cancelled:
        break;
    }
    return "error";
}

bool isOption(const QString& arg) {
    return arg.startsWith(QLatin1Char('-')) && arg.size() > 1;
}

int usageFailure(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "quillmarsh-cli " << command << ": " << problem << " (see quillmarsh-cli " << command
        << " --help)\n";
    return usageError;
}

void putSources(Json& line, const DocumentReadResult& result) {
    line["date_sources"] = stringArray(result.dateSources);
    line["amount_sources"] = stringArray(result.amountSources);
    line["vendor_source"] = utf8(result.vendorSource);
}

// The reader's own form of the places (so that both say the same), with
// its members in the order people read them: QJsonObject sorts them.
Json boxesJson(const CandidateEvidence& evidence) {
    const Json sorted = Json::parse(QJsonDocument(reader_protocol::evidenceObject(evidence))
                                        .toJson(QJsonDocument::Compact)
                                        .toStdString());
    const auto ordered = [](const Json& boxes) {
        Json list = Json::array();
        for (const Json& box : boxes)
            list.push_back(Json{{"page", box["page"]},
                                {"x", box["x"]},
                                {"y", box["y"]},
                                {"w", box["w"]},
                                {"h", box["h"]}});
        return list;
    };
    const auto orderedPlaces = [&](const Json& places) {
        Json list = Json::array();
        for (const Json& boxes : places)
            list.push_back(ordered(boxes));
        return list;
    };
    return Json{{"dates", orderedPlaces(sorted["dates"])},
                {"amounts", orderedPlaces(sorted["amounts"])},
                {"vendor", ordered(sorted["vendor"])}};
}

// Escapes the UTF-8 text of `file` into `out` a block at a time: the whole
// text of a long document, which the reader left there, is never held here.
// False when the file cannot be read to its end.
bool writeEscapedText(std::ostream& out, QFile& file) {
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    std::string escaped;
    while (!file.atEnd()) {
        const QByteArray block = file.read(256 * 1024);
        if (block.isEmpty())
            return false;
        // The decoder keeps a character split between blocks for the next
        // one, so no piece ends in half of a surrogate pair.
        const QString text = fromUtf8(block);
        escaped.clear();
        appendJsonEscaped(escaped, text);
        out << escaped;
    }
    return !fromUtf8.hasError();
}

// One object of the extract output with the members in their fixed order;
// "message", on success the notice lines (if any) and the held document text,
// or the whole text in `wholeText` (already open) when given, is streamed.
// False when `wholeText` could not be read to its end: the object is still
// whole, its message is not.
bool printReadResult(std::ostream& out, const QString& file, const DocumentReadResult& result,
                     const CompressedJsonText& text, bool withBoxes, QFile* wholeText = nullptr) {
    Json head;
    head["file"] = utf8(file);
    head["status"] = statusName(result.status);
    std::string opening = compact(head);
    opening.back() = ','; // the closing brace makes way for the members that follow
    out << opening << "\"message\":\"";
    bool printedWhole = true;
    if (wholeText) {
        printedWhole = writeEscapedText(out, *wholeText);
    } else {
        std::string escaped;
        appendJsonEscaped(escaped, result.message);
        out << escaped;
        if (result.status == DocumentReadStatus::Ok)
            text.writeTo(out);
    }
    out << '"';
    Json tail;
    tail["dates"] = stringArray(result.dates);
    tail["amounts"] = stringArray(result.amounts);
    tail["vendor"] = utf8(result.vendor);
    putSources(tail, result);
    if (result.recognition) {
        // Rounded: the figures are for people comparing runs, not for sums.
        const auto rounded = [](double value, double unit) {
            return std::round(value / unit) * unit;
        };
        tail["ocr"] = {{"seconds", rounded(result.recognition->seconds, 0.001)},
                       {"pages", result.recognition->pages},
                       {"mean_confidence", rounded(result.recognition->meanConfidence, 0.1)}};
    }
    if (withBoxes)
        tail["boxes"] = boxesJson(result.evidence);
    std::string rest = compact(tail);
    rest.front() = ',';
    out << rest << '\n';
    return printedWhole;
}

// What the app would use at this moment: the learned numbers, favorites and
// history of the settings store (damaged values read as empty).
LearnedVendors storedLearning() {
    SettingsStore store;
    return loadLearnedVendors(store);
}

// A document's reading is bounded like the app's reader process: memory, and
// 60 seconds for the text layer and for each recognised page.
const std::chrono::seconds secondsPerStage{ReaderLimits{}.secondsPerStage};

bool countsAsRead(DocumentReadStatus status) {
    return status == DocumentReadStatus::Ok || status == DocumentReadStatus::NoText;
}

// The result with the failure to print in place of a long text that cannot
// be printed whole.
DocumentReadResult wholeTextLost(const QString& description) {
    DocumentReadResult failed;
    failed.status = DocumentReadStatus::Error;
    failed.message =
        QStringLiteral("エラー: 書類のテキストを読み出せません (") + description + QLatin1Char(')');
    return failed;
}

// Several files: each is read in a reader process of its own, as the app
// reads, within the same bounds. A document that runs out of time or memory
// ends only that process, and the files after it still get their lines (in
// this process the watchdog and the memory limit end everything). The
// reader hands back the text in its result and the places of the candidates,
// which only the reader finds (it draws the pages they are on); a long text
// it leaves whole in a file in a folder of ours, from which it is printed, so
// that neither the reader's line nor this process holds it.
int extractEachInReader(const QStringList& files, const DocumentReadOptions& options,
                        bool withBoxes, Streams io) {
    const QString reader = defaultReaderProgram();
    bool allRead = true;
    for (const QString& file : files) {
        // Without a folder the reader hands back the whole text in its line.
        const QTemporaryDir textFolder;
        DocumentReadResult result =
            readDocumentInReader(reader, file, ReaderLimits{}, {}, {}, options.recognizeScans, {},
                                 textFolder.isValid() ? textFolder.path() : QString());
        QFile wholeText(result.textFile);
        if (result.isTextCut() && result.textFile.isEmpty())
            result = wholeTextLost(QStringLiteral("一時ファイルに書き出せませんでした"));
        else if (result.isTextCut() && !wholeText.open(QIODevice::ReadOnly))
            result = wholeTextLost(wholeText.errorString());
        const bool printedWhole =
            printReadResult(io.out, file, result, CompressedJsonText(), withBoxes,
                            wholeText.isOpen() ? &wholeText : nullptr);
        io.out.flush();
        if (!printedWhole)
            io.err << utf8(QStringLiteral("警告: テキストを最後まで読み出せませんでした (") + file +
                           QStringLiteral(")"))
                   << '\n';
        allRead = allRead && printedWhole && countsAsRead(result.status);
    }
    return allRead ? 0 : 1;
}

int extractFiles(const QStringList& files, DocumentReadOptions options, bool withBoxes,
                 Streams io) {
    if (files.size() > 1 || withBoxes)
        return extractEachInReader(files, options, withBoxes, io);
    bool allRead = true;
    options.learned = storedLearning();
    ReadingWatchdog watchdog(secondsPerStage, [&io](const QString& file) {
        Json line;
        line["file"] = utf8(file);
        line["status"] = "error";
        line["message"] = utf8(readingTimedOutMessage(int(secondsPerStage.count())));
        printLine(io.out, line);
        io.out.flush();
    });
    QString current;
    options.recognitionProgress = [&](int, int) { watchdog.restart(current); };
    for (const QString& file : files) {
        current = file;
        Json crashed;
        crashed["file"] = utf8(file);
        crashed["status"] = "error";
        crashed["message"] = utf8(readingStoppedMessage());
        reportAbnormalEndAs(QByteArray::fromStdString(
            crashed.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n'));
        watchdog.restart(file);
        // The document's time, as the reader process has it: recognition
        // ends there with the pages read so far (the watchdog still bounds
        // each stage, the page being cut off included).
        options.recognitionDeadline =
            QDeadlineTimer(std::chrono::seconds(ReaderLimits{}.secondsPerDocument));
        CompressedJsonText text;
        const DocumentReadResult result = readDocumentInto(file, options, text);
        watchdog.idle();
        reportAbnormalEndAs({});
        printReadResult(io.out, file, result, text, false);
        io.out.flush();
        allRead = allRead && countsAsRead(result.status);
    }
    return allRead ? 0 : 1;
}

int extractTexts(Streams io) {
    const LearnedVendors learned = storedLearning();
    std::string line;
    long lineNumber = 0;
    while (std::getline(io.in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const Json input = Json::parse(line, nullptr, false);
        if (input.is_discarded() || !input.is_string()) {
            io.err << "quillmarsh-cli extract --text: line " << lineNumber
                   << " is not a JSON string\n";
            return 1;
        }
        const QString text =
            normalizeDocumentText(QString::fromStdString(input.get<std::string>()));
        DocumentReadResult fields;
        extractFields(text, learned, fields);
        Json output;
        output["text"] = utf8(text);
        output["dates"] = stringArray(fields.dates);
        output["amounts"] = stringArray(fields.amounts);
        output["vendor"] = utf8(fields.vendor);
        putSources(output, fields);
        printLine(io.out, output);
    }
    io.out.flush();
    return 0;
}

} // namespace

int runExtract(const QStringList& args, Streams io) {
    if (args.isEmpty())
        return usageFailure(io.err, "extract", "no FILE given");
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        io.out << extractUsage;
        return 0;
    }
    if (args.contains(QLatin1String("--text"))) {
        if (args.size() != 1)
            return usageFailure(io.err, "extract", "--text takes no other arguments");
        return extractTexts(io);
    }
    QStringList files;
    DocumentReadOptions options;
    bool optionsEnded = false;
    bool withBoxes = false;
    for (const QString& arg : args) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--no-ocr")) {
            options.recognizeScans = false;
        } else if (!optionsEnded && arg == QLatin1String("--boxes")) {
            withBoxes = true;
        } else if (!optionsEnded && isOption(arg)) {
            return usageFailure(io.err, "extract", "unknown option '" + utf8(arg) + "'");
        } else {
            files.append(arg);
        }
    }
    if (files.isEmpty())
        return usageFailure(io.err, "extract", "no FILE given");
    return extractFiles(files, options, withBoxes, io);
}

int runName(const QStringList& args, Streams io) {
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        io.out << nameUsage;
        return 0;
    }
    std::map<QString, QString*> fields;
    RenameValues values;
    fields[QStringLiteral("--date")] = &values.date;
    fields[QStringLiteral("--amount")] = &values.amount;
    fields[QStringLiteral("--vendor")] = &values.vendor;
    fields[QStringLiteral("--memo")] = &values.memo;
    std::map<QString, bool> given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const auto field = fields.find(args[i]);
        if (field == fields.end())
            return usageFailure(io.err, "name",
                                (isOption(args[i]) ? "unknown option '" : "unexpected argument '") +
                                    utf8(args[i]) + "'");
        if (given[args[i]])
            return usageFailure(io.err, "name", utf8(args[i]) + " given twice");
        if (i + 1 >= args.size())
            return usageFailure(io.err, "name", utf8(args[i]) + " needs a value");
        given[args[i]] = true;
        *field->second = args[++i];
    }
    const FileNameSuggestion suggestion = fileNameSuggestion(values);
    if (suggestion.shortened)
        io.err << utf8(QStringLiteral("警告: ") + shortenedFileNameNotice()) << '\n';
    io.out << utf8(suggestion.fileName) << '\n';
    return 0;
}

} // namespace qm::cli
