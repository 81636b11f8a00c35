#pragma once

// The extractors as scans of a text that may arrive in pieces. Each scan is
// given the text from some offset on (`pieceStart`) and says from which
// offset it still needs it (neededFrom()); a text given whole in one piece
// with wholeTail set is the simple case. Whatever the pieces, the result is
// the one of the whole text. Not thread-safe: one thread at a time.

#include "core/extraction/field_extraction.h"
#include "core/extraction/learned_vendors.h"
#include "core/regex/ecma_regex.h"

#include <QHash>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qm {

// Where each of a set of patterns resumes its scan, and so the text that
// keeps alive.
class PatternResumes final {
public:
    explicit PatternResumes(const std::vector<const EcmaRegex*>& patterns);
    qsizetype& operator[](size_t pattern) { return m_resume[pattern]; }
    // The first offset a pattern still needs, with what it looks behind.
    qsizetype neededFrom() const;

private:
    std::vector<qsizetype> m_resume;
    int m_lookBehindReach = 0;
};

// Each rule's distinct values in the text order of its matches; merged rule by
// rule, each value once, as the candidates.
template <typename Value> class RuleValues final {
public:
    explicit RuleValues(size_t rules) : m_found(rules) {}

    void add(size_t rule, Value value) {
        if (m_found[rule].seen.insert(value).second)
            m_found[rule].values.push_back(value);
    }

    // textOf(value) is a candidate's text, sourceOf(rule) its source.
    template <typename TextOf, typename SourceOf>
    QList<Candidate> merged(TextOf textOf, SourceOf sourceOf) const {
        QList<Candidate> candidates;
        std::unordered_set<Value> seen;
        for (size_t rule = 0; rule < m_found.size(); ++rule)
            for (Value value : m_found[rule].values)
                if (seen.insert(value).second)
                    candidates.append({textOf(value), sourceOf(rule)});
        return candidates;
    }

private:
    struct Found {
        std::vector<Value> values;
        std::unordered_set<Value> seen;
    };
    std::vector<Found> m_found;
};

// What stands just before a date on its line.
enum class DateLabel {
    None,
    Transaction, // 決済日, ご利用日, 発行日, ...: the date to file under
    Aside,       // a mail's sending or a print time, an expiry or due date
};

// Candidate dates, kept as YYYYMMDD numbers. Only real calendar days; none in
// a phone or fax number.
class DateCandidateScan final {
public:
    DateCandidateScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    QList<Candidate> candidates() const;

    // The words printed before the places of a candidate date (YYYYMMDD), as
    // habits keep them: distinct, non-empty, the first few.
    QStringList wordsBefore(const QString& date) const;

private:
    void noteLabel(quint32 key, DateLabel label);
    void noteWords(quint32 key, QStringView before);

    PatternResumes m_resumes;
    RuleValues<quint32> m_found;
    std::unordered_map<quint32, DateLabel> m_labels;
    std::unordered_map<quint32, QStringList> m_words;
};

// Candidate amounts.
class AmountCandidateScan final {
public:
    AmountCandidateScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    QList<Candidate> candidates() const;

private:
    PatternResumes m_resumes;
    RuleValues<std::uint64_t> m_found;
};

// Registration numbers with where each first occurs.
class RegistrationNumberScan final {
public:
    RegistrationNumberScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    // Distinct, in order of first occurrence.
    QStringList numbers() const;

private:
    PatternResumes m_resumes;
    QHash<QString, qsizetype> m_firstAt;
};

// The first row of the built-in vendor table with a keyword in the text.
class BuiltInVendorScan final {
public:
    BuiltInVendorScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const { return m_next; }
    bool found() const;
    QString vendor() const;

private:
    qsizetype m_next = 0; // first start not yet looked at
    size_t m_firstRow;    // the table's size while none was found
};

// The vendor to propose with what the user taught: see detectVendor.
class VendorScan final {
public:
    explicit VendorScan(const LearnedVendors& learned);
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    Candidate vendor() const;

private:
    bool hasLearnedNumber();
    // The vendor filed with the first learned number in the text, or "".
    QString learnedNumberVendor() const;
    Candidate knownName() const;
    // Where a known name that runs into the text to come may start.
    qsizetype namesNeededFrom() const;
    void scanKnownNames(QStringView piece, qsizetype pieceStart);

    const LearnedVendors& m_learned;
    RegistrationNumberScan m_numbers;
    BuiltInVendorScan m_builtIn;
    std::vector<bool> m_nameFound; // parallel to m_learned.names
    qsizetype m_longestName = 0;
    qsizetype m_namesNext = 0; // text before this was searched for names
    bool m_learnedNumberSeen = false;
};

} // namespace qm
