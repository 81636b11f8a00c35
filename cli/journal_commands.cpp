// `journal` and `verify`: the filing journal as it is stored, and the save
// folder checked against it.

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/save_root.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/filing/filing_journal.h"
#include "core/ledger/journal_verification.h"
#include "core/storage/settings_store.h"

#include <QList>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <ostream>

namespace qm::cli {
namespace {

constexpr char journalUsage[] = "journal [--format json|text]";
constexpr char verifyUsage[] = "verify [--save-dir DIR]";

// The app's journal, beside its settings (both move with XDG_CONFIG_HOME).
QString applicationJournal() {
    const SettingsStore store;
    return journalPathFor(store);
}

// Silent when the count is zero. It warns without touching the exit status, which stays with the
// caller.
void reportDamagedLines(const JournalContents& contents, Streams io) {
    if (contents.damagedLines > 0) {
        io.err << QStringLiteral("警告: 記録(ジャーナル)の壊れた行を読み飛ばしました(")
               << QString::number(contents.damagedLines) << QStringLiteral("行)") << '\n';
    }
}

// Without this a stray word would be collected by the parser and then ignored. The first one is
// named in the error, before the journal is read.
void expectNoPositional(const ParsedArgs& parsed) {
    if (!parsed.positional.isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument ") + parsed.positional.first());
    }
}

// ---- journal -----------------------------------------------------------------

// A tab stays a column break and a line break a row break only when no value
// holds one.
QString cell(QString text) {
    // Each character becomes one space, so "A\r\nB" turns into "A", two spaces, "B". The parameter
    // is a copy; the record keeps its text.
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// The ledger's column order (日付, 金額, 取引先, 品名・メモ, ファイル) after
// when and what happened, then where the document came from or went back to.
QString textHeader() {
    // Eight names in the order of the cells in textRow; a column added to one must be added to the
    // other.
    return QStringLiteral("日時\t操作\t日付\t金額\t取引先\t品名・メモ\tファイル\t元の場所");
}

QString eventText(const JournalRecord& record) {
    switch (record.event) {
    case JournalEvent::Filed:
        return record.recovered ? QStringLiteral("保存(中断から再開)") : QStringLiteral("保存");
    case JournalEvent::Undone:
        return QStringLiteral("取り消し");
    case JournalEvent::Started:
        return QStringLiteral("保存開始");
    case JournalEvent::Abandoned:
        return QStringLiteral("保存中止");
    }
    // Reached just for a value outside the enumerators above; the row then keeps its place with an
    // empty column.
    return {};
}

QString textRow(const JournalRecord& record) {
    // The time and the event text skip cell() because their formats hold no tab or line break. The
    // time is converted to the local zone, so one journal can print different times on differently
    // set machines.
    const QStringList cells = {
        record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        eventText(record),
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
    // A missing option and "json" both leave this false, which makes JSON the default. The match
    // is case-sensitive: "Text" is refused below.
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
        // These lines go out as held, while the text form is built from the parsed records.
        for (const QString& line : contents.lines) {
            io.out << line << '\n';
        }
    }
    reportDamagedLines(contents, io);
    return exitOk;
}

// ---- verify ------------------------------------------------------------------

QString findingLine(const JournalFinding& finding) {
    // ordered_json keeps insertion order, so status comes before path; plain json would sort the
    // keys and put path first.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["status"] = json_text::utf8(findingName(finding.kind));
    line["path"] = json_text::utf8(finding.path);
    return json_text::dump(line);
}

QString summaryLine(const JournalVerification& verification) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Stands where a finding has its kind, so a reader can tell this closing line from the
    // findings.
    line["status"] = "summary";
    line["journaled"] = verification.journaled;
    // Each listed kind gets its key whatever its count. A new kind must be added here too, or its
    // findings are printed but missing from the summary.
    for (const JournalFinding::Kind kind :
         {JournalFinding::Kind::Missing, JournalFinding::Kind::Changed,
          JournalFinding::Kind::Unjournaled, JournalFinding::Kind::Unreadable,
          JournalFinding::Kind::Interrupted}) {
        line[json_text::utf8(findingName(kind))] = verification.count(kind);
    }
    line["damagedLines"] = verification.damagedLines;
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
    const JournalVerification verification = verifyAgainstJournal(*root, contents);
    for (const JournalFinding& finding : verification.findings) {
        io.out << findingLine(finding) << '\n';
    }
    io.out << summaryLine(verification) << '\n';
    // Findings that make the result unclean share exitFailed with a missing root or an exception;
    // the summary line on io.out tells a script that the check ran to its end.
    return verification.isClean() ? exitOk : exitFailed;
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
