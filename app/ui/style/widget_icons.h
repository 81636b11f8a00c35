#pragma once

#include <QColor>
#include <QIcon>

namespace qm::icons {

// Line icons drawn in code, so the screens need no image plug-in. Each is a
// 48-pixel square drawn in `color` (a dark grey unless given).
inline const QColor defaultColor{0x42, 0x42, 0x42};

QIcon search(const QColor& color = defaultColor);
QIcon searchOff(const QColor& color = defaultColor);
QIcon close(const QColor& color = defaultColor);
QIcon edit(const QColor& color = defaultColor);
QIcon back(const QColor& color = defaultColor);
QIcon add(const QColor& color = defaultColor);
QIcon upload(const QColor& color = defaultColor);
QIcon download(const QColor& color = defaultColor);

} // namespace qm::icons
