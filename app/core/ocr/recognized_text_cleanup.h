#pragma once

#include <QString>

namespace qm {

// Repairs what character recognition typically gets wrong in the dates and
// amounts of a receipt, so that the extractors read recognised text like a
// text layer. Works on normalised text (NFKC, so the yen sign is U+00A5 and
// digits are ASCII). Pure; any thread.
//   - "\" before a number (how the yen sign is often read) becomes "¥";
//   - O/o, l/I/|, S/s and B inside a number become 0, 1, 5 and 8: only in a run of
//     digits, commas and periods that touches no other letter, has a digit,
//     and has no more letters than digits unless a yen sign or 円 marks it;
//   - in an amount after a yen sign or before 円, a period followed by exactly
//     three digits is a misread thousands separator: "¥1.650" becomes "¥1,650";
//   - spaces inside Japanese text are dropped: between two Japanese characters,
//     and between a digit and 年, 月, 日 or 円 ("2024 年 5 月" becomes "2024年5月");
//   - a four-digit year split by a space before 年 is joined ("201 9年").
QString cleanRecognizedText(const QString& text);

} // namespace qm
