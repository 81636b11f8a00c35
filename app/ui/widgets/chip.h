#pragma once

#include <QPushButton>

namespace qm {

// A pill-shaped button showing one candidate: filled with the primary colour
// and a white bold label when selected, light grey otherwise.
class Chip final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Chip)

public:
    Chip(const QString& label, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    bool m_selected = false;
};

} // namespace qm
