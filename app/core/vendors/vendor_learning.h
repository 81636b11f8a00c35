#pragma once

#include "core/extraction/learned_vendors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qm {

struct DocumentReadResult;
class LearnedVendorNumbers;
class SettingsStore;
class VendorUsageHistory;

// What detection may use: the learned numbers, then the favorites in their
// order and the history names not among them, each with its use count.
LearnedVendors learnedVendors(const LearnedVendorNumbers& numbers, const QStringList& favorites,
                              const VendorUsageHistory& history);

// The same, read from the settings store. Blocking; never throws (damaged
// values read as empty).
LearnedVendors loadLearnedVendors(SettingsStore& store);

// The same, read under the store's lock taken once for all of it and waited
// for at most lockWaitMs: for a caller that would rather go on without what
// was learned than wait long (the document reader, whose every read would
// otherwise wait out a lock kept by a hung process, once per stored list).
// Blocking. Throws FileSystemError when the lock cannot be taken in time or
// the settings file cannot be used.
LearnedVendors loadLearnedVendors(SettingsStore& store, int lockWaitMs);

// The text a filing of the document read as `reading` learns from: its text;
// of a long document whose reading kept only the beginning (isTextCut), the
// registration numbers the reader found in the whole text, one a line after
// "登録番号", which teach the number the whole text teaches. Such a document
// teaches no habit: the words printed before the chosen date and amount may be
// in the part the app never holds, and the beginning alone could teach a wrong
// one. Pure.
QString learningTextOf(const DocumentReadResult& reading);

// The number a filing of this text teaches: its only registration number, or
// "" when it has none or several different ones (a marketplace invoice names
// the platform and the seller; neither is surely the vendor).
QString numberTaughtBy(const QString& documentText);

// After a successful filing with `vendor`: remembers the text's only
// registration number for that vendor and saves the list. Returns whether a
// number was learned. Blocking. A failed read or write does not throw, since
// the document is filed either way: it is logged, and described in `failure`
// (when given) so that the user can be told.
bool learnVendorNumber(SettingsStore& store, const QString& documentText, const QString& vendor,
                       const QDateTime& now, QString* failure = nullptr);

// After a successful filing of `date`, `amount` and `vendor`: when the
// reading (with what was learned before, but no habit of this vendor) had
// proposed another date or amount first, remembers the words printed before
// the chosen ones for the vendor's next documents. Returns whether anything
// was learned. Blocking; a failed read or write is logged and described in
// `failure` (when given), as for learnVendorNumber.
bool learnVendorHabitFromFiling(SettingsStore& store, const QString& documentText,
                                const QString& date, const QString& amount, const QString& vendor,
                                QString* failure = nullptr);

// What a filing teaches beyond the vendor's use: its registration number
// and the vendor's reading habit (learnVendorNumber, learnVendorHabitFromFiling).
// Returns what could not be stored, one notStoredItem each; empty when all
// was. Blocking; never throws.
QStringList learnFromFiling(SettingsStore& store, const QString& documentText, const QString& date,
                            const QString& amount, const QString& vendor, const QDateTime& now);

// "取引先の使用履歴(reason)": one thing a filing taught that the settings could
// not keep, for notStoredWarning.
QString notStoredItem(const QString& what, const QString& failure);

// "保存は完了しましたが、設定に記録できませんでした: " and the items.
QString notStoredWarning(const QStringList& items);

// The name of the vendor's use count in notStoredItem.
QString vendorUseName();

} // namespace qm
