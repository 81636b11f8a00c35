#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

struct LearnedVendors;

// Which rule produced a candidate. The base rules come first in every list;
// the extra forms and labels only add what they alone find.
enum class CandidateSource {
    Base,          // the original date, amount and vendor tables
    Extra,         // further date forms and total labels
    LearnedNumber, // a registration number the user filed with a vendor
    LearnedName,   // a favorite or history vendor name found in the text
    // An amount the receipt proves (moved to the front of the list):
    CheckedSum,   // subtotal + tax, less discounts
    PaidChange,   // paid - change
    PaymentLine,  // repeated on a payment line
    TotalLine,    // on the (last) total line, its label as recognition left it
    TaxIncluded,  // the printed tax is the rate's share of it
    ItemsSum,     // the item lines add up to it
    Subtotal,     // the subtotal, when nothing better is printed
    MarkedAmount, // written as an amount (¥, 円) where the rules joined numbers
    Dictionary,   // a vendor of the chain and issuer dictionary
    Issuer,       // the issuer the document names (registration number, company form, top line)
    LearnedHabit, // printed after the words the user chose for this vendor before
};

// "spec", "extra", "learned-number", "learned-name", "checked-sum", ...: the
// words scripts see.
const char* candidateSourceName(CandidateSource source);

struct Candidate {
    QString value;
    CandidateSource source = CandidateSource::Base;
    bool operator==(const Candidate&) const = default;
};

// Candidate dates as YYYYMMDD: the base rows in row then text order, then the
// extra forms; distinct. Pure, thread-safe, linear in the text length.
QList<Candidate> dateCandidates(const QString& text);
QStringList extractDates(const QString& text);

// Where a date is printed: its value as YYYYMMDD and the characters that
// print it.
struct DatePlace {
    QString date;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Every place in the text that a date rule reads as a real date (the phone
// numbers left out, as for the candidates), in text order; where readings
// overlap, the longest. For pointing at a candidate on the page. Pure, thread-safe.
QList<DatePlace> datePlaces(QStringView text);

// Where a number is printed as amounts are: its value as the candidates
// give it (the digits of its whole part, thousands commas and cents aside)
// and the characters that print it (cents included).
struct AmountPlace {
    QString value;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Every number in the text that could be an amount, in text order: digits
// with thousands commas and cents after a point. A number joined to another
// by a date's, a time's or a phone number's separator (2024-05-01, 12:30,
// 03-1234) is none, nor is one inside a date (2024年5月1日). For pointing
// at a candidate on the page, and for taking one from it. Pure, thread-safe.
QList<AmountPlace> amountPlaces(QStringView text);
// The same with the text's datePlaces already at hand.
QList<AmountPlace> amountPlaces(QStringView text, const QList<DatePlace>& dates);

// Candidate amounts as decimal digits (positive, fits int64), distinct, in the
// same order of base then extra rules. Pure, thread-safe.
QList<Candidate> amountCandidates(const QString& text);
QStringList extractAmounts(const QString& text);

// Display name of the first matching row of the built-in vendor table, or "".
QString detectVendor(const QString& text);

// The vendor to propose with what the user taught by filing: a learned
// registration number in the text first, then the longest (then most used)
// known vendor name in the text, then the built-in table. Empty value when
// none applies (the dictionary and issuer rules come after this: see
// FieldScanner). Pure: the same text and data always give the same answer.
Candidate detectVendor(const QString& text, const LearnedVendors& learned);

// Whether every place `text` names the built-in table's vendor (a row's
// display name) is a payment method or point card (楽天Edy, Google Pay): a
// receipt of another shop paid that way. False when the text does not name it.
bool namesOnlyAPaymentMethod(QStringView text, const QString& tableVendor);

// The distinct registration numbers ("T" and 13 digits) in text order.
QStringList registrationNumbers(const QString& text);

QStringList candidateValues(const QList<Candidate>& candidates);
QStringList candidateSourceNames(const QList<Candidate>& candidates);

} // namespace qm
