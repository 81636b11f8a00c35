#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

struct LearnedVendors;

// Which rule produced a candidate. The base rules come first in every list;
// the extra forms and labels only add what they alone find.
enum class CandidateSource {
    Base,          // the original date, amount and vendor tables
    Extra,         // further date forms and total labels
    LearnedNumber, // a registration number the user filed with a vendor
    LearnedName,   // a favorite or history vendor name found in the text
};

// "spec", "extra", "learned-number", "learned-name": the words scripts see.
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

// Candidate amounts as decimal digits (positive, fits int64), distinct, in the
// same order of base then extra rules. Pure, thread-safe.
QList<Candidate> amountCandidates(const QString& text);
QStringList extractAmounts(const QString& text);

// Display name of the first matching row of the built-in vendor table, or "".
QString detectVendor(const QString& text);

// The vendor to propose with what the user taught by filing: a learned
// registration number in the text first, then the built-in table, then the
// longest (then most used) known vendor name in the text. Empty value when
// none applies. Pure: the same text and data always give the same answer.
Candidate detectVendor(const QString& text, const LearnedVendors& learned);

// The distinct registration numbers ("T" and 13 digits) in text order.
QStringList registrationNumbers(const QString& text);

QStringList candidateValues(const QList<Candidate>& candidates);
QStringList candidateSourceNames(const QList<Candidate>& candidates);

} // namespace qm
