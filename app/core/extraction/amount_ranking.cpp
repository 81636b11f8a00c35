#include "core/extraction/amount_ranking.h"

#include "core/extraction/receipt_lines.h"

#include <QHash>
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

// subtotal (less a discount) + tax = the amount; the tax of one rate or of
// all rates together
bool isCheckedSum(const ReceiptFigures& f, Cents value) {
    const Cents discounts = sum(f.discounts);
    QList<Cents> taxes = f.addedTaxes;
    if (taxes.size() > 1)
        taxes.append(sum(f.addedTaxes));
    for (Cents subtotal : f.subtotals) {
        for (Cents tax : taxes)
            if (subtotal + tax == value || (discounts > 0 && subtotal - discounts + tax == value))
                return true;
        if (discounts > 0 && subtotal - discounts == value)
            return true;
    }
    return false;
}

bool isPaidLessChange(const ReceiptFigures& f, Cents value) {
    for (Cents paid : f.tendered)
        for (Cents change : f.changes)
            if (paid - change == value)
                return true;
    return false;
}

// The tax printed is what the rate gives on this amount as a total with tax
// (10 % or the reduced 8 %), rounded either way.
bool carriesPrintedTax(const ReceiptFigures& f, Cents value) {
    if (f.inDollars || value % 100 != 0 || value < 100 * 100)
        return false;
    const Cents yen = value / 100;
    for (Cents taxCents : f.includedTaxes + f.addedTaxes) {
        const Cents tax = taxCents / 100;
        for (int rate : {10, 8}) {
            const Cents exact = yen * rate / (100 + rate);
            if (tax == exact || tax == exact + 1)
                return true;
        }
    }
    return false;
}

bool isItemSum(const ReceiptFigures& f, Cents value) {
    if (f.items.size() < 2)
        return false;
    const Cents items = sum(f.items);
    const Cents discounts = sum(f.discounts);
    const Cents taxes = f.addedTaxes.isEmpty() ? 0 : f.addedTaxes.front();
    return value == items || value == items - discounts || value == items + taxes ||
           value == items - discounts + taxes;
}

Evidence evidenceFor(const ReceiptFigures& f, Cents value) {
    Evidence evidence;
    if (isCheckedSum(f, value))
        evidence.add(CandidateSource::CheckedSum, 6);
    if (isPaidLessChange(f, value))
        evidence.add(CandidateSource::PaidChange, 6);
    if (f.payments.contains(value))
        evidence.add(CandidateSource::PaymentLine, 4);
    // Paid with points or a coupon after the total: the payment is what the
    // business spent, and it outweighs all that proves the total before it.
    if (f.payments.contains(value) && f.netOfLaterDiscounts.contains(value))
        evidence.add(CandidateSource::PaymentLine, 20);
    if (f.totals.contains(value))
        evidence.add(CandidateSource::TotalLine, f.totals.back() == value ? 5 : 4);
    if (carriesPrintedTax(f, value))
        evidence.add(CandidateSource::TaxIncluded, 4);
    if (!f.taxBases.isEmpty() && sum(f.taxBases) == value)
        evidence.add(CandidateSource::TaxIncluded, 3);
    if (isItemSum(f, value))
        evidence.add(CandidateSource::ItemsSum, 3);
    if (f.subtotals.contains(value))
        evidence.add(CandidateSource::Subtotal, 1);
    if (f.marked.contains(value))
        evidence.add(CandidateSource::MarkedAmount, 1);
    // A candidate no line writes as an amount was joined from two numbers
    // (2024/05/01 1,100円 gave 11100) or is a count (小計 3 ¥8,200 gave 3).
    if (!f.asAmounts.contains(value))
        evidence.score -= 2;
    return evidence;
}

QString amountText(Cents cents) {
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Weak evidence (a yen sign) only moves a candidate past one that no line
// writes as an amount.
constexpr int provenScore = 3;

} // namespace

QList<Candidate> rankAmounts(QList<Candidate> listed, QStringView text) {
    const ReceiptFigures figures = figuresOf(text);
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
    Evidence bestEvidence = evidenceFor(figures, values[0]);
    const int firstScore = listed.isEmpty() ? std::numeric_limits<int>::min() : bestEvidence.score;
    for (qsizetype i = 1; i < qsizetype(values.size()); ++i) {
        const Evidence evidence = evidenceFor(figures, values[size_t(i)]);
        if (evidence.score > bestEvidence.score) {
            best = i;
            bestEvidence = evidence;
        }
    }
    if (listed.isEmpty() ? bestEvidence.score <= 0
                         : best == 0 || (bestEvidence.score < provenScore && firstScore >= 0))
        return listed;
    Candidate proven{amountText(values[size_t(best)]), bestEvidence.reason};
    if (best < listedCount)
        listed.removeAt(best);
    listed.prepend(proven);
    return listed;
}

} // namespace qm
