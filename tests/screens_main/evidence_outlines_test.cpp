// The preview outlines where the values in the fields are printed: on a
// text-layer receipt and on a scan of it, the outlines cover the rows the
// test's writer put the total, the date and the shop's name on, in the
// fields' colours; a chip under the pointer or with the focus outlines its
// own candidate, and the preview scrolls to it when it is out of view.

#include "app_window_harness.h"
#include "core/preview/page_preview_loader.h"
#include "support/pdf_writer.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/page_images_view.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/widgets/chip.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace qm;
using namespace qm::testing;

namespace {

const PageOutline* outlineOf(const PageImagesView& view, EvidenceKind kind) {
    for (const PageOutline& outline : view.outlines())
        if (outline.kind == kind)
            return &outline;
    return nullptr;
}

// The outline's first box lies on the row (in points, with slack for a scan).
bool liesOnRow(const PageOutline* outline, const QRectF& row, double slack) {
    if (outline == nullptr || outline->boxes.isEmpty())
        return false;
    const QRectF box = outline->boxes.first().rect;
    return box.top() >= row.top() - slack && box.bottom() <= row.bottom() + slack &&
           box.left() >= row.left() - slack && box.right() <= row.right() + slack;
}

Chip* chipLabelled(const QWidget* chips, const QString& label) {
    for (Chip* chip : chips->findChildren<Chip*>())
        if (chip->text() == label)
            return chip;
    return nullptr;
}

} // namespace

class EvidenceOutlinesTest final : public QObject {
    Q_OBJECT

private slots:
    void outlinesCoverThePrintedValues_data();
    void outlinesCoverThePrintedValues();
    void aPointedChipIsOutlinedAndBroughtIntoView();

private:
    // Drops the receipt (as a text-layer PDF or a 300 dpi scan) and waits
    // for its reading and its drawn page.
    PageImagesView* load(AppWindowHarness& h, bool asScan) const;
};

PageImagesView* EvidenceOutlinesTest::load(AppWindowHarness& h, bool asScan) const {
    const ReceiptLayout layout = tillReceiptWithChange();
    const QString path = h.inbox(asScan ? QStringLiteral("scan.png") : QStringLiteral("r.pdf"));
    const bool written =
        asScan ? receiptScan(layout, 300).save(path) : writeReceiptPdf(path, layout);
    if (!written)
        return nullptr;
    h.drop(path);
    auto* preview = h.find<ReceiptPreviewPanel>(QStringLiteral("previewPanel"));
    const bool shown = QTest::qWaitFor(
        [&] {
            return !h.page()->isLoading() && preview != nullptr && preview->pages() != nullptr &&
                   !preview->pages()->pages().isEmpty();
        },
        20000);
    return shown ? preview->viewer() : nullptr;
}

void EvidenceOutlinesTest::outlinesCoverThePrintedValues_data() {
    QTest::addColumn<bool>("asScan");
    QTest::addColumn<double>("slack");
    QTest::newRow("text layer") << false << 1.0;
    QTest::newRow("scan") << true << 3.0;
}

void EvidenceOutlinesTest::outlinesCoverThePrintedValues() {
    QFETCH(bool, asScan);
    QFETCH(double, slack);
    AppWindowHarness h;
    PageImagesView* view = load(h, asScan);
    QVERIFY(view != nullptr);
    QCOMPARE(h.page()->selectedAmount(), QStringLiteral("1320"));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));

    const ReceiptLayout layout = tillReceiptWithChange();
    QVERIFY(liesOnRow(outlineOf(*view, EvidenceKind::Amount), receiptRowBand(layout, 5), slack));
    QVERIFY(liesOnRow(outlineOf(*view, EvidenceKind::Date), receiptRowBand(layout, 2), slack));
    QVERIFY(liesOnRow(outlineOf(*view, EvidenceKind::Vendor), receiptRowBand(layout, 0), slack));

    // Drawn in the amount's colour where the box lies on the page.
    const QRectF drawn = view->boxRect(outlineOf(*view, EvidenceKind::Amount)->boxes.first());
    QVERIFY(view->pageRect(0).contains(drawn.toRect()));
    const QImage shot = view->viewport()->grab().toImage();
    const QColor edge = shot.pixelColor(qRound(drawn.left() - 3), qRound(drawn.center().y()));
    const QColor amount = evidenceColour(EvidenceKind::Amount);
    QVERIFY2(qAbs(edge.hue() - amount.hue()) < 20 && edge.saturation() > 100,
             qPrintable(edge.name()));

    // A vendor typed over the one read is not where the page prints it.
    auto* vendorField = h.find<QLineEdit>(QStringLiteral("vendorField"));
    QVERIFY(vendorField != nullptr);
    vendorField->setFocus();
    vendorField->selectAll();
    vendorField->insert(QStringLiteral("別の店")); // as an input method commits it
    QTRY_VERIFY(outlineOf(*view, EvidenceKind::Vendor) == nullptr);
}

void EvidenceOutlinesTest::aPointedChipIsOutlinedAndBroughtIntoView() {
    AppWindowHarness h;
    PageImagesView* view = load(h, false);
    QVERIFY(view != nullptr);
    auto* amountChips = h.find<QWidget>(QStringLiteral("amountChips"));
    QVERIFY(amountChips != nullptr);
    Chip* change = chipLabelled(amountChips, QStringLiteral("680"));
    QVERIFY(change != nullptr);

    // Under the pointer: the change is outlined, highlighted, beside the total.
    QTest::mouseMove(change);
    QTRY_VERIFY(view->outlines().size() == 4);
    const PageOutline pointed = view->outlines().last();
    QCOMPARE(pointed.kind, EvidenceKind::Amount);
    QVERIFY(pointed.highlighted);
    QVERIFY(liesOnRow(&pointed, receiptRowBand(tillReceiptWithChange(), 7), 1.0));
    QTest::mouseMove(h.find<QWidget>(QStringLiteral("textArea")));
    QTRY_COMPARE(view->outlines().size(), 3);

    // Zoomed in at the page's top, the change lies below the view; the
    // focus on its chip brings it in.
    view->setZoom(8);
    view->verticalScrollBar()->setValue(0);
    view->horizontalScrollBar()->setValue(0);
    const auto inView = [&] {
        const PageOutline& last = view->outlines().last();
        return last.highlighted &&
               QRectF(view->viewport()->rect()).contains(view->boxRect(last.boxes.first()));
    };
    QVERIFY(!QRectF(view->viewport()->rect())
                 .contains(view->boxRect(pointed.boxes.isEmpty() ? EvidenceBox{}
                                                                 : pointed.boxes.first())));
    change->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(inView());
}

QTEST_MAIN(EvidenceOutlinesTest)
#include "evidence_outlines_test.moc"
