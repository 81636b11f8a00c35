#pragma once

class QApplication;

namespace qm {

// Every tooltip of the app in one style from the theme: light text on the
// theme's tooltip grey. Without this a tooltip takes the style sheet of the
// widget it explains, so a purple link gets purple tooltip text on dark grey.
void installToolTipStyle(QApplication& application);

} // namespace qm
