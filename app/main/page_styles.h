#pragma once

#include "main/rename_form_rules.h"

#include <QFont>
#include <QString>

namespace qm::style {

// The monospace family of the fields, chips and the text area.
QFont courier(int pixelSize, bool bold = false);

// Style sheet of a single-line field with the given frame.
QString lineEditSheet(form::Frame frame);

// Style sheet of the filled primary-colour buttons.
QString primaryButtonSheet();

} // namespace qm::style
