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

// Candidate dates: each rule's distinct dates in text order, then the rules
// merged in their order.
class DateCandidateScan final {
public:
    DateCandidateScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    QList<Candidate> candidates() const;

private:
    struct Found {
        std::vector<quint32> keys; // YYYYMMDD as a number, in text order
        std::unordered_set<quint32> seen;
    };
    PatternResumes m_resumes;
    std::vector<Found> m_found;
};

// Candidate amounts, the same way.
class AmountCandidateScan final {
public:
    AmountCandidateScan();
    void scan(QStringView piece, qsizetype pieceStart, bool wholeTail);
    qsizetype neededFrom() const;
    QList<Candidate> candidates() const;

private:
    struct Found {
        std::vector<std::uint64_t> values;
        std::unordered_set<std::uint64_t> seen;
    };
    PatternResumes m_resumes;
    std::vector<Found> m_found;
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
