// quillmarsh-cli file | history | favorites: the confirm button, the usage
// history and the favorites store of the app, on the same settings store; a
// filing is recorded in the app's journal beside it.

#include "cli/arguments.h"
#include "cli/commands.h"
#include "core/base/clock.h"
#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/document/document_kind.h"
#include "core/document/document_text.h"
#include "core/document/reader_process.h"
#include "core/extraction/file_name_suggestion.h"
#include "core/filing/filing.h"
#include "core/filing/filing_journal.h"
#include "core/filing/save_folder.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/vendor_history.h"
#include "core/vendors/vendor_learning.h"

#include <QDir>
#include <map>
#include <optional>
#include <ostream>

namespace qm::cli {
namespace {

// ---- file ----------------------------------------------------------------

constexpr char fileUsage[] =
    "file PDF|IMAGE --date D --amount A --vendor V [--memo M] [--save-dir DIR]";

struct FileCommand {
    QString pdf;
    RenameValues values;
    std::optional<QString> saveDirectory;
};

FileCommand parseFileCommand(const QStringList& args) {
    const ParsedArgs parsed =
        parseArgs(args,
                  {QStringLiteral("--date"), QStringLiteral("--amount"), QStringLiteral("--vendor"),
                   QStringLiteral("--memo"), QStringLiteral("--save-dir")},
                  {});
    if (parsed.positional.size() != 1) {
        throw UsageError(QStringLiteral("exactly one PDF or image is required"));
    }
    FileCommand command;
    command.pdf = QDir::fromNativeSeparators(parsed.positional.first());
    command.values.date = requiredOption(parsed, QStringLiteral("--date"));
    // As the form takes a typed amount: thousands separators and spaces out.
    command.values.amount = requiredOption(parsed, QStringLiteral("--amount"))
                                .remove(QLatin1Char(','))
                                .remove(QLatin1Char(' '));
    command.values.vendor = requiredOption(parsed, QStringLiteral("--vendor"));
    if (const auto memo = parsed.options.find(QStringLiteral("--memo"));
        memo != parsed.options.end()) {
        command.values.memo = memo->second;
    }
    if (const auto dir = parsed.options.find(QStringLiteral("--save-dir"));
        dir != parsed.options.end()) {
        if (dir->second.isEmpty()) {
            throw UsageError(QStringLiteral("--save-dir must not be empty"));
        }
        command.saveDirectory = QDir::fromNativeSeparators(dir->second);
    }
    return command;
}

// The stored folder, as the app restores it at start-up; a store that cannot
// be read leaves the folder unset, as in the app.
SaveFolder storedSaveFolder(const SettingsStore& store) {
    try {
        return restoreSaveFolder(store).value_or(SaveFolder{});
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("保存先の復元に失敗: ") + describeFailure(failure));
        return {};
    }
}

void reportDamage(const std::optional<StoreDamage>& damage, const QString& what, Streams io) {
    if (damage && damage->newlyKept) {
        io.err << QStringLiteral("警告: ") << damagedStoreNotice(*damage, what) << '\n';
    }
}

// Counts the vendor like the app after a successful move. A failed write is
// only logged: the document is filed either way.
// Returns why the use could not be stored; empty when it was.
QString countVendorUse(SettingsStore& store, const QString& vendor, Streams io) {
    std::optional<StoreDamage> damage;
    QString failure;
    try {
        recordVendorUse(store, vendor, SystemClock().now(), &damage);
    } catch (const std::exception& error) {
        debugLog(QStringLiteral("履歴の保存に失敗: ") + describeFailure(error));
        failure = describeFailure(error);
    }
    reportDamage(damage, QStringLiteral("取引先の使用履歴"), io);
    return failure;
}

int fileDocumentCommand(const FileCommand& command, Streams io) {
    SettingsStore store;
    const FileNameSuggestion suggestion = fileNameSuggestion(command.values);
    const QString& fileName = suggestion.fileName;
    if (suggestion.shortened) {
        io.err << QStringLiteral("警告: ") << shortenedFileNameNotice() << '\n';
    }
    logConfirmation(command.values, fileName);

    const SaveFolder folder =
        command.saveDirectory ? SaveFolder{*command.saveDirectory, {}} : storedSaveFolder(store);
    const ResolvedSaveFolder resolved = resolveForFiling(folder, nullptr);
    if (!resolved.directory) {
        io.err << resolved.notice << '\n';
        return exitFailed;
    }
    // Read before the move: a registration number in the text is learned for
    // the vendor once the document is filed. Read in the reader process, as
    // the app reads, so that a hostile document costs that process's bounded
    // time and memory and not this one's; a failed read files the document
    // all the same, without what reading would have added.
    // Scanned PDFs are not recognised here: filing must not wait for OCR. A
    // photo is: its recognised words become the filed PDF's searchable text.
    const bool isImage = documentKindOf(command.pdf) == DocumentKind::Image;
#ifdef Q_OS_WIN
    const QString settingsFile; // the reader finds the registry by itself
#else
    const QString settingsFile = store.location();
#endif
    const DocumentReadResult read = readDocumentInReader(
        defaultReaderProgram(), command.pdf, ReaderLimits{}, {}, {}, isImage, settingsFile);
    if (read.status == DocumentReadStatus::Error)
        io.err << QStringLiteral("警告: 書類を読み取れませんでした。読み取らずに保存します (")
               << read.message << ")\n";
    const QString text = read.status == DocumentReadStatus::Ok ? read.message : QString();
    FilingRequest request;
    request.sourcePath = command.pdf;
    request.saveDirectory = *resolved.directory;
    request.values = command.values;
    request.fileName = fileName;
    request.recognizedWords = read.recognizedWords;
    // What the app would have put in the form: the first candidates.
    request.proposed = {read.dates.value(0), read.amounts.value(0), read.vendor};
    request.journalPath = journalPathFor(store);
    FilingResult result;
    try {
        result = fileDocument(request);
    } catch (const std::exception& failure) {
        io.err << renameFailureNotice(failure) << '\n';
        return exitFailed;
    }
    // The document is filed; what it teaches is stored after it. When the
    // store cannot be written, the user is told what was not kept and the
    // exit status says so (the next start would not know it).
    QStringList notStored;
    if (const QString failure = countVendorUse(store, command.values.vendor, io);
        !failure.isEmpty())
        notStored.append(notStoredItem(vendorUseName(), failure));
    notStored += learnFromFiling(store, text, command.values.date, command.values.amount,
                                 command.values.vendor, SystemClock().now());
    io.out << result.targetPath << '\n';
    if (const QString warning = sourceKeptWarning(result, command.pdf); !warning.isEmpty()) {
        io.err << QStringLiteral("警告: ") << warning << '\n';
    }
    // The document is filed: a record that could not be written is a
    // warning, not a failure.
    if (!result.journalWarning.isEmpty()) {
        io.err << QStringLiteral("警告: ") << result.journalWarning << '\n';
    }
    if (!notStored.isEmpty()) {
        io.err << QStringLiteral("警告: ") << notStoredWarning(notStored) << '\n';
        return exitFiledNotLearned;
    }
    return exitOk;
}

// ---- favorites -------------------------------------------------------------

constexpr char favoritesUsage[] =
    "favorites list|add NAME|remove NAME|rename OLD NEW|export FILE|import FILE --merge|--replace";

void printNames(std::ostream& out, const QStringList& names) {
    for (const QString& name : names) {
        out << name << '\n';
    }
}

void expectArgumentCount(const QStringList& args, qsizetype count) {
    if (args.size() != count) {
        throw UsageError(QStringLiteral("wrong number of arguments"));
    }
}

// The add and rename dialogs trim the typed name and refuse an empty one.
QString typedName(const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        throw UsageError(QStringLiteral("the name must not be empty"));
    }
    return name;
}

