/*
 * Produces the look of fields, buttons, cards and bars from the theme's colours. Most functions
 * only return style sheet text, which the caller sets on a widget; `dividerLine` and
 * `setTextColor` work on a widget's palette instead. No state is kept, so a sheet that has been
 * set does not follow later changes and must be built again, for instance when a field's frame
 * changes.
 */
#include "ui/style/page_styles.h"

#include "ui/style/app_theme.h"

#include <QFrame>
#include <QWidget>

namespace qm::style {
namespace {

// There is no focused width here because `lineEditSheet` fixes it at 2 pixels for every frame.
struct FrameColours {
    QColor idle;
    int idleWidth;
    QColor focused;
};

// The three alert frames use one colour for both states, so focusing the field does not hide the
// alert. `Plain` leaves the switch and gets the return below it.
FrameColours coloursOf(FieldFrame frame) {
    switch (frame) {
    case FieldFrame::Error:
        return {theme::error(), 2, theme::error()};
    case FieldFrame::Warning:
        return {theme::warning(), 2, theme::warning()};
    case FieldFrame::Info:
        return {theme::info(), 2, theme::info()};
    case FieldFrame::Plain:
        break;
    }
    return {theme::hintText(), 1, theme::primary()};
}

} // namespace

QFont courier(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Border plus padding comes to 10 pixels vertically and 12 horizontally in every state. `Plain`
// has 1 + 9 and 1 + 11, the alert frames 2 + 8 and 2 + 10, and the focus rule 2 + 8 and 2 + 10.
// Changing one number means changing its partners.
QString lineEditSheet(FieldFrame frame) {
    const auto colours = coloursOf(frame);
    // The padding makes up for the frame width so the text never moves.
    const int idlePadding = 10 - colours.idleWidth;
    return QStringLiteral(
               "QLineEdit { background: white; border: %1px solid %2; border-radius: 4px;"
               " padding: %3px %4px; }"
               "QLineEdit:focus { border: 2px solid %5; padding: 8px %6px; }")
        .arg(colours.idleWidth)
        .arg(colours.idle.name())
        .arg(idlePadding)
        .arg(idlePadding + 2)
        .arg(colours.focused.name())
        .arg(10);
}

QString primaryButtonSheet() {
    return QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                          " border-radius: 20px; padding: 10px 20px; font-weight: bold; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:disabled { background: %3; color: %4; }")
        .arg(theme::css(theme::primary()), theme::css(theme::primary().lighter(115)),
             theme::css(theme::disabledContainer()), theme::css(theme::disabledContent()));
}

// A pressed button is usually hovered too, and of two equally specific rules the later one wins,
// so the pressed rule has to stay last.
QString warningButtonSheet() {
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                          " border-radius: 16px; padding: 7px 18px; font-weight: bold; }"
                          "QPushButton:hover { background-color: %2; }"
                          "QPushButton:pressed { background-color: %3; }")
        .arg(theme::css(theme::warning()), theme::css(theme::warningHover()),
             theme::css(theme::warningPressed()));
}

QString cardSheet(const QString& objectName, const QColor& background, const QColor& border,
                  int radius) {
    // The first call fills %1 to %3 in one pass; the radius then goes to %4, the lowest marker
    // left.
    return QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3;"
                          " border-radius: %4px; }")
        .arg(objectName, theme::css(background), theme::css(border))
        .arg(radius);
}

QString topBarSheet(const QString& objectName) {
    return QStringLiteral("QFrame#%1 { background-color: white; border-bottom: 1px solid %2; }")
        .arg(objectName, theme::css(theme::divider()));
}

QFrame* dividerLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame draws its line in the `WindowText` colour, one of the roles this call sets.
    setTextColor(line, theme::divider());
    return line;
}

void setTextColor(QWidget* widget, const QColor& color) {
    // Starts from a copy of the widget's own palette, so its other roles keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // A label inside a button takes the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace qm::style
