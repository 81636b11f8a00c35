#include "ui/widgets/chip.h"

#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"

namespace qm {

Chip::Chip(const QString& label, bool selected, QWidget* parent) : QPushButton(label, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_selected = !selected; // so that the first call styles the chip
    setSelected(selected);
}

void Chip::setSelected(bool selected) {
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    // The mark a screen reader reads out for the chosen one of the row.
    setAccessibleDescription(selected ? QStringLiteral("選択中") : QString());
    setFont(style::courier(14, selected));
    const QString background = theme::css(selected ? theme::primary() : theme::chip());
    const QString hover = theme::css(selected ? theme::primary().lighter(115) : theme::chipHover());
    const QString text = selected ? QStringLiteral("white") : theme::css(theme::onSurface());
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                 " border-radius: 15px; min-height: 22px; padding: 4px 14px; }"
                                 "QPushButton:hover { background: %3; }")
                      .arg(background, text, hover));
}

} // namespace qm
