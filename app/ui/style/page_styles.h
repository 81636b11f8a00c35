#pragma once

#include <QFont>
#include <QString>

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

} // namespace qm::style
