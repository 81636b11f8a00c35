/*
 * Fills a dialog's background with white through its palette, keeping the palette's other colours.
 */
#include "ui/widgets/dialog_surface.h"

#include <QPalette>
#include <QWidget>

namespace qm {

void applyDialogSurface(QWidget* dialog) {
    QPalette surface = dialog->palette();
    surface.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(surface);
    dialog->setAutoFillBackground(true);
}

} // namespace qm
