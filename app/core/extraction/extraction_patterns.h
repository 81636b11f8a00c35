#pragma once

// The regular expressions (ECMAScript sources) that read documents and build
// file names, in the order they are applied. Shared by the extractors and by
// the tests that check the matcher against a second engine.

#include <array>

namespace qm::patterns {

// Each yields year, month and day; see date_extraction.cpp for the mapping.
inline constexpr std::array<const char16_t*, 7> dates = {
    uR"re((\d{4})年(\d{1,2})月(\d{1,2})日)re",
    uR"re((\d{4})-(\d{1,2})-(\d{1,2}))re",
    uR"re((\d{4})/(\d{1,2})/(\d{1,2}))re",
    uR"re((\d{1,2})/(\d{1,2})/(\d{4}))re",
    uR"re(令和\s*(\d{1,2})年(\d{1,2})月(\d{1,2})日)re",
    uR"re(平成\s*(\d{1,2})年(\d{1,2})月(\d{1,2})日)re",
    uR"re((January|February|March|April|May|June|July|August|September|October|November|December)\s+(\d{1,2}),\s*(\d{4}))re",
};

// Date forms that receipts print beyond the rows above; applied after them and
// only kept when they name a real calendar day (see date_extraction.cpp).
// The digit look-arounds keep them from reading into longer digit runs.
inline constexpr std::array<const char16_t*, 10> extraDates = {
    // 2024年 9月12日: POS receipts pad a one-digit month with a space.
    uR"re((?<!\d)(\d{4})\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})\s*日)re",
    uR"re((?<!\d)(\d{4})\s*-\s*(\d{1,2})\s*-\s*(\d{1,2})(?!\d))re",
    uR"re((?<!\d)(\d{4})\s*/\s*(\d{1,2})\s*/\s*(\d{1,2})(?!\d))re",
    uR"re((?<!\d)(\d{4})\s*\.\s*(\d{1,2})\s*\.\s*(\d{1,2})(?!\d))re",
    // 令和 6 年 4 月 30 日, 令和元年5月1日; group 2 is digits or 元.
    uR"re((令和|平成)\s*(\d{1,2}|元)\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})\s*日)re",
    // R6.4.30, R06/04/30, 令和6.4.30, H31.4.30
    uR"re((令和|平成|(?<![A-Za-z\d])[RH])\s*(\d{1,2})\s*[./]\s*(\d{1,2})\s*[./]\s*(\d{1,2})(?!\d))re",
    // Nov 15, 2024; NOVEMBER 15, 2024; Sept. 5, 2024
    uR"re((?<![A-Za-z])(Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?|JAN(?:UARY)?|FEB(?:RUARY)?|MAR(?:CH)?|APR(?:IL)?|MAY|JUNE?|JULY?|AUG(?:UST)?|SEP(?:T(?:EMBER)?)?|OCT(?:OBER)?|NOV(?:EMBER)?|DEC(?:EMBER)?)\.?\s+(\d{1,2}),\s*(\d{4})(?!\d))re",
    // 15 Nov 2024; 15-Nov-2024; 15 November, 2024
    uR"re((?<!\d)(\d{1,2})(?:\s+|-)(Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?|JAN(?:UARY)?|FEB(?:RUARY)?|MAR(?:CH)?|APR(?:IL)?|MAY|JUNE?|JULY?|AUG(?:UST)?|SEP(?:T(?:EMBER)?)?|OCT(?:OBER)?|NOV(?:EMBER)?|DEC(?:EMBER)?)\.?(?:,?\s+|-)(\d{4})(?!\d))re",
    // 2024年06月25 (火): the 日 dropped by the printer or lost in recognition
    // (令和6年5月1H); the day must not run on into more digits.
    uR"re((?<!\d)(\d{4})\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})(?!\d))re",
    uR"re((令和|平成)\s*(\d{1,2}|元)\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})(?!\d))re",
};

// Group 1 of each is an amount; the order is the order of preference.
inline constexpr std::array<const char16_t*, 9> amounts = {
    uR"re((?:税込合計金額|合計金額|請求合計額|ご請求金額|ご請求額|請求額|請求金額)\s*[:：]?\s*(?:\(円\)|（円）|\(税込\)|（税込）|\(税\s*\d+%\s*を含む\)|（税\s*\d+%\s*を含む）)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re((?<![税|計|入])合計\s*[:：]?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re(JPY\s+([\d, ]+)(?:\.\d+)?\s*税金を含む)re",
    uR"re(合計\s*(?:JPY\s*)?[¥￥\\]?\s*([\d,]+)\.\d{2}(?!\s*[\d,]+\.\d{2}))re",
    uR"re(小計\s*[:：]?\s*(?:\(円\)|（円）|\(税抜\)|（税抜）)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re([¥￥\\]\s*([\d, ]+))re",
    uR"re((?:消費税|税額)(?:\s*\d+(?:\.\d+)?\s*%)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re((?<![\d])([\d, ]{4,}?\d)円)re",
    uR"re(\$\s*([\d, ]+?\d)(?:\.\d+)?(?!\d))re",
};

// Total labels beyond the rows above, applied after them. Group 1 is the
// amount; unlike the 円 row, short amounts count after these labels.
inline constexpr std::array<const char16_t*, 2> extraAmounts = {
    uR"re((?:お支払金額|お支払い金額|お買上計|お買上げ合計|総合計|ご利用金額|領収金額)\s*[:：]?\s*(?:\(税込\)|（税込）|\(円\)|（円）)?\s*[:：]?\s*[¥￥\\]?\s*(\d[\d,]*))re",
    // Receipts in dollars: the cents are not part of the amount.
    uR"re((?<![A-Za-z])(?:Total|TOTAL|Amount paid|Amount Paid|AMOUNT PAID|Amount due|Amount Due|AMOUNT DUE|Grand total|Grand Total|GRAND TOTAL)\s*:?\s*(?:\$|USD\s*\$?)\s*(\d[\d,]*))re",
};

// A qualified-invoice issuer's registration number: T and 13 digits, printed
// whole or in groups of 1-4-4-4. The digits are groups 1 (to 4).
inline constexpr std::array<const char16_t*, 2> registrationNumbers = {
    uR"re((?<![A-Za-z\d])T\s?-?(\d{13})(?!\d))re",
    uR"re((?<![A-Za-z\d])T\s?-?(\d)-(\d{4})-(\d{4})-(\d{4})(?!\d))re",
};

// A ditto mark between two ASCII digits stands for a thousands separator.
inline constexpr const char16_t* dittoBetweenDigits = uR"re((\d)〃(\d))re";

// Characters that file systems reserve; removed from file name parts.
inline constexpr const char16_t* reservedFileNameCharacters = uR"re([\\/:*?"<>|])re";

} // namespace qm::patterns
