/*
 * Gathers what earlier filings taught into one LearnedVendors for detection, and teaches the store
 * from a new filing. Loading joins the stored numbers, favorites, use history and reading habits.
 * Learning goes the other way: learnFromFiling first stores the registration number, then reads
 * the text again to see whether the vendor needs a habit. The document is already filed by then,
 * so failures there come back as texts, which notStoredItem and notStoredWarning turn into a
 * message for the user.
 */
#include "core/vendors/vendor_learning.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/document/document_text.h"
#include "core/extraction/field_extraction.h"
#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/learned_vendor_habits.h"
#include "core/vendors/learned_vendor_numbers.h"
#include "core/vendors/vendor_history.h"

#include <QSet>
#include <utility>

namespace qm {

LearnedVendors learnedVendors(const LearnedVendorNumbers& numbers, const QStringList& favorites,
                              const VendorUsageHistory& history) {
    LearnedVendors learned;
    learned.vendorByNumber = numbers.vendorByNumber();
    // Holds the favorites already taken, so a name that is both a favorite and in the history is
    // listed once, at its favorite position, and a repeated favorite is skipped.
    QSet<QString> listed;
    for (const QString& name : favorites) {
        if (listed.contains(name))
            continue;
        listed.insert(name);
        const detail::VendorHistory* record = history.find(name);
        // A favorite that was never used has no record and is listed with a count of 0.
        learned.names.append({name, record ? record->count : 0});
    }
    // These names need no entry in `listed`, since the history holds each vendor once. With
    // favorites B, C and a history of A 4, B 2, the names become B 2, C 0, A 4.
    for (const auto& [name, record] : history.entries())
        if (!listed.contains(name))
            learned.names.append({name, record.count});
    return learned;
}

LearnedVendors loadLearnedVendors(SettingsStore& store) {
    LearnedVendors learned =
        learnedVendors(loadLearnedVendorNumbers(store),
                       FavoriteVendorsStorage(store).loadFavorites(), loadVendorHistory(store));
    // Habits are added here because learnedVendors() takes only the other three sources.
    for (const LearnedVendorHabit& entry : loadVendorHabits(store))
        learned.habits.insert(entry.vendor, entry.habit);
    return learned;
}

LearnedVendors loadLearnedVendors(SettingsStore& store, int lockWaitMs) {
    // The loads below take the lock each; inside this one they take it again
    // without waiting, so the one wait is this one.
    LearnedVendors learned;
    store.exclusively([&] { learned = loadLearnedVendors(store); }, lockWaitMs);
    return learned;
}

// Numbers found in a cut text are written out so that numberTaughtBy can find them again. Two
// different numbers give two lines and so teach nothing, just as the whole text would. Without any
// number the result is empty, and the habit learner returns at once on that.
QString learningTextOf(const DocumentReadResult& reading) {
    if (!reading.isTextCut())
        return reading.message;
    // A line of its own each, labelled as receipts label them: the label
    // keeps the digits from being read as an amount, and no date rule reads
    // a T and thirteen digits.
    QString numbers;
    for (const QString& number : reading.registrationNumbers)
        numbers += QStringLiteral("登録番号 ") + number + QLatin1Char('\n');
    return numbers;
}

QString numberTaughtBy(const QString& documentText) {
    const QStringList numbers = registrationNumbers(documentText);
    return numbers.size() == 1 ? numbers.first() : QString();
}

bool learnVendorNumber(SettingsStore& store, const QString& documentText, const QString& vendor,
                       const QDateTime& now, QString* failure) {
    const QString number = numberTaughtBy(documentText);
    if (number.isEmpty() || vendor.isEmpty())
        return false;
    // A read-modify-write under the store's lock: numbers another process
    // learned meanwhile are kept.
    bool learned = false;
    try {
        store.exclusively([&] {
            // Loaded again under the lock, because a list read earlier could miss numbers stored
            // in between.
            LearnedVendorNumbers numbers = loadLearnedVendorNumbers(store);
            // Already known for this vendor: nothing to write.
            if (numbers.vendorByNumber().value(number) == vendor) {
                learned = true;
                return;
            }
            if (!numbers.learn(number, vendor, now))
                return;
            saveLearnedVendorNumbers(store, numbers);
            // Set after the save, so a save that throws is not reported as learned.
            learned = true;
        });
    } catch (const std::exception& error) {
        debugLog(QStringLiteral("登録番号の保存に失敗: ") + describeFailure(error));
        if (failure)
            *failure = describeFailure(error);
        return false;
    }
    return learned;
}

// Repeats the reading of the text to find what would have been proposed first, then lets
// habitTaughtBy compare that with the date and amount the user filed.
bool learnVendorHabitFromFiling(SettingsStore& store, const QString& documentText,
                                const QString& date, const QString& amount, const QString& vendor,
                                QString* failure) {
    if (documentText.isEmpty() || vendor.isEmpty())
        return false;
    try {
        LearnedVendors learned = loadLearnedVendors(store);
        // The proposal has to come from a reading without this vendor's own habit. With the habit
        // in place, the filed values would be compared with a proposal the habit had already
        // shaped. Only the local copy loses it; the stored habit is untouched here.
        learned.habits.remove(vendor);
        DocumentReadResult proposed;
        extractFields(documentText, learned, proposed);
        // value(0) gives an empty string when the reading found no date or no amount, so an empty
        // list needs no case of its own.
        const VendorHabit taught = habitTaughtBy(documentText, proposed.dates.value(0),
                                                 proposed.amounts.value(0), date, amount);
        return learnVendorHabit(store, vendor, taught);
    } catch (const std::exception& error) {
        debugLog(QStringLiteral("取引先ごとの読み取りの保存に失敗: ") + describeFailure(error));
        if (failure)
            *failure = describeFailure(error);
        return false;
    }
}

// The two lessons are independent: a number that could not be stored does not keep the habit from
// being tried. Their return values are ignored, since having nothing to learn is no failure; only
// a filled `failure` counts.
QStringList learnFromFiling(SettingsStore& store, const QString& documentText, const QString& date,
                            const QString& amount, const QString& vendor, const QDateTime& now) {
    QStringList notStored;
    QString failure;
    learnVendorNumber(store, documentText, vendor, now, &failure);
    if (!failure.isEmpty())
        notStored.append(notStoredItem(QStringLiteral("登録番号"), std::exchange(failure, {})));
    learnVendorHabitFromFiling(store, documentText, date, amount, vendor, &failure);
    if (!failure.isEmpty())
        notStored.append(notStoredItem(QStringLiteral("取引先ごとの読み取り"), failure));
    return notStored;
}

QString notStoredItem(const QString& what, const QString& failure) {
    return what + QStringLiteral("(") + failure + QStringLiteral(")");
}

// The items are expected in the form notStoredItem gives, the reason in brackets after the name,
// and are joined with the Japanese comma.
QString notStoredWarning(const QStringList& items) {
    return QStringLiteral("保存は完了しましたが、設定に記録できませんでした: ") +
           items.join(QStringLiteral("、"));
}

QString vendorUseName() {
    return QStringLiteral("取引先の使用履歴");
}

} // namespace qm
