// The table model and its filter proxy: filters combine, sorted by date by
// default, amounts sort as numbers.

#include "core/ledger/ledger.h"
#include "core/ledger/ledger_filter_proxy.h"
#include "core/ledger/ledger_table_model.h"
#include "core/ledger/ledger_totals.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The path is cut from the date by position, so the date must be eight digits, year first:
// "20240603", 500 and "B" give "2024/06/20240603_500_B.pdf". The amount is held both as a number
// and as plain digits without separators.
LedgerEntry entry(const char* date, qint64 amount, const char* vendor) {
    LedgerEntry e;
    e.name.date = QString::fromUtf8(date);
    e.name.amount = amount;
    e.name.amountText = QString::number(amount);
    e.name.vendor = QString::fromUtf8(vendor);
    e.relativePath = e.name.date.left(4) + u'/' + e.name.date.mid(4, 2) + u'/' + e.name.date +
                     u'_' + e.name.amountText + u'_' + e.name.vendor + QStringLiteral(".pdf");
    return e;
}

// Names come back in the proxy's row order, so one list comparison checks both which rows pass the
// filter and how they are sorted.
QStringList shownVendors(const LedgerFilterProxy& proxy) {
    QStringList out;
    for (const LedgerEntry* e : proxy.shownEntries()) {
        out.append(e->name.vendor);
    }
    return out;
}

class LedgerModel : public ::testing::Test {
protected:
    // The entries arrive after the proxy is attached, so the proxy has to follow the model's
    // change. Two vendors differ only in case, which the vendor filter test relies on.
    void SetUp() override {
        // Deliberately not in date order.
        m_model.setEntries({entry("20240603", 500, "B"), entry("20240501", 12000, "Amazon"),
                            entry("20240115", 9000, "amazon"), entry("20240320", 30, "C")});
    }
    LedgerTableModel m_model;
    // Must stay below m_model: members are built in this order and destroyed in reverse, so the
    // model outlives the proxy that points to it.
    LedgerFilterProxy m_proxy{&m_model};
};

TEST_F(LedgerModel, SortedByDateByDefault) {
    EXPECT_EQ(shownVendors(m_proxy), (QStringList{QStringLiteral("amazon"), QStringLiteral("C"),
                                                  QStringLiteral("Amazon"), QStringLiteral("B")}));
    EXPECT_EQ(m_proxy.index(0, LedgerTableModel::DateColumn).data().toString(),
              QStringLiteral("2024/01/15"));
    EXPECT_EQ(m_proxy.index(2, LedgerTableModel::AmountColumn).data().toString(),
              QStringLiteral("12,000"));
    EXPECT_EQ(m_model.headerData(LedgerTableModel::MemoColumn, Qt::Horizontal).toString(),
              QStringLiteral("品名・メモ"));
}

TEST_F(LedgerModel, AmountsSortAsNumbers) {
    // Compared as text, 9000 would lead and 12000 would come last; as numbers the order is 12000,
    // 9000, 500, 30.
    m_proxy.sort(LedgerTableModel::AmountColumn, Qt::DescendingOrder);
    EXPECT_EQ(shownVendors(m_proxy),
              (QStringList{QStringLiteral("Amazon"), QStringLiteral("amazon"), QStringLiteral("B"),
                           QStringLiteral("C")}));
}

TEST_F(LedgerModel, FiltersCombineAndTotalsFollowTheShownRows) {
    LedgerFilter filter;
    filter.vendorText = QStringLiteral("AMAZON");
    m_proxy.setLedgerFilter(filter);
    EXPECT_EQ(shownVendors(m_proxy),
              (QStringList{QStringLiteral("amazon"), QStringLiteral("Amazon")}));

    // Added to the vendor text, not replacing it: of the two matches, 12000 passes and 9000 does
    // not.
    filter.minAmount = 10000;
    m_proxy.setLedgerFilter(filter);
    EXPECT_EQ(shownVendors(m_proxy), QStringList{QStringLiteral("Amazon")});

    // Clearing the optional lifts the minimum, so the 9000 entry can return. The end date then
    // drops 20240501 and leaves 20240115.
    filter.minAmount.reset();
    filter.toDate = QStringLiteral("20240430");
    m_proxy.setLedgerFilter(filter);
    EXPECT_EQ(shownVendors(m_proxy), QStringList{QStringLiteral("amazon")});
    EXPECT_EQ(ledgerTotals(m_proxy.shownEntries()).sum, 9000);

    m_proxy.setLedgerFilter({});
    EXPECT_EQ(m_proxy.rowCount(), 4);
    EXPECT_EQ(ledgerTotals(m_proxy.shownEntries()).sum, 500 + 12000 + 9000 + 30);
}

TEST_F(LedgerModel, ANewListingKeepsTheFilterAndTheSort) {
    LedgerFilter filter;
    filter.minAmount = 100;
    m_proxy.setLedgerFilter(filter);
    // Neither the filter nor the sort is set again after this. D falls below 100, and F (January)
    // comes before E (July).
    m_model.setEntries(
        {entry("20240701", 50, "D"), entry("20240702", 700, "E"), entry("20240101", 800, "F")});
    EXPECT_EQ(shownVendors(m_proxy), (QStringList{QStringLiteral("F"), QStringLiteral("E")}));
}

} // namespace
