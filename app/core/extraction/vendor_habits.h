#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

struct Candidate;

// What told apart the date and the amount a user filed for a vendor when the
// reading had proposed others first: the words printed before them on their
// line ("出庫", "お支払金額"). The vendor's next documents propose the date
// and the amount printed after the same words first. Plain data.
struct VendorHabit {
    QString dateWords;   // "" when the date needed no correction
    QString amountWords; // "" when the amount needed no correction
    bool isEmpty() const { return dateWords.isEmpty() && amountWords.isEmpty(); }
    bool operator==(const VendorHabit&) const = default;
};

// The words before a value on its line, as a habit keeps them: the letters
// only (no digits, signs or spaces), at most the last twelve.
QString habitWords(QStringView textBefore);

// What filing `date` and `amount` teaches for a document whose text is
// `text`, given the date and amount the reading proposed first: the words
// before each chosen value that was not proposed first and that the text
// prints after words ("" where there is nothing to learn). Pure.
VendorHabit habitTaughtBy(const QString& text, const QString& proposedDate,
                          const QString& proposedAmount, const QString& date,
                          const QString& amount);

// The candidates with the one the habit points at moved to the front (source
// "learned-habit"); unchanged when the habit is empty or nothing in the text
// follows its words. For dates, `wordsBeforeDates` holds the words before
// each candidate's places (parallel to `dates`); an amount is put in front
// even when the rules did not list it, if a line prints it after the words.
QList<Candidate> applyDateHabit(QList<Candidate> dates, const VendorHabit& habit,
                                const QList<QStringList>& wordsBeforeDates);
QList<Candidate> applyAmountHabit(QList<Candidate> amounts, const VendorHabit& habit,
                                  QStringView text);

} // namespace qm