int exportFavorites(FavoriteVendorsStorage& storage, const QString& requestedPath, Streams io) {
    const QStringList shown = storage.loadFavorites();
    if (shown.isEmpty()) {
        io.err << QStringLiteral("お気に入りが空のためエクスポートできません") << '\n';
        return exitFailed;
    }
    QString path = requestedPath;
    if (!path.endsWith(QStringLiteral(".json"))) {
        path += QStringLiteral(".json");
    }
    try {
        storage.exportToFile(path, SystemClock().now());
    } catch (const std::exception& failure) {
        io.err << QStringLiteral("エクスポートに失敗しました: ") << describeFailure(failure)
               << '\n';
        return exitFailed;
    }
    io.out << QStringLiteral("お気に入りを ") << QString::number(shown.size())
           << QStringLiteral(" 件エクスポートしました") << '\n';
    return exitOk;
}

enum class ImportMode { Merge, Replace };

int importFavorites(FavoriteVendorsStorage& storage, const QString& path, ImportMode mode,
                    Streams io) {
    try {
        const QStringList imported = storage.readFromFile(path);
        if (imported.isEmpty()) {
            io.err << QStringLiteral("ファイルにお気に入りが含まれていません") << '\n';
            return exitFailed;
        }
        if (storage.loadFavorites().isEmpty()) {
            // Nothing to merge with: the app replaces without asking.
            const QStringList result = storage.importReplace(imported);
            io.out << QStringLiteral("お気に入りを ") << QString::number(result.size())
                   << QStringLiteral(" 件インポートしました") << '\n';
        } else if (mode == ImportMode::Merge) {
            const QStringList result = storage.importMerge(imported);
            io.out << QStringLiteral("お気に入りをマージしました(現在: ")
                   << QString::number(result.size()) << QStringLiteral(" 件)") << '\n';
        } else {
            storage.importReplace(imported);
            io.out << QStringLiteral("お気に入りを置き換えました(")
                   << QString::number(imported.size()) << QStringLiteral(" 件)") << '\n';
        }
        return exitOk;
    } catch (const ImportFormatError& failure) {
        io.err << QStringLiteral("インポート失敗: ") << failure.message() << '\n';
    } catch (const std::exception& failure) {
        io.err << QStringLiteral("インポートに失敗しました: ") << describeFailure(failure) << '\n';
    }
    return exitFailed;
}

