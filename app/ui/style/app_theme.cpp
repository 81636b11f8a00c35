/*
 * Supplies the application's colours as functions that build a new value on each call and share no
 * state. Widgets get them in two ways: `palette` assigns them to Qt's colour roles, and `css`
 * turns a single one into style sheet text. Several functions return equal values but are written
 * out separately, so changing one leaves its twin as it was.
 */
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
QColor surfaceContainer() {
    return QColor(0xF3, 0xED, 0xF7);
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
QColor success() {
    return QColor(0x38, 0x8E, 0x3C);
}

QColor onSurface() {
    return QColor(0x1D, 0x1B, 0x20);
}
QColor ink() {
    return QColor(0x21, 0x21, 0x21);
}
QColor icon() {
    return QColor(0x42, 0x42, 0x42);
}
QColor secondaryText() {
    return QColor(0x61, 0x61, 0x61);
}
QColor noteText() {
    return QColor(0x4C, 0x48, 0x4F);
}
QColor hintText() {
    return QColor(0x9E, 0x9E, 0x9E);
}
QColor mutedIcon() {
    return QColor(0x75, 0x75, 0x75);
}

QColor divider() {
    return QColor(0xE0, 0xE0, 0xE0);
}
QColor paneDivider() {
    return QColor(0xD6, 0xD1, 0xDC);
}
QColor fieldBorder() {
    return QColor(0xC9, 0xC4, 0xD0);
}
QColor containerBorder() {
    return QColor(0xD0, 0xC4, 0xDC);
}
QColor chip() {
    return QColor(0xE8, 0xE6, 0xEB);
}
QColor chipHover() {
    return QColor(0xDC, 0xD8, 0xE0);
}
QColor disabledContainer() {
    return QColor(0xE0, 0xDC, 0xE5);
}
QColor disabledContent() {
    return QColor(0x8F, 0x8A, 0x96);
}
QColor toolTip() {
    return QColor(0x61, 0x61, 0x61);
}
QColor previewBackdrop() {
    return QColor(0x9E, 0x9E, 0x9E);
}
// Equal to `info()` today but independent of it.
QColor evidenceDate() {
    return QColor(0x19, 0x76, 0xD2);
}
QColor evidenceAmount() {
    return QColor(0xEF, 0x6C, 0x00);
}
QColor evidenceVendor() {
    return QColor(0x8E, 0x24, 0xAA);
}
QColor snackBar() {
    return QColor(0x32, 0x2F, 0x37);
}

// The three button tones darken step by step: F57C00 at rest, EF6C00 under the pointer, E65100
// when pressed.
QColor warningHover() {
    return QColor(0xEF, 0x6C, 0x00);
}
QColor warningPressed() {
    return QColor(0xE6, 0x51, 0x00);
}
QColor warningContainer() {
    return QColor(0xFF, 0xF4, 0xE5);
}
QColor onWarningContainer() {
    return QColor(0x5D, 0x32, 0x00);
}
QColor infoContainer() {
    return QColor(0xE3, 0xF2, 0xFD);
}
QColor infoBorder() {
    return QColor(0xBB, 0xDE, 0xFB);
}

// Gives six hex digits without alpha, so `primary()` becomes "#6750a4" and a translucent colour
// comes out opaque.
QString css(const QColor& color) {
    return color.name(QColor::HexRgb);
}

QPalette palette() {
    QPalette palette;
    const QColor text = onSurface();
    QColor disabled = text;
    // 97 of 255 is about 38 percent opacity, so disabled text is the body colour faded into
    // whatever lies behind it.
    disabled.setAlpha(97);
    // `setColor` without a group writes the active, inactive and disabled groups alike. The
    // disabled overrides must therefore come after these lines, or they would be overwritten.
    palette.setColor(QPalette::Window, surface());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, surfaceVariant());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, outline());
    palette.setColor(QPalette::Button, surfaceContainer());
    palette.setColor(QPalette::ButtonText, primary());
    palette.setColor(QPalette::Highlight, primary());
    palette.setColor(QPalette::HighlightedText, onPrimary());
    palette.setColor(QPalette::Link, primary());
    palette.setColor(QPalette::ToolTipBase, toolTip());
    palette.setColor(QPalette::ToolTipText, Qt::white);
    // Disabled button text fades from the body text colour, not from the primary colour that
    // enabled buttons use.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    return palette;
}

} // namespace qm::theme
