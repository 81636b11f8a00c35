// `journal` and `verify`: the filing journal as it is stored, and the save
// folder checked against it.

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/save_root.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/filing/filing_journal.h"
#include "core/ledger/ledger.h"
#include "core/storage/settings_store.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <utility>

namespace qm::cli {
namespace {

constexpr char journalUsage[] = "journal [--format json|text]";
constexpr char verifyUsage[] = "verify [--save-dir DIR]";

// The app's journal, beside its settings (both move with XDG_CONFIG_HOME).
QString applicationJournal() {
    const SettingsStore store;
    return journalPathFor(store);
}

void reportDamagedLines(const JournalContents& contents, Streams io) {
    if (contents.damagedLines > 0) {
        io.err << QStringLiteral("警告: 記録(ジャーナル)の壊れた行を読み飛ばしました(")
               << QString::number(contents.damagedLines) << QStringLiteral("行)") << '\n';
    }
}

void expectNoPositional(const ParsedArgs& parsed) {
    if (!parsed.positional.isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument ") + parsed.positional.first());
    }
}

// ---- journal -----------------------------------------------------------------

// A tab stays a column break and a line break a row break only when no value
// holds one.
QString cell(QString text) {
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// The ledger's column order (日付, 金額, 取引先, 品名・メモ, ファイル) after
// when and what happened, then where the document came from or went back to.
QString textHeader() {
    return QStringLiteral("日時\t操作\t日付\t金額\t取引先\t品名・メモ\tファイル\t元の場所");
}

QString textRow(const JournalRecord& record) {
    const QStringList cells = {
        record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        record.event == JournalEvent::Filed ? QStringLiteral("保存") : QStringLiteral("取り消し"),
        cell(record.values.date),
        cell(record.values.amount),
        cell(record.values.vendor),
        cell(record.values.memo),
        cell(record.filed),
        cell(record.source)};
    return cells.join(u'\t');
}

int printJournal(const ParsedArgs& parsed, Streams io) {
    expectNoPositional(parsed);
    const QString* format = optionalOption(parsed, QStringLiteral("--format"));
    const bool text = format && *format == u"text";
    if (format && !text && *format != u"json") {
        throw UsageError(QStringLiteral("--format must be json or text"));
    }
    const JournalContents contents = readJournal(applicationJournal());
    if (text) {
        io.out << textHeader() << '\n';
        for (const JournalRecord& record : contents.records) {
            io.out << textRow(record) << '\n';
        }
    } else {
        for (const QString& line : contents.lines) {
            io.out << line << '\n';
        }
    }
    reportDamagedLines(contents, io);
    return exitOk;
}

// ---- verify ------------------------------------------------------------------

struct Finding {
    QString status;
    QString path;
};

// How a document the journal holds as filed differs from its record; empty
// when it does not. Size first: a changed size needs no reading.
QString differenceFrom(const JournalRecord& record) {
    const QFileInfo info(record.filed);
    if (!info.exists()) {
        return QStringLiteral("missing");
    }
    if (!info.isFile() || info.size() != record.size) {
        return QStringLiteral("changed");
    }
    const std::optional<ContentDigest> digest = contentDigestOf(record.filed);
    if (!digest) {
        return QStringLiteral("unreadable");
    }
    return digest->sha256 == record.sha256 ? QString() : QStringLiteral("changed");
}

QString findingLine(const Finding& finding) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["status"] = json_text::utf8(finding.status);
    line["path"] = json_text::utf8(finding.path);
    return json_text::dump(line);
}

QString summaryLine(const QList<Finding>& findings, int journaled, int damagedLines) {
    const auto count = [&findings](const char* status) {
        return std::count_if(findings.cbegin(), findings.cend(), [status](const Finding& finding) {
            return finding.status == QLatin1String(status);
        });
    };
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["status"] = "summary";
    line["journaled"] = journaled;
    line["missing"] = count("missing");
    line["changed"] = count("changed");
    line["unjournaled"] = count("unjournaled");
    line["unreadable"] = count("unreadable");
    line["damagedLines"] = damagedLines;
    return json_text::dump(line);
}

int verifySaveTree(const ParsedArgs& parsed, Streams io) {
    expectNoPositional(parsed);
    const std::optional<QString> root = existingSaveRoot(parsed, io);
    if (!root) {
        return exitFailed;
    }
    const JournalContents contents = readJournal(applicationJournal());
    reportDamagedLines(contents, io);
    // The journal writes absolute paths; only its records below this save
    // folder are checked (a folder used before holds the others).
    const QString base = journalPathText(*root);
    const QString inside = base.endsWith(u'/') ? base : base + u'/';

    // The last word of the journal on each path, in the order first seen.
    QHash<QString, JournalRecord> latest;
    QStringList paths;
    for (const JournalRecord& record : contents.records) {
        if (!record.filed.startsWith(inside)) {
            continue;
        }
        if (!latest.contains(record.filed)) {
            paths.append(record.filed);
        }
        latest.insert(record.filed, record);
    }

    QList<Finding> findings;
    QSet<QString> filed;
    for (const QString& path : std::as_const(paths)) {
        const JournalRecord record = latest.value(path);
        if (record.event != JournalEvent::Filed) {
            continue;
        }
        filed.insert(path);
        if (const QString difference = differenceFrom(record); !difference.isEmpty()) {
            findings.append(Finding{difference, path});
        }
    }

    // The save tree as the ledger lists it: every PDF of its YYYY/MM folders.
    const Ledger ledger = listLedger(*root);
    QStringList present = ledger.nonConforming;
    for (const LedgerEntry& entry : ledger.entries) {
        present.append(entry.relativePath);
    }
    present.sort();
    for (const QString& relative : std::as_const(present)) {
        if (!filed.contains(inside + relative)) {
            findings.append(Finding{QStringLiteral("unjournaled"), inside + relative});
        }
    }
    // A folder that cannot be listed may hide anything: the check is not clean.
    for (const QString& folder : ledger.unreadable) {
        findings.append(Finding{QStringLiteral("unreadable"),
                                folder == QLatin1String(".") ? base : inside + folder});
    }

    for (const Finding& finding : std::as_const(findings)) {
        io.out << findingLine(finding) << '\n';
    }
    io.out << summaryLine(findings, int(filed.size()), contents.damagedLines) << '\n';
    return findings.isEmpty() ? exitOk : exitFailed;
}

} // namespace

int runJournal(const QStringList& args, Streams io) {
    try {
        return printJournal(parseArgs(args, {QStringLiteral("--format")}, {}), io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "journal", error, journalUsage);
    } catch (const std::exception& failure) {
        io.err << "quillmarsh-cli journal: " << describeFailure(failure) << '\n';
        return exitFailed;
    }
}

int runVerify(const QStringList& args, Streams io) {
    try {
        return verifySaveTree(parseArgs(args, {QStringLiteral("--save-dir")}, {}), io);
    } catch (const UsageError& error) {
        return usageFailure(io.err, "verify", error, verifyUsage);
    } catch (const std::exception& failure) {
        io.err << "quillmarsh-cli verify: " << describeFailure(failure) << '\n';
        return exitFailed;
    }
}

} // namespace qm::cli
