#pragma once

#include <QColor>
#include <QPalette>

namespace qm {

// The colour scheme generated from the app's deep-purple seed colour.
namespace theme {
inline constexpr QRgb seed = 0x673AB7;
QColor primary();
QColor onPrimary();
QColor primaryContainer();
QColor inversePrimary();
QColor surface();
QColor surfaceVariant();
QColor outline();
QColor error();
QColor warning();
QColor info();
QPalette palette();
} // namespace theme

} // namespace qm
