/*
 * Entry point of the command-line tool: it sets up a Qt core application without a GUI, takes the
 * first argument as the command and hands the remaining ones to that command's function. Help and
 * version requests are answered here without reaching a command. The commands share one signature
 * and get the standard streams passed in, and the status they return becomes the exit status of
 * the process. Before an extract of at most one document the process also caps its own address
 * space, which has to happen before the command starts reading.
 */
#include "cli/commands.h"
#include "cli/reading_bounds.h"
#include "qm_version.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <iostream>
#include <map>

namespace {

// Printed verbatim, on stdout for --help and on stderr when no command is given. It is a raw
// string, so line breaks and indentation appear as typed. It is separate from the command table in
// main and from the short usage texts of the single commands, so a changed option has to be
// updated in each place.
constexpr char usage[] = R"(quillmarsh-cli — reads receipts and files them like the quillmarsh app

Usage:
  quillmarsh-cli extract [--no-ocr] FILE...
      One JSON object per line per file: file, status (ok|not_pdf|no_text|error),
      message, dates, amounts, vendor, and the rule behind each of them
      (date_sources, amount_sources, vendor_source). Exit 0 when every file is
      ok or no_text. Images (JPEG, PNG, TIFF, WebP, HEIC) and PDFs without text
      are recognised unless --no-ocr; "ocr" then tells how it went. Several
      files are each read in a reader process of their own: one that runs out
      of time or memory gets an error line and the others are still read.
  quillmarsh-cli extract --text
      Reads JSON strings (one per line) from standard input and prints the
      normalised text with its dates, amounts and vendor.
  quillmarsh-cli name --date D --amount A --vendor V [--memo M]
      Prints the suggested file name (an empty line when none can be formed).
  quillmarsh-cli file PDF|IMAGE --date D --amount A --vendor V [--memo M] [--save-dir DIR]
      Files the PDF into DIR/YYYY/MM like the confirm button; prints the final path.
      An image is filed as a searchable PDF (a HEIC original is kept beside it).
      A document with exactly one registration number (T and 13 digits) teaches
      that number -> vendor. Exit 3 when the document was filed but what it
      teaches could not be stored in the settings (said on standard error).
  quillmarsh-cli history
      Prints the stored vendor usage history JSON.
  quillmarsh-cli favorites list|add NAME|remove NAME|rename OLD NEW|export FILE|import FILE --merge|--replace
      Manages the favorite vendors in the app's settings store.
  quillmarsh-cli ledger [--save-dir DIR] [--from YYYYMMDD] [--to YYYYMMDD]
                       [--vendor TEXT] [--min N] [--max N] [--format csv|json]
      Lists the filed documents of the save folder's YYYY/MM tree whose names
      follow the naming scheme, filtered (bounds inclusive, vendor text ignores
      letter case). csv (default): UTF-8 with BOM, columns 日付,金額,取引先,
      品名・メモ,ファイル; names that do not follow the scheme go to stderr.
      json: {"entries", "nonConforming", "total"}.
  quillmarsh-cli duplicates [--save-dir DIR] [--format text|json]
                           [--ignore-unreadable]
      Prints groups of PDFs below the save folder with identical content
      (SHA-256). text (default): one path per line, groups separated by an
      empty line. json: {"groups": [[paths]...], "unreadable": [paths]}, which
      keeps names with line breaks whole. Folders that cannot be listed (and
      PDFs that cannot be read) go to stderr; exit 1 then unless
      --ignore-unreadable.
  quillmarsh-cli learned list|forget NUMBER
      Prints (as one JSON object, number -> vendor) or forgets the learned
      registration numbers.
  quillmarsh-cli journal [--format json|text]
      Prints the filing journal (journal.jsonl beside the settings): every
      filing and undo, by the app or by `file`. json (default): each record
      as stored, one per line (event, time, source, filed, size, sha256, date,
      amount, vendor, memo, proposed). text: a header and one tab-separated
      line per event (日時, 操作, 日付, 金額, 取引先, 品名・メモ, ファイル,
      元の場所). Damaged lines are skipped with a warning on stderr.
  quillmarsh-cli verify [--save-dir DIR]
      Checks the save folder against the journal. One JSON line per finding,
      {"status", "path"}: missing (filed per the journal, gone), changed (size
      or SHA-256 differ from the record), unjournaled (a PDF in the YYYY/MM
      folders the journal does not hold as filed), unreadable; then a summary
      line {"status":"summary", ...}. Exit 0 when nothing is found, 1 when
      something is, 2 for a usage error.
  quillmarsh-cli --help | --version
)";

} // namespace

