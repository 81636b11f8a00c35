#pragma once

#include <QByteArray>

// PDFs that attack the reader rather than hold a receipt, made in the test.
namespace qm::testing {

// The page tree's root lists itself among its kids.
QByteArray cyclicPageTreePdf();
// `levels` page-tree nodes, each the only kid of the one above, then a page.
QByteArray deepPageTreePdf(int levels);
// One page whose content stream inflates to `inflatedBytes` of spaces
// (about a thousandth of that in the file).
QByteArray flateBombPdf(qint64 inflatedBytes);
// One page whose content stream inflates to one text array of `elements`
// numbers: the engine holds every element as an object before it shows the
// array, so reading it takes memory in proportion (some 20 bytes each).
QByteArray arrayBombPdf(qint64 elements);

} // namespace qm::testing
