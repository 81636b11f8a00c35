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

// Group 1 of each is an amount; the order is the order of preference.
inline constexpr std::array<const char16_t*, 9> amounts = {
    uR"re((?:税込合計金額|合計金額|請求合計額|ご請求金額|ご請求額|請求額|請求金額)\s*[:：]?\s*(?:\(円\)|（円）|\(税込\)|（税込）|\(税\s*\d+%\s*を含む\)|（税\s*\d+%\s*を含む）)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re((?<![税|計|入])合計\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re(JPY\s+([\d, ]+)(?:\.\d+)?\s*税金を含む)re",
    uR"re(合計\s*(?:JPY\s*)?[¥￥\\]?\s*([\d,]+)\.\d{2}(?!\s*[\d,]+\.\d{2}))re",
    uR"re(小計\s*(?:\(円\)|（円）|\(税抜\)|（税抜）)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re([¥￥\\]\s*([\d, ]+))re",
    uR"re((?:消費税|税額)(?:\s*\d+(?:\.\d+)?\s*%)?\s*[¥￥\\]?\s*([\d, ]+))re",
    uR"re((?<![\d])([\d, ]{4,}?\d)円)re",
    uR"re(\$\s*([\d, ]+?\d)(?:\.\d+)?(?!\d))re",
};

// A ditto mark between two ASCII digits stands for a thousands separator.
inline constexpr const char16_t* dittoBetweenDigits = uR"re((\d)〃(\d))re";

// Characters that file systems reserve; removed from file name parts.
inline constexpr const char16_t* reservedFileNameCharacters = uR"re([\\/:*?"<>|])re";

} // namespace qm::patterns
