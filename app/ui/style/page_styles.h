#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QWidget;

namespace qm::style {

// The monospace family of the fields, chips and the text area.
QFont courier(int pixelSize, bool bold = false);

// How a single-line field's frame looks.
enum class FieldFrame {
    Plain,   // grey and thin; primary colour when focused
    Error,   // red and thick
    Warning, // orange and thick
    Info,    // blue and thick
};

// Style sheet of a single-line field with the given frame.
QString lineEditSheet(FieldFrame frame);

// Style sheet of the filled primary-colour buttons.
QString primaryButtonSheet();
// Style sheet of the filled warning-colour buttons (a choice that replaces data).
QString warningButtonSheet();

// Style sheet of a rounded card: the QFrame named `objectName` only, so the
// widgets inside keep their own look.
QString cardSheet(const QString& objectName, const QColor& background, const QColor& border,
                  int radius = 12);
// Style sheet of a white top bar with a divider below (the QFrame named
// `objectName`).
QString topBarSheet(const QString& objectName);

// A one-pixel horizontal line in the divider colour.
QFrame* dividerLine(QWidget* parent);

// Text colour of a label (or other plain widget) through its palette, in
// every state and whatever text role the widget paints with, as a style
// sheet's "color" would set it.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace qm::style
