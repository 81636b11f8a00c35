// `ledger` and `duplicates`: the filed-receipts screen's list, search and CSV
// export, and the duplicate check, over the save folder.

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/save_root.h"
#include "core/base/json_text.h"
#include "core/ledger/content_hash_cache.h"
#include "core/ledger/duplicate_finder.h"
#include "core/ledger/ledger.h"
#include "core/ledger/ledger_export.h"
#include "core/ledger/ledger_filter.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace qm::cli {
namespace {

// Short form that runLedger hands to usageFailure. It repeats the option names by hand, so an
// option added to the lists in runLedger and read in printLedger has to be added here too.
constexpr char ledgerUsage[] = "ledger [--save-dir DIR] [--from YYYYMMDD] [--to YYYYMMDD] "
                               "[--vendor TEXT] [--min N] [--max N] [--format csv|json] "
                               "[--ignore-unreadable]";
constexpr char duplicatesUsage[] = "duplicates [--save-dir DIR] [--format text|json] "
                                   "[--ignore-unreadable]";

// An absent option yields an empty string, so the filter field stays empty. A value that fails
// isFilterDate throws with the option's own name in front, as in "--from must be YYYYMMDD", which
// lets --from and --to share this function.
QString dateOption(const ParsedArgs& parsed, const QString& name) {
    const QString* value = optionalOption(parsed, name);
    if (!value) {
        return {};
    }
    if (!isFilterDate(*value)) {
        throw UsageError(name + QStringLiteral(" must be YYYYMMDD"));
    }
    return *value;
}

// nullopt stands only for a missing option, so a bound of 0 stays distinct from no bound. Text
// that does not parse throws instead of returning nullopt, which would otherwise drop the bound
// and list more than was asked for.
std::optional<qint64> amountOption(const ParsedArgs& parsed, const QString& name) {
    const QString* value = optionalOption(parsed, name);
    if (!value) {
        return std::nullopt;
    }
    const auto amount = parseFilterAmount(*value);
    if (!amount) {
        throw UsageError(name + QStringLiteral(" must be a whole number"));
    }
    return amount;
}

// Builds the whole filter before any folder is read, so a bad date or amount ends the command with
// a usage error and no partial output.
LedgerFilter filterFrom(const ParsedArgs& parsed) {
    LedgerFilter filter;
    filter.fromDate = dateOption(parsed, QStringLiteral("--from"));
    filter.toDate = dateOption(parsed, QStringLiteral("--to"));
    filter.minAmount = amountOption(parsed, QStringLiteral("--min"));
    filter.maxAmount = amountOption(parsed, QStringLiteral("--max"));
    if (const QString* vendor = optionalOption(parsed, QStringLiteral("--vendor"))) {
        filter.vendorText = *vendor;
    }
    return filter;
}

// A listing that misses folders says so: `warning` and the folders on stderr,
// and exit 1 unless the caller accepts an incomplete list
// (--ignore-unreadable).
int reportUnreadable(const QString& warning, const QStringList& unreadable,
                     const ParsedArgs& parsed, Streams io) {
    // Nothing was missed, so --ignore-unreadable makes no difference here.
    if (unreadable.isEmpty()) {
        return exitOk;
    }
    io.err << warning << '(' << QString::number(unreadable.size()) << QStringLiteral("件):")
           << '\n';
    for (const QString& folder : unreadable) {
        io.err << "  " << folder << '\n';
    }
    // The flag changes only the exit status; the warning and the folders above are printed either
    // way.
    return parsed.flags.contains(QStringLiteral("--ignore-unreadable")) ? exitOk : exitFailed;
}

// Checks the filter, format and positional arguments first, then finds the save root, lists it and
// prints. Throws UsageError for runLedger to turn into the usage message.
int printLedger(const ParsedArgs& parsed, Streams io) {
    const LedgerFilter filter = filterFrom(parsed);
    const QString* format = optionalOption(parsed, QStringLiteral("--format"));
    // A null format means the option was not given and selects csv. The comparison is exact:
    // "json" sets the flag, "csv" passes the next check, and "JSON" or "xml" is refused.
    const bool json = format && *format == u"json";
    if (format && !json && *format != u"csv") {
        throw UsageError(QStringLiteral("--format must be csv or json"));
    }
    if (!parsed.positional.isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument ") + parsed.positional.first());
    }
    // existingSaveRoot has already written its notice to stderr when it returns nullopt, so only
    // the status is left to return.
    const std::optional<QString> root = existingSaveRoot(parsed, io);
    if (!root) {
        return exitFailed;
    }
    const Ledger ledger = listLedger(*root);
    QList<LedgerEntry> shown;
    // The filter looks at the entry's name only and keeps the order of listLedger. The
    // non-conforming and unreadable lists are not filtered, so they are reported in full even with
    // --vendor or --min.
    for (const LedgerEntry& entry : ledger.entries) {
        if (filter.matches(entry.name)) {
            shown.append(entry);
        }
    }
    // The JSON document carries the non-conforming and unreadable paths itself. The unreadable
    // ones are still repeated on stderr by reportUnreadable below.
    if (json) {
        io.out << ledgerJson(shown, ledger.nonConforming, ledger.unreadable).toStdString() << '\n';
    } else {
        // No line break is added, unlike the JSON branch: the CSV text goes out exactly as
        // ledgerCsv built it.
        io.out << ledgerCsv(shown).toStdString();
        // These go to stderr so that redirected stdout holds CSV rows only. They do not affect the
        // exit status; only unreadable folders do.
        if (!ledger.nonConforming.isEmpty()) {
            io.err << QStringLiteral("命名規則に合わないPDF(")
                   << QString::number(ledger.nonConforming.size()) << QStringLiteral("件):")
                   << '\n';
            for (const QString& path : ledger.nonConforming) {
                io.err << "  " << path << '\n';
            }
        }
    }
    return reportUnreadable(
        QStringLiteral("警告: 読み取れないフォルダがあります。その中の書類は含まれていません"),
        ledger.unreadable, parsed, io);
}

// {"groups":[[paths]...],"unreadable":[paths]}: one document, so that a
// name holding a line break cannot run into the next path or group.
QString duplicatesJson(const QList<QStringList>& groups, const QStringList& unreadable) {
    // Starting from an explicit array makes an empty result print as [] and not as null.
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    for (const QStringList& group : groups) {
        listed.push_back(json_text::stringArray(group));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["groups"] = std::move(listed);
    document["unreadable"] = json_text::stringArray(unreadable);
    return json_text::dump(document);
}

// Follows the same order as printLedger: arguments first, then the save root, then the search, and
// the unreadable report last, after the results are already on stdout.
int printDuplicates(const ParsedArgs& parsed, Streams io) {
    const QString* format = optionalOption(parsed, QStringLiteral("--format"));
    const bool json = format && *format == u"json";
    if (format && !json && *format != u"text") {
        throw UsageError(QStringLiteral("--format must be text or json"));
    }
    if (!parsed.positional.isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument ") + parsed.positional.first());
    }
    const std::optional<QString> root = existingSaveRoot(parsed, io);
    if (!root) {
        return exitFailed;
    }
    // The cache is loaded before the search, which takes it by reference along with the list it
    // fills with paths it could not read.
    ContentHashCache cache(ContentHashCache::defaultFilePath());
    cache.load();
    QStringList unreadable;
    const QList<QStringList> groups = findDuplicateGroups(*root, cache, &unreadable);
    if (json) {
        io.out << duplicatesJson(groups, unreadable) << '\n';
    } else {
        // The empty line goes before each group except the first, so none trails the output.
        // Groups [a, b] and [c, d] print a, b, an empty line, c, d; no groups print nothing.
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (i > 0) {
                io.out << '\n';
            }
            for (const QString& path : groups[i]) {
                io.out << path << '\n';
            }
        }
    }
    return reportUnreadable(QStringLiteral("警告: 読み取れないフォルダやファイルがあります。"
                                           "その中の書類は重複の確認に含まれていません"),
                            unreadable, parsed, io);
}

} // namespace

// The try block covers both parsing and running, because printLedger and the helpers it calls also
// throw UsageError. The first list holds the options that take a value, the second the bare flags.
int runLedger(const QStringList& args, Streams io) {
    try {
        return printLedger(
            parseArgs(args,
                      {QStringLiteral("--save-dir"), QStringLiteral("--from"),
                       QStringLiteral("--to"), QStringLiteral("--vendor"), QStringLiteral("--min"),
                       QStringLiteral("--max"), QStringLiteral("--format")},
                      {QStringLiteral("--ignore-unreadable")}),
            io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "ledger", error, ledgerUsage);
    }
}

// Works like runLedger with a smaller option set, since the duplicate check takes no filter.
int runDuplicates(const QStringList& args, Streams io) {
    try {
        return printDuplicates(parseArgs(args,
                                         {QStringLiteral("--save-dir"), QStringLiteral("--format")},
                                         {QStringLiteral("--ignore-unreadable")}),
                               io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "duplicates", error, duplicatesUsage);
    }
}

} // namespace qm::cli
