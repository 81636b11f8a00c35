#pragma once

#include "core/document/page_preview.h"

#include <QString>
#include <functional>

namespace qm {

// Draws the first maxPreviewPages pages of the document at `path` (a PDF, or
// a photo or scan saved as an image) into PNG files in `folder`, each fitted
// into previewLongestSide pixels, upright, and hands each to `onPage` as soon
// as it is written. Runs in the reader process, under its bounds: the app
// shows the files and never opens the document. Blocking. Throws
// DocumentReadError with the Japanese description when the document cannot
// be opened; a page that cannot be drawn ends the drawing with that error.
void renderPagePreviews(const QString& path, const QString& folder,
                        const std::function<void(const PagePreview&)>& onPage);

} // namespace qm
