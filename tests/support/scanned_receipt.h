#pragma once

#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QStringList>

namespace qm::testing {

// The lines of the till receipt the scan tests recognise: dated 2024-05-01,
// total ¥1,650; "label<TAB>amount" puts the amount at the right edge.
const QStringList& appleStoreReceiptLines();

// A paper receipt as a scanner sees it: the lines drawn in a Japanese font on
// an 80 mm wide roll at the given resolution, turned by a small angle, with
// light deterministic noise.
QImage scannedReceipt(const QStringList& lines, int dotsPerInch = 200, double degrees = 1.0);

// Draws `sheet` into the middle of `photo` as a phone sees it lying there:
// its far (top) corners moved in by topInset × its width (seen a little from
// below), then turned by `degrees` counter-clockwise. Returns where its
// corners landed: top left, top right, bottom right, bottom left.
QPolygonF drawSheetSeenAtAnAngle(QImage& photo, const QImage& sheet, double degrees,
                                 double topInset);

// The receipt (a scannedReceipt, turned by 0) as a phone photographs it: in
// colour on a dark desk, turned by `degrees`, seen a little from below (its
// far edge narrower), the light falling off towards one side. No resolution
// is stated, as phones state none worth having.
QImage photographedReceipt(const QImage& receipt, double degrees);

// A white page of the same kind, without any ink.
QImage blankScan(int dotsPerInch = 100);

// A PDF whose first page carries the lines as text and whose second page is
// the scan, like a typed cover letter with a scanned receipt behind it.
bool writeTextPageThenScan(const QString& path, const QStringList& lines, const QImage& scan);

} // namespace qm::testing
