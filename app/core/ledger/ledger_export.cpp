/*
 * Turns ledger entries into CSV or JSON bytes. For CSV, the cells of an entry pass through
 * csvField, which guards against formulas and quotes, and appendRow joins and encodes them; the
 * overload taking entries by value only collects pointers for the other one. JSON needs no
 * spreadsheet guard: it keeps amounts as numbers and adds totals computed from the same entries.
 */
#include "core/ledger/ledger_export.h"

#include "core/base/json_text.h"
#include "core/ledger/ledger_totals.h"

#include <nlohmann/json.hpp>

namespace qm {
namespace {

// Spreadsheets run a cell as a formula when it starts with = + - or @; some
// skip leading spaces first, read the full-width forms ＝＋－＠ as the ASCII
// ones, or let a tab or carriage return hide what follows. A text cell that
// could be read so is made plain text with a leading apostrophe.
bool startsLikeFormula(const QString& text) {
    for (const QChar c : text) {
        if (c == u' ' || c == u'\u3000') {
            continue;
        }
        return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\uFF1D' ||
               c == u'\uFF0B' || c == u'\uFF0D' || c == u'\uFF20' || c == u'\t' || c == u'\r';
    }
    return false;
}

// The apostrophe is added before the quoting so that it lands inside the quotes: =A,"B" becomes
// "'=A,""B""". Callers pass isText as false for dates and amounts, since an apostrophe would turn
// a negative number into text.
QString csvField(QString text, bool isText) {
    if (isText && startsLikeFormula(text)) {
        text.prepend(u'\'');
    }
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
        text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

// The amount as a spreadsheet reads it: 12345, or 11.51 in dollars.
QString amountValueText(const FiledName& name) {
    if (!name.amountText.contains(u'.')) {
        return QString::number(name.amount);
    }
    // The fraction is copied from the text, so its digits stay as written: amount 11 with a text
    // ending in ".50" gives 11.50, where printing a double would give 11.5.
    return QString::number(name.amount) + u'.' + name.amountText.section(u'.', 1);
}

void appendRow(QByteArray& out, const QStringList& fields) {
    out.append(fields.join(u',').toUtf8());
    out.append("\r\n");
}

} // namespace

QByteArray ledgerCsv(const QList<const LedgerEntry*>& entries) {
    QByteArray out("\xEF\xBB\xBF");
    appendRow(out, {QStringLiteral("日付"), QStringLiteral("金額"), QStringLiteral("取引先"),
                    QStringLiteral("品名・メモ"), QStringLiteral("ファイル")});
    for (const LedgerEntry* entry : entries) {
        const FiledName& name = entry->name;
        appendRow(out, {csvField(name.date, false), csvField(amountValueText(name), false),
                        csvField(name.vendor, true), csvField(name.memo, true),
                        csvField(entry->relativePath, true)});
    }
    return out;
}

QByteArray ledgerCsv(const QList<LedgerEntry>& entries) {
    QList<const LedgerEntry*> pointers;
    pointers.reserve(entries.size());
    for (const LedgerEntry& entry : entries) {
        // The pointers refer into entries, which outlives the call below, so no entry is copied.
        pointers.append(&entry);
    }
    return ledgerCsv(pointers);
}

QByteArray ledgerJson(const QList<LedgerEntry>& entries, const QStringList& nonConforming,
                      const QStringList& unreadable) {
    using nlohmann::ordered_json;
    // ordered_json writes keys in the order they are assigned, while plain json would sort them by
    // name. Starting from array() makes an empty ledger come out as [] and not as null.
    ordered_json rows = ordered_json::array();
    for (const LedgerEntry& entry : entries) {
        const FiledName& name = entry.name;
        ordered_json row = ordered_json::object();
        row["date"] = json_text::utf8(name.date);
        if (name.amountText.contains(u'.')) {
            // Whole units and cents are held apart: amount 11 with cents 51 becomes 11.51. Amounts
            // without a point stay integers, so large ones lose no digits to a double.
            row["amount"] = double(name.amount) + name.cents / 100.0;
        } else {
            row["amount"] = name.amount;
        }
        row["vendor"] = json_text::utf8(name.vendor);
        row["memo"] = json_text::utf8(name.memo);
        row["file"] = json_text::utf8(entry.relativePath);
        row["suffix"] = name.suffix;
        rows.push_back(std::move(row));
    }
    ordered_json others = ordered_json::array();
    for (const QString& path : nonConforming) {
        others.push_back(json_text::utf8(path));
    }
    const LedgerTotals totals = ledgerTotals(entries);
    ordered_json document = ordered_json::object();
    document["entries"] = std::move(rows);
    document["nonConforming"] = std::move(others);
    document["total"] = ordered_json{{"count", totals.count}, {"sum", totals.sum}};
    document["unreadable"] = json_text::stringArray(unreadable);
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8; the default handler
    // would throw.
    return QByteArray::fromStdString(
        document.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

} // namespace qm
