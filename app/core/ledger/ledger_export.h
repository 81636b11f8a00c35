#pragma once

#include "core/ledger/ledger.h"

#include <QByteArray>
#include <QList>

namespace qm {

// CSV for spreadsheet programs: UTF-8 with a byte-order mark (so Japanese is
// read as UTF-8), CRLF line ends, the header 日付,金額,取引先,品名・メモ,ファイル,
// fields quoted where needed. A text cell that a spreadsheet could run as a
// formula gets a leading apostrophe: one that starts, after any spaces
// (ASCII or full-width), with = + - @, their full-width forms ＝＋－＠, a tab
// or a CR. Dates and amounts are left as they are. Pure; any thread.
QByteArray ledgerCsv(const QList<const LedgerEntry*>& entries);
QByteArray ledgerCsv(const QList<LedgerEntry>& entries);

// {"entries":[{"date","amount","vendor","memo","file","suffix"}...],
//  "nonConforming":[paths], "total":{"count","sum"}, "unreadable":[folders]}
// as compact UTF-8 JSON.
QByteArray ledgerJson(const QList<LedgerEntry>& entries, const QStringList& nonConforming,
                      const QStringList& unreadable = {});

} // namespace qm
