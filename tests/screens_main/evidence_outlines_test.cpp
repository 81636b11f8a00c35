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
#include "ui/main_page/printed_value_pick.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/widgets/chip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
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
    void aValueClickedOrDraggedOverFillsTheFieldChosen();
    void aClickReadsTheWordWithItsLine_data();
    void aClickReadsTheWordWithItsLine();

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

namespace {

// Where point `at` (in points) of the first page is in the viewer's viewport.
QPoint onScreen(const PageImagesView& view, QPointF at) {
    return view.pageRect(0).topLeft() + (at * view.zoom()).toPoint();
}

// Chooses `text` in the menu the preview opened; false when it is not
// there or cannot be chosen.
bool choose(AppWindowHarness& h, const QString& text) {
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] {
            menu = h.app->findChild<QMenu*>(QStringLiteral("printedValueMenu"));
            return menu != nullptr && menu->isVisible();
        }))
        return false;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == text && action->isEnabled())
            chosen = action;
    if (chosen != nullptr)
        chosen->trigger();
    menu->close();
    // Closed menus delete themselves; the next one must not be taken for this.
    (void)QTest::qWaitFor(
        [&] { return h.app->findChild<QMenu*>(QStringLiteral("printedValueMenu")) == nullptr; });
    return chosen != nullptr;
}

} // namespace

void EvidenceOutlinesTest::aValueClickedOrDraggedOverFillsTheFieldChosen() {
    AppWindowHarness h;
    PageImagesView* view = load(h, false);
    QVERIFY(view != nullptr);
    const ReceiptLayout layout = tillReceiptWithChange();

    // The change, printed flush right on row 7: a click, then 金額にする.
    const QRectF change = receiptRowBand(layout, 7);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      onScreen(*view, {change.right() - 4, change.center().y()}));
    QVERIFY(choose(h, QStringLiteral("金額にする")));
    QCOMPARE(h.page()->selectedAmount(), QStringLiteral("680"));
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("amountField"))->text(), QStringLiteral("680"));

    // The date's 5, on row 2: the date is read with the words around it.
    auto* dateField = h.find<QLineEdit>(QStringLiteral("dateField"));
    dateField->setFocus();
    dateField->selectAll();
    dateField->insert(QStringLiteral("20240102"));
    const QRectF dateRow = receiptRowBand(layout, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      onScreen(*view, {dateRow.left() + 2, dateRow.center().y()}));
    QVERIFY(!choose(h, QStringLiteral("金額にする"))); // no amount in a date
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      onScreen(*view, {dateRow.left() + 2, dateRow.center().y()}));
    QVERIFY(choose(h, QStringLiteral("日付にする")));
    QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));

    // A drag over the shop's name on row 0, then 取引先にする.
    const QRectF nameRow = receiptRowBand(layout, 0);
    const QPoint from = onScreen(*view, nameRow.topLeft() + QPointF(-2, 1));
    const QPoint to = onScreen(*view, {nameRow.left() + 95, nameRow.bottom() - 1});
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(!view->selection().isEmpty());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QVERIFY(choose(h, QStringLiteral("取引先にする")));
    QCOMPARE(h.page()->selectedVendor(), QStringLiteral("株式会社ミドリ商店"));
    QTRY_VERIFY(view->selection().isEmpty());
}

// Words as a recogniser splits them: 10 points a character, one line each
// 20 points apart.
PrintedWords wordsOf(const QStringList& lines) {
    PrintedWords words;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        qreal x = 0;
        for (const QString& word : lines[l].split(QLatin1Char(' '))) {
            words.append({1, QRectF(x, 20.0 * l, 10.0 * word.size(), 12), word});
            x += 10.0 * (word.size() + 1);
        }
    }
    return words;
}

void EvidenceOutlinesTest::aClickReadsTheWordWithItsLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::newRow("date split in words, month clicked")
        << QStringList{QStringLiteral("2024年 5月 1日 12:30")} << QPointF(75, 6)
        << QStringLiteral("5月") << QStringLiteral("20240501") << QString();
    QTest::newRow("amount after a yen sign apart")
        << QStringList{QStringLiteral("合計 ¥ 1,320")} << QPointF(75, 6) << QStringLiteral("1,320")
        << QString() << QStringLiteral("1320");
    QTest::newRow("the time is no amount")
        << QStringList{QStringLiteral("2024年5月1日 12:30")} << QPointF(125, 6)
        << QStringLiteral("12:30") << QString() << QString();
    QTest::newRow("the next line is not read")
        << QStringList{QStringLiteral("合計"), QStringLiteral("1,320")} << QPointF(5, 6)
        << QStringLiteral("合計") << QString() << QString();
    QTest::newRow("nothing there") << QStringList{QStringLiteral("合計")} << QPointF(5, 50)
                                   << QString() << QString() << QString();
}

void EvidenceOutlinesTest::aClickReadsTheWordWithItsLine() {
    QFETCH(QStringList, lines);
    QFETCH(QPointF, at);
    const PrintedPick pick = pickAt(wordsOf(lines), 1, at);
    QTEST(pick.text, "text");
    QTEST(pick.date, "date");
    QTEST(pick.amount, "amount");
    // The same words on another page are not there.
    QVERIFY(pickAt(wordsOf(lines), 2, at).isEmpty());
}

QTEST_MAIN(EvidenceOutlinesTest)
#include "evidence_outlines_test.moc"
