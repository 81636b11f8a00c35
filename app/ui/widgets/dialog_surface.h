#pragma once

class QWidget;

namespace qm {

// Gives a dialog the white surface of the app's cards, so that it stands out
// from the page below it.
void applyDialogSurface(QWidget* dialog);

} // namespace qm
