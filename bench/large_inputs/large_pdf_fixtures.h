#pragma once

#include <QString>

namespace qm::bench {

// Generated once per process into a temporary folder (QPdfWriter, Japanese
// receipt text in Noto Sans CJK). Needs a QGuiApplication.
struct LargePdf {
    QString path;
    int pages = 0;
    qint64 bytes = 0;
};

// 1000 pages, each a short receipt with dates, amounts and a vendor.
const LargePdf& thousandPagePdf();
// About 50 MB: a few receipt pages carrying large photographs (noise, so
// that compression cannot shrink them).
const LargePdf& fiftyMegabytePdf();
// One page, for the baseline of the memory probe.
const LargePdf& onePagePdf();

} // namespace qm::bench
