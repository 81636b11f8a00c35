#include "ui/vendors/learned_habits_card.h"

#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_habits.h"

#include <QStringList>

namespace qm {
namespace {

// "日付: 「出庫」 金額: 「お支払金額」", without the part a habit does not hold.
QString habitText(const VendorHabit& habit) {
    QStringList parts;
    if (!habit.dateWords.isEmpty())
        parts.append(QStringLiteral("日付: 「") + habit.dateWords + QStringLiteral("」"));
    if (!habit.amountWords.isEmpty())
        parts.append(QStringLiteral("金額: 「") + habit.amountWords + QStringLiteral("」"));
    return parts.join(u' ');
}

LearnedListCard::Rows habitRows(const QList<LearnedVendorHabit>& habits) {
    LearnedListCard::Rows rows;
    rows.reserve(habits.size());
    for (const LearnedVendorHabit& entry : habits)
        rows.append(LearnedListCard::Row{entry.vendor, entry.vendor, habitText(entry.habit)});
    return rows;
}

} // namespace

LearnedHabitsCard::LearnedHabitsCard(SettingsStore* store, QWidget* parent)
    : LearnedListCard(
          store,
          {.explanation = QStringLiteral(
               "書類を保存したときに選び直した日付・金額の前にある文字です。"
               "同じ取引先の次の書類では、この文字のあとの日付・金額を最初に提案します。"),
           .emptyLine = QStringLiteral("覚えた読み取りはまだありません"),
           .failedWrite = QStringLiteral("取引先ごとの読み取りの保存に失敗: ")},
          {.card = QStringLiteral("learnedHabitsCard"),
           .explanation = QStringLiteral("learnedHabitsExplanation"),
           .emptyLine = QStringLiteral("emptyLearnedHabitsLine"),
           .row = QStringLiteral("learnedHabitRow"),
           .rowKeyProperty = QByteArrayLiteral("vendorName"),
           .subjectLabel = QStringLiteral("learnedHabitVendorLabel"),
           .learnedLabel = QStringLiteral("learnedHabitWordsLabel"),
           .forgetButton = QStringLiteral("forgetHabitButton"),
           .forgetAllButton = QStringLiteral("forgetAllHabitsButton")},
          {.load = [](SettingsStore& settings) { return habitRows(loadVendorHabits(settings)); },
           // A read-modify-write of the stored list: habits learned meanwhile
           // by a filing in another window or the command line stay.
           .forget =
               [](SettingsStore& settings, const QString& vendor) {
                   // No vendor would forget every habit; a stored habit always
                   // has one, so this only shows what is stored.
                   if (vendor.isEmpty())
                       return habitRows(loadVendorHabits(settings));
                   return habitRows(forgetVendorHabit(settings, vendor));
               },
           .forgetAll =
               [](SettingsStore& settings) {
                   return habitRows(forgetVendorHabit(settings, QString()));
               }},
          parent) {}

} // namespace qm
