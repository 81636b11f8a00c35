/*
 * Learns the letters printed before a value the user corrected, then uses them on a later document
 * to put the value behind the same letters first. Learning searches a text by value and gets
 * words; applying searches by words. Words are compared whole, so both sides must derive them
 * alike. An empty string stands for nothing learned or found.
 */
#include "core/extraction/vendor_habits.h"

#include "core/extraction/candidate_scans.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/receipt_lines.h"

#include <algorithm>

namespace qm {
namespace {

constexpr qsizetype habitWordsLength = 12;

// The words before the last place a line prints `amount`, or "".
QString wordsBeforeAmount(QStringView text, const QString& amount) {
    QString words;
    for (const LabelledAmount& labelled : labelledAmounts(text))
        if (labelled.label != AmountLabel::Count && labelled.label != AmountLabel::Ignored &&
            amountTextOf(labelled.cents) == amount)
            words = labelled.words;
    return words;
}

// The amount the last line with these words before it prints, or "".
QString amountAfterWords(QStringView text, const QString& words) {
    QString amount;
    // Skips the same labels as wordsBeforeAmount; otherwise a habit could pick up a count or an
    // ignored figure.
    for (const LabelledAmount& labelled : labelledAmounts(text))
        if (labelled.label != AmountLabel::Count && labelled.label != AmountLabel::Ignored &&
            labelled.words == words)
            amount = amountTextOf(labelled.cents);
    return amount;
}

QString wordsBeforeDate(const QString& text, const QString& date) {
    DateCandidateScan scan;
    scan.scan(text, 0, true);
    const QStringList words = scan.wordsBefore(date);
    return words.isEmpty() ? QString() : words.back();
}

} // namespace

QString habitWords(QStringView textBefore) {
    // Only what follows the line's last number: "期間 2025年8月2日 〜" leaves
    // nothing of a date printed before.
    for (qsizetype i = textBefore.size() - 1; i >= 0; --i)
        if (textBefore[i].isDigit()) {
            textBefore = textBefore.mid(i + 1);
            break;
        }
    QString words;
    for (QChar unit : textBefore)
        if (unit.isLetter())
            words += unit;
    // Drops what a cut date leaves in front: "8月2日 出庫" is cut to "日 出庫", collected as "日出庫" and
    // ends as "出庫". A label starting with such a unit is shortened too, "年会費" to "会費".
    while (!words.isEmpty() && QStringView(u"年月日時分").contains(words.front()))
        words.remove(0, 1);
    // The end is kept because it stands nearest the value.
    return words.right(habitWordsLength);
}

VendorHabit habitTaughtBy(const QString& text, const QString& proposedDate,
                          const QString& proposedAmount, const QString& date,
                          const QString& amount) {
    VendorHabit habit;
    if (!date.isEmpty() && date != proposedDate)
        habit.dateWords = wordsBeforeDate(text, date);
    if (!amount.isEmpty() && amount != proposedAmount)
        habit.amountWords = wordsBeforeAmount(text, amount);
    return habit;
}

QList<Candidate> applyDateHabit(QList<Candidate> dates, const VendorHabit& habit,
                                const QList<QStringList>& wordsBeforeDates) {
    if (habit.dateWords.isEmpty())
        return dates;
    // The shorter list sets the bound. The first match wins and ends the loop, since the move
    // shifts positions against wordsBeforeDates: A, B, C with the words at B becomes B, A, C.
    for (qsizetype i = 0; i < dates.size() && i < wordsBeforeDates.size(); ++i)
        if (wordsBeforeDates[i].contains(habit.dateWords)) {
            Candidate chosen = dates.takeAt(i);
            chosen.source = CandidateSource::LearnedHabit;
            dates.prepend(chosen);
            break;
        }
    return dates;
}

QList<Candidate> applyAmountHabit(QList<Candidate> amounts, const VendorHabit& habit,
                                  QStringView text) {
    if (habit.amountWords.isEmpty())
        return amounts;
    const QString amount = amountAfterWords(text, habit.amountWords);
    if (amount.isEmpty())
        return amounts;
    const auto listed = std::find_if(amounts.begin(), amounts.end(),
                                     [&](const Candidate& c) { return c.value == amount; });
    // An amount already listed is taken out first, so that it does not appear twice.
    if (listed != amounts.end())
        amounts.erase(listed);
    amounts.prepend({amount, CandidateSource::LearnedHabit});
    return amounts;
}

} // namespace qm
