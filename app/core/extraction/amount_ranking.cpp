#include "core/extraction/amount_ranking.h"

#include "core/extraction/receipt_lines.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace qm {
namespace {

using Cents = std::int64_t;

// What a receipt says of one amount, summed over everything that points at
// it; the strongest single piece of evidence names the reason.
struct Evidence {
    int score = 0;
    int strongest = 0;
    CandidateSource reason = CandidateSource::MarkedAmount;

    void add(CandidateSource source, int weight) {
        score += weight;
        if (weight > strongest) {
            strongest = weight;
            reason = source;
        }
    }
};

// The amounts of the text grouped by what their lines say they are.
struct ReceiptFigures {
    QList<Cents> totals; // in text order
    // A total less what points or a coupon paid after it (合計 4,884, ポイント
    // ご利用 -200): what left the purse, when a payment line shows it.
    QList<Cents> netOfLaterDiscounts;
    QList<Cents> subtotals;
    QList<Cents> addedTaxes;
    QList<Cents> includedTaxes;
    QList<Cents> taxBases;
    QList<Cents> discounts;
    QList<Cents> tendered;
    QList<Cents> changes;
    QList<Cents> payments;
    QList<Cents> items;    // the line amounts above the first summary line
    QSet<Cents> asAmounts; // every number read as an amount
    QSet<Cents> marked;    // written with ¥, 円 or $
    bool inDollars = false;
};

bool isSummary(AmountLabel label) {
    return label != AmountLabel::None && label != AmountLabel::Count &&
           label != AmountLabel::Ignored && label != AmountLabel::Discount;
}

ReceiptFigures figuresOf(QStringView text) {
    ReceiptFigures figures;
    figures.inDollars = text.contains(QLatin1Char('$')) || text.contains(QLatin1String("USD"));
    const QList<LabelledAmount> amounts = labelledAmounts(text);
    int firstSummaryLine = std::numeric_limits<int>::max();
    for (const LabelledAmount& amount : amounts)
        if (isSummary(amount.label)) {
            firstSummaryLine = amount.line;
            break;
        }
    // The total a later discount is taken from: the last total line, or a
    // line among the summary lines whose label recognition lost ("Gat ¥1,203").
    const LabelledAmount* lastTotal = nullptr;
    for (const LabelledAmount& amount : amounts) {
        if (amount.label == AmountLabel::Total ||
            (amount.label == AmountLabel::None && amount.line > firstSummaryLine))
            lastTotal = &amount;
        else if (amount.label == AmountLabel::Discount && lastTotal)
            figures.netOfLaterDiscounts.append(lastTotal->cents - amount.cents);
        if (amount.label == AmountLabel::Count || amount.label == AmountLabel::Ignored)
            continue;
        figures.asAmounts.insert(amount.cents);
        if (amount.marked)
            figures.marked.insert(amount.cents);
        switch (amount.label) {
        case AmountLabel::Total:
            figures.totals.append(amount.cents);
            break;
        case AmountLabel::Subtotal:
            figures.subtotals.append(amount.cents);
            break;
        case AmountLabel::AddedTax:
            figures.addedTaxes.append(amount.cents);
            break;
        case AmountLabel::IncludedTax:
            figures.includedTaxes.append(amount.cents);
            break;
        case AmountLabel::TaxBase:
            figures.taxBases.append(amount.cents);
            break;
        case AmountLabel::Discount:
            figures.discounts.append(amount.cents);
            break;
        case AmountLabel::Tendered:
            figures.tendered.append(amount.cents);
            break;
        case AmountLabel::Change:
            figures.changes.append(amount.cents);
            break;
        case AmountLabel::Payment:
            figures.payments.append(amount.cents);
            break;
        case AmountLabel::None:
            if (amount.lastOnLine && amount.line < firstSummaryLine)
                figures.items.append(amount.cents);
            break;
        case AmountLabel::Count:
        case AmountLabel::Ignored:
            break;
        }
    }
    return figures;
}

Cents sum(const QList<Cents>& values) {
    return std::accumulate(values.begin(), values.end(), Cents(0));
}

// A receipt prints a few subtotals and taxes; pairing more of them than this
// would only let a crafted document make the pairing quadratic.
constexpr qsizetype pairedAtMost = 32;

QSet<Cents> setOf(const QList<Cents>& values) {
    return QSet<Cents>(values.begin(), values.end());
}

// What the receipt proves, as sets of amounts: built once, so that weighing a
// candidate is a few lookups however many amounts the document prints.
struct Proofs {
    QSet<Cents> checkedSums;    // subtotal (less discounts) + tax
    QSet<Cents> paidLessChange; // paid - change
    QSet<Cents> payments;
    QSet<Cents> netPayments; // payments that equal a total less later points
    QSet<Cents> totals;
    Cents lastTotal = -1;
    QSet<Cents> taxes; // printed taxes, added or included
    Cents taxBaseSum = -1;
    QSet<Cents> itemSums;
    QSet<Cents> subtotals;
    bool inDollars = false;
};

Proofs proofsOf(const ReceiptFigures& f) {
    Proofs p;
    const Cents discounts = sum(f.discounts);
    QList<Cents> taxes = f.addedTaxes.mid(0, pairedAtMost);
    if (f.addedTaxes.size() > 1)
        taxes.append(sum(f.addedTaxes));
    for (Cents subtotal : f.subtotals.mid(0, pairedAtMost)) {
        for (Cents tax : taxes) {
            p.checkedSums.insert(subtotal + tax);
            if (discounts > 0)
                p.checkedSums.insert(subtotal - discounts + tax);
        }
        if (discounts > 0)
            p.checkedSums.insert(subtotal - discounts);
    }
    for (Cents paid : f.tendered.mid(0, pairedAtMost))
        for (Cents change : f.changes.mid(0, pairedAtMost))
            p.paidLessChange.insert(paid - change);
    p.payments = setOf(f.payments);
    p.netPayments = p.payments & setOf(f.netOfLaterDiscounts);
    p.totals = setOf(f.totals);
    p.lastTotal = f.totals.isEmpty() ? -1 : f.totals.back();
    p.taxes = setOf(f.includedTaxes + f.addedTaxes);
    p.taxBaseSum = f.taxBases.isEmpty() ? -1 : sum(f.taxBases);
    if (f.items.size() >= 2) {
        const Cents items = sum(f.items);
        const Cents tax = f.addedTaxes.isEmpty() ? 0 : f.addedTaxes.front();
        p.itemSums = {items, items - discounts, items + tax, items - discounts + tax};
    }
    p.subtotals = setOf(f.subtotals);
    p.inDollars = f.inDollars;
    return p;
}

// The tax printed is what the rate gives on this amount as a total with tax
// (10 % or the reduced 8 %), rounded either way.
bool carriesPrintedTax(const Proofs& p, Cents value) {
    if (p.inDollars || value % 100 != 0 || value < 100 * 100)
        return false;
    const Cents yen = value / 100;
    for (int rate : {10, 8}) {
        const Cents exact = yen * rate / (100 + rate);
        if (p.taxes.contains(exact * 100) || p.taxes.contains((exact + 1) * 100))
            return true;
    }
    return false;
}

Evidence evidenceFor(const Proofs& p, const ReceiptFigures& f, Cents value) {
    Evidence evidence;
    if (p.checkedSums.contains(value))
        evidence.add(CandidateSource::CheckedSum, 6);
    if (p.paidLessChange.contains(value))
        evidence.add(CandidateSource::PaidChange, 6);
    if (p.payments.contains(value))
        evidence.add(CandidateSource::PaymentLine, 4);
    // Paid with points or a coupon after the total: the payment is what the
    // business spent, and it outweighs all that proves the total before it.
    if (p.netPayments.contains(value))
        evidence.add(CandidateSource::PaymentLine, 20);
    if (p.totals.contains(value))
        evidence.add(CandidateSource::TotalLine, p.lastTotal == value ? 5 : 4);
    if (carriesPrintedTax(p, value))
        evidence.add(CandidateSource::TaxIncluded, 4);
    if (p.taxBaseSum == value)
        evidence.add(CandidateSource::TaxIncluded, 3);
    if (p.itemSums.contains(value))
        evidence.add(CandidateSource::ItemsSum, 3);
    if (p.subtotals.contains(value))
        evidence.add(CandidateSource::Subtotal, 1);
    if (f.marked.contains(value))
        evidence.add(CandidateSource::MarkedAmount, 1);
    // A candidate no line writes as an amount was joined from two numbers
    // (2024/05/01 1,100円 gave 11100) or is a count (小計 3 ¥8,200 gave 3).
    if (!f.asAmounts.contains(value))
        evidence.score -= 2;
    return evidence;
}

// Weak evidence (a yen sign) only moves a candidate past one that no line
// writes as an amount.
constexpr int provenScore = 3;

} // namespace

