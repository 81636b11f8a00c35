#pragma once

// The amounts a receipt prints, each with the label of its line: what the
// arithmetic of a receipt (subtotal + tax, paid - change, the items) is
// checked on. Recognised text is noisy, so the labels are found by the words
// they contain, tolerating the usual misreadings of 合計, and the numbers by
// the way amounts are written (yen sign, 円, thousands groups, cents).

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace qm {

enum class AmountLabel {
    None,        // an item line, or no label at all
    Total,       // 合計, お会計, ご請求金額, Total, and 合計 as recognition garbles it
    Subtotal,    // 小計, 商品合計, 税抜合計: before tax, discounts and points
    AddedTax,    // 消費税, 外税, Tax: added to the subtotal
    IncludedTax, // 内消費税, 内税: already in the total
    TaxBase,     // 10%対象: the part of the total at one tax rate
    Discount,    // 値引, 割引, クーポン, ポイント利用
    Tendered,    // お預り, 現金: what the customer handed over
    Change,      // お釣り
    Payment,     // お支払金額, クレジット, 電子マネー: what was paid, = the total
    Count,       // 点数, 3点: a number of items, never an amount
    Ignored,     // TEL, 登録番号, No.: numbers that are no amounts
};

struct LabelledAmount {
    std::int64_t cents = 0; // the amount in hundredths of its currency (yen x 100)
    AmountLabel label = AmountLabel::None;
    int line = 0;            // 0-based line of the text
    bool marked = false;     // written with ¥, 円 or $
    bool withCents = false;  // written with two decimals (11.51)
    bool lastOnLine = false; // the line's amount column
    QString words;           // the label's letters, as habits keep them (habitWords)
};

// The amount as candidates write it: "1320", or "11.51" with cents.
QString amountTextOf(std::int64_t cents);

// The amounts of a text, line by line, in text order. Dates, times, phone
// numbers, rates and counts are not amounts. A line whose characters are
// spread out by single spaces ("合 計 ¥ 1 , 3 2 0", a double-size line as
// recognition returns it) is read closed up. Pure.
QList<LabelledAmount> labelledAmounts(QStringView text);

// The label a text before an amount names: the rules above. Exposed for tests.
AmountLabel amountLabelOf(QStringView labelText);

} // namespace qm