int main(int argc, char* argv[]) {
    // Must exist before QCoreApplication::arguments() is called below, and lives until main
    // returns, so the commands run with it in place.
    QCoreApplication app(argc, argv);
    // Qt derives its default settings and data locations from these two names. They are set before
    // any command runs; changing them would point those defaults at other places.
    QCoreApplication::setOrganizationName(QStringLiteral("quillmarsh"));
    QCoreApplication::setApplicationName(QStringLiteral("quillmarsh"));

    // The first element is the program name and is dropped. For "quillmarsh-cli ledger --min 500"
    // this leaves ledger, --min, 500; takeFirst below then makes ledger the command and leaves
    // --min, 500 for runLedger.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        // A call without a command is a usage error, so the text goes to stderr with status 2,
        // while --help prints the same text to stdout with status 0.
        std::cerr << usage;
        return 2;
    }
    const QString command = args.takeFirst();
    // Recognised only in first place: in "ledger --help" the command is ledger, and --help is
    // passed on to runLedger.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::cout << usage;
        return 0;
    }
    if (command == QLatin1String("--version")) {
        std::cout << QM_PRODUCT_VERSION << '\n';
        return 0;
    }

    using Runner = int (*)(const QStringList&, qm::cli::Streams);
    // A new command needs an entry here and a function with the Runner signature. Names are
    // matched exactly, including letter case.
    const std::map<QString, Runner> commands = {
        {QStringLiteral("extract"), qm::cli::runExtract},
        {QStringLiteral("name"), qm::cli::runName},
        {QStringLiteral("file"), qm::cli::runFile},
        {QStringLiteral("history"), qm::cli::runHistory},
        {QStringLiteral("favorites"), qm::cli::runFavorites},
        {QStringLiteral("ledger"), qm::cli::runLedger},
        {QStringLiteral("duplicates"), qm::cli::runDuplicates},
        {QStringLiteral("learned"), qm::cli::runLearned},
        {QStringLiteral("journal"), qm::cli::runJournal},
        {QStringLiteral("verify"), qm::cli::runVerify},
    };
    // The lookup comes before the address space limit, so an unknown command ends with status 2
    // and nothing else done.
    const auto found = commands.find(command);
    if (found == commands.end()) {
        std::cerr << "quillmarsh-cli: unknown command '" << command.toStdString()
                  << "' (see --help)\n";
        return 2;
    }
    // Counts the arguments that do not start with a dash. "extract --no-ocr a.pdf" gives 1 and
    // gets the limit, "extract a.pdf b.pdf" gives 2 and does not, and "extract --text" gives 0 and
    // is limited as well.
    const auto documentsNamed = std::count_if(
        args.cbegin(), args.cend(), [](const QString& arg) { return !arg.startsWith(u'-'); });
    if (command == QLatin1String("extract") && documentsNamed <= 1) {
        // A document read in this process that makes the PDF engine allocate
        // without end fails with "out of memory" instead of taking the
        // machine's memory. Several documents are each read in a reader
        // process of their own, with this limit there; this process then
        // holds their texts, which must not meet it.
        qm::cli::limitAddressSpace(qm::cli::readingAddressSpace);
    }
    // Streams are passed in, so the commands write to what they are given and do not name
    // std::cout themselves.
    return found->second(args, qm::cli::Streams{std::cin, std::cout, std::cerr});
}
