#pragma once

#include "core/base/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace qm {
namespace PdfTextReader {

// Opens the PDF from the bytes (no password) and returns the text of each
// page, in page order, one entry per page. Text comes in poppler's physical
// layout: lines as they stand on the page, columns kept apart by spaces, so a
// right-aligned amount stays on its label's line. Line breaks are single line
// feeds; there is no line break after a page's last line.
//
// An empty entry means the page has no text (only images or outlines, or
// nothing but white space): the place where text recognised from the page's
// image can be filled in.
//
// Throws DocumentReadError when the bytes are no PDF that can be opened, a
// password is needed, or a page cannot be loaded. `isCancelled` (if given) is
// asked before each page, possibly from several reading threads at once; once
// it answers true no further page is read and DocumentReadCancelled is thrown,
// so a read nobody waits for any more ends within about one page. Blocks;
// reads the pages of a longer document on several threads, each with its own
// poppler document. Safe to call from any thread.
QStringList readPageTexts(const QByteArray& pdfBytes,
                          const std::function<bool()>& isCancelled = {});

// Receives one page's text, as readPageTexts gives it, with its index.
using PageTextConsumer = std::function<void(int pageIndex, QString text)>;

// readPageTexts without holding the pages: each page's text goes to
// onPage as soon as it and every page before it are read, in page order and
// one call at a time, on whichever reading thread completes the sequence.
// What onPage throws ends the read and is rethrown here (a failure of an
// earlier page is reported first).
void readPagesInOrder(const QByteArray& pdfBytes, const std::function<bool()>& isCancelled,
                      const PageTextConsumer& onPage);

} // namespace PdfTextReader
} // namespace qm
