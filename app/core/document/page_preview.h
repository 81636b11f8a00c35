#pragma once

#include <QSizeF>
#include <QString>

namespace qm {

// One page of a document drawn for the preview by the reader process: the
// app never opens the document itself to show it, so a page that makes the
// PDF engine spin or allocate costs the reader, within its bounds.
struct PagePreview {
    int page = 0;      // 1-based
    int pages = 0;     // pages in the document (more than are drawn, for a long one)
    QString imageFile; // a PNG in the folder the app gave the reader
    QSizeF pointSize;  // the page as shown (rotation applied), in PDF points

    friend bool operator==(const PagePreview&, const PagePreview&) = default;
};

// Pages drawn for a preview: the first ones of a long document (the text
// area shows its text, or the beginning of a very long one), each at most
// this many pixels on its longer side, which is an A4 page at about 150 dpi:
// sharp at the preview's largest zoom.
inline constexpr int maxPreviewPages = 20;
inline constexpr int previewLongestSide = 1800;

} // namespace qm
