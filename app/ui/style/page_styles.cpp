#include "ui/style/page_styles.h"

#include "ui/style/app_theme.h"

namespace qm::style {
namespace {

struct FrameColours {
    QColor idle;
    int idleWidth;
    QColor focused;
};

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
    return {QColor(0x9E, 0x9E, 0x9E), 1, theme::primary()};
}

} // namespace

QFont courier(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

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
                          "QPushButton:disabled { background: #E0DCE5; color: #8F8A96; }")
        .arg(theme::primary().name(), theme::primary().lighter(115).name());
}

} // namespace qm::style