QList<Candidate> rankAmounts(QList<Candidate> listed, QStringView text) {
    const ReceiptFigures figures = figuresOf(text);
    const Proofs proofs = proofsOf(figures);
    // Every listed value and every amount a line writes, in that order.
    std::vector<Cents> values;
    QSet<Cents> seen;
    for (const Candidate& candidate : listed) {
        // Values too large for cents stay where they are (-1 is no amount).
        const qint64 whole = candidate.value.toLongLong();
        const Cents cents = whole <= std::numeric_limits<Cents>::max() / 100 ? whole * 100 : -1;
        values.push_back(cents);
        seen.insert(cents);
    }
    const qsizetype listedCount = qsizetype(values.size());
    for (const QList<Cents>* group :
         {&figures.totals, &figures.payments, &figures.subtotals, &figures.items})
        for (Cents cents : *group)
            if (!seen.contains(cents)) {
                seen.insert(cents);
                values.push_back(cents);
            }
    if (values.empty())
        return listed;

    qsizetype best = 0;
    Evidence bestEvidence = evidenceFor(proofs, figures, values[0]);
    const int firstScore = listed.isEmpty() ? std::numeric_limits<int>::min() : bestEvidence.score;
    for (qsizetype i = 1; i < qsizetype(values.size()); ++i) {
        const Evidence evidence = evidenceFor(proofs, figures, values[size_t(i)]);
        if (evidence.score > bestEvidence.score) {
            best = i;
            bestEvidence = evidence;
        }
    }
    if (listed.isEmpty() ? bestEvidence.score <= 0
                         : best == 0 || (bestEvidence.score < provenScore && firstScore >= 0))
        return listed;
    Candidate proven{amountTextOf(values[size_t(best)]), bestEvidence.reason};
    if (best < listedCount)
        listed.removeAt(best);
    listed.prepend(proven);
    return listed;
}

} // namespace qm
