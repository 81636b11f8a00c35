#include "ui/style/app_theme.h"

namespace qm::theme {

// Tones of the seed's tonal palette, as a generated light scheme has them.
QColor primary() {
    return QColor(0x67, 0x50, 0xA4);
}
QColor onPrimary() {
    return Qt::white;
}
QColor primaryContainer() {
    return QColor(0xEA, 0xDD, 0xFF);
}
QColor inversePrimary() {
    return QColor(0xD0, 0xBC, 0xFF);
}
QColor surface() {
    return QColor(0xFE, 0xF7, 0xFF);
}
QColor surfaceVariant() {
    return QColor(0xE7, 0xE0, 0xEC);
}
QColor outline() {
    return QColor(0x79, 0x74, 0x7E);
}
QColor error() {
    return QColor(0xD3, 0x2F, 0x2F);
}
QColor warning() {
    return QColor(0xF5, 0x7C, 0x00);
}
QColor info() {
    return QColor(0x19, 0x76, 0xD2);
}

QPalette palette() {
    QPalette palette;
    const QColor text(0x1D, 0x1B, 0x20);
    palette.setColor(QPalette::Window, surface());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, surfaceVariant());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, outline());
    palette.setColor(QPalette::Button, QColor(0xF3, 0xED, 0xF7));
    palette.setColor(QPalette::ButtonText, primary());
    palette.setColor(QPalette::Highlight, primary());
    palette.setColor(QPalette::HighlightedText, onPrimary());
    palette.setColor(QPalette::Link, primary());
    palette.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x1D, 0x1B, 0x20, 97));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x1D, 0x1B, 0x20, 97));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x1D, 0x1B, 0x20, 97));
    return palette;
}

} // namespace qm::theme