int runFavoritesAction(const QString& action, const QStringList& args, Streams io) {
    SettingsStore store;
    FavoriteVendorsStorage storage(store);
    struct ReportDamage {
        const FavoriteVendorsStorage& storage;
        Streams io;
        ~ReportDamage() { reportDamage(storage.damage(), QStringLiteral("お気に入り"), io); }
    } reportWhenDone{storage, io};
    if (action == u"list") {
        expectArgumentCount(args, 0);
        printNames(io.out, storage.loadFavorites());
        return exitOk;
    }
    if (action == u"add") {
        expectArgumentCount(args, 1);
        printNames(io.out, storage.addFavorite(typedName(args[0])));
        return exitOk;
    }
    if (action == u"remove") {
        expectArgumentCount(args, 1);
        printNames(io.out, storage.removeFavorite(args[0]));
        return exitOk;
    }
    if (action == u"rename") {
        expectArgumentCount(args, 2);
        const QString newName = typedName(args[1]);
        if (!storage.loadFavorites().contains(args[0])) {
            io.err << "quillmarsh-cli favorites rename: '" << args[0] << "' is not a favorite\n";
            return exitFailed;
        }
        // An unchanged name writes nothing, as on the settings screen.
        printNames(io.out, newName == args[0] ? storage.loadFavorites()
                                              : storage.editFavorite(args[0], newName));
        return exitOk;
    }
    if (action == u"export") {
        expectArgumentCount(args, 1);
        return exportFavorites(storage, args[0], io);
    }
    if (action == u"import") {
        const ParsedArgs parsed =
            parseArgs(args, {}, {QStringLiteral("--merge"), QStringLiteral("--replace")});
        if (parsed.positional.size() != 1) {
            throw UsageError(QStringLiteral("exactly one FILE is required"));
        }
        if (parsed.flags.size() != 1) {
            throw UsageError(QStringLiteral("give exactly one of --merge and --replace"));
        }
        const ImportMode mode =
            parsed.flags.first() == u"--merge" ? ImportMode::Merge : ImportMode::Replace;
        return importFavorites(storage, parsed.positional.first(), mode, io);
    }
    throw UsageError(QStringLiteral("unknown action '") + action + u'\'');
}

} // namespace

int runFile(const QStringList& args, Streams io) {
    try {
        const FileCommand command = parseFileCommand(args);
        if (suggestedFileName(command.values).isEmpty()) {
            throw UsageError(QStringLiteral(
                "--date, --amount and --vendor must not be empty (a vendor of characters that "
                "file names cannot hold, such as / \\ : * ? \" < > |, counts as empty)"));
        }
        return fileDocumentCommand(command, io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "file", error, fileUsage);
    }
}

int runHistory(const QStringList& args, Streams io) {
    if (!args.isEmpty()) {
        return usageFailure(io.err, "history", UsageError(QStringLiteral("takes no arguments")),
                            "history");
    }
    try {
        SettingsStore store;
        std::optional<StoreDamage> damage;
        loadVendorHistory(store, &damage);
        reportDamage(damage, QStringLiteral("取引先の使用履歴"), io);
        if (const auto text = store.readString(QString::fromLatin1(settings_keys::vendorHistory))) {
            io.out << *text << '\n';
        }
        return exitOk;
    } catch (const std::exception& failure) {
        io.err << "quillmarsh-cli history: " << describeFailure(failure) << '\n';
        return exitFailed;
    }
}

int runFavorites(const QStringList& args, Streams io) {
    try {
        if (args.isEmpty()) {
            throw UsageError(QStringLiteral("an action is required"));
        }
        return runFavoritesAction(args.first(), args.mid(1), io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "favorites", error, favoritesUsage);
    } catch (const std::exception& failure) {
        // A failed settings write of add, remove or rename.
        io.err << "quillmarsh-cli favorites: " << describeFailure(failure) << '\n';
        return exitFailed;
    }
}

} // namespace qm::cli
