/*
 * Fills the learned-list card with the texts, widget names and store functions for registration
 * numbers and their vendors. The base class runs the load function once on a worker thread and the
 * two forget functions on the UI thread, and shows the rows they return. The functions capture
 * nothing and get the store as an argument, so the worker's copy does not depend on this card
 * being alive.
 */
#include "ui/vendors/learned_numbers_card.h"

#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_numbers.h"

namespace qm {
namespace {

// The number is both the key and the grey subject, and the vendor is the learned text. Two numbers
// with the same vendor therefore give two rows, and each is forgotten by its own number.
LearnedListCard::Rows numberRows(const LearnedVendorNumbers& numbers) {
    LearnedListCard::Rows rows;
    rows.reserve(numbers.entries().size());
    for (const LearnedVendorNumbers::Entry& entry : numbers.entries())
        rows.append(LearnedListCard::Row{entry.number, entry.number, entry.vendor});
    return rows;
}

} // namespace

LearnedNumbersCard::LearnedNumbersCard(SettingsStore* store, QWidget* parent)
    : LearnedListCard(store,
                      {.explanation = QStringLiteral(
                           "適格請求書の登録番号と、その番号の書類を保存したときの取引先です。"
                           "同じ番号の書類を読み込むと、この取引先を提案します。"),
                       .emptyLine = QStringLiteral("覚えた登録番号はまだありません"),
                       .failedWrite = QStringLiteral("登録番号の保存に失敗: ")},
                      {.card = QStringLiteral("learnedNumbersCard"),
                       .explanation = QStringLiteral("learnedNumbersExplanation"),
                       .emptyLine = QStringLiteral("emptyLearnedNumbersLine"),
                       .row = QStringLiteral("learnedNumberRow"),
                       .rowKeyProperty = QByteArrayLiteral("registrationNumber"),
                       .subjectLabel = QStringLiteral("registrationNumberLabel"),
                       .learnedLabel = QStringLiteral("learnedVendorLabel"),
                       .forgetButton = QStringLiteral("forgetNumberButton"),
                       .forgetAllButton = QStringLiteral("forgetAllNumbersButton")},
                      {.load =
                           [](SettingsStore& settings) {
                               return numberRows(loadLearnedVendorNumbers(settings));
                           },
                       // From the stored list, not the rows shown: numbers learned
                       // meanwhile by a filing in another window or the command line stay.
                       .forget =
                           [](SettingsStore& settings, const QString& number) {
                               return numberRows(forgetLearnedVendorNumber(settings, number));
                           },
                       .forgetAll =
                           [](SettingsStore& settings) {
                               // An empty list is written over the stored one. If the save throws,
                               // the return below is not reached and the card keeps its rows.
                               saveLearnedVendorNumbers(settings, LearnedVendorNumbers{});
                               return LearnedListCard::Rows{};
                           }},
                      parent) {}

} // namespace qm
