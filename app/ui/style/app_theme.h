#pragma once

#include <QColor>
#include <QPalette>

namespace qm {

// The colour scheme generated from the app's deep-purple seed colour, and
// every other colour the screens use: no screen spells a colour itself.
namespace theme {
inline constexpr QRgb seed = 0x673AB7;
QColor primary();
QColor onPrimary();
QColor primaryContainer();
QColor inversePrimary();
QColor surface();
QColor surfaceVariant();
QColor surfaceContainer(); // tinted panels (the queue), the palette's buttons
QColor outline();
QColor error();
QColor warning();
QColor info();
QColor success();

// Text and icons.
QColor onSurface();     // body text, the top bar's icons
QColor ink();           // the darkest icons (the preview's zoom cursor)
QColor icon();          // line icons unless given a colour
QColor secondaryText(); // explanations, headers, registration numbers
QColor noteText();      // notes under a setting
QColor hintText();      // empty-list lines, counts, quiet icons, thin field frames
QColor mutedIcon();     // remove buttons in lists

// Lines and frames.
QColor divider();           // card borders, separators, top bar edges
QColor paneDivider();       // between the main page's two panes
QColor fieldBorder();       // the main page's text area
QColor containerBorder();   // tinted panels
QColor chip();              // an unselected chip
QColor chipHover();         // an unselected chip under the pointer
QColor disabledContainer(); // disabled filled buttons
QColor disabledContent();
QColor toolTip();
QColor snackBar();        // neutral notices
QColor previewBackdrop(); // around the pages of the receipt preview

// Where the preview outlines a proposed value, and the mark beside the field
// it fills: three hues told apart also by people who confuse red and green.
QColor evidenceDate();   // blue
QColor evidenceAmount(); // orange
QColor evidenceVendor(); // purple

// Warnings (duplicate document, import choice) and hints.
QColor warningHover();
QColor warningPressed();
QColor warningContainer();
QColor onWarningContainer();
QColor infoContainer();
QColor infoBorder();

// A colour as a style sheet writes it ("#rrggbb").
QString css(const QColor& color);

QPalette palette();
} // namespace theme

} // namespace qm
