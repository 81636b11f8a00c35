#pragma once

#include <QDialog>

namespace qm {

// "キーボード操作": every action with keys and its keys, from the table the
// keys themselves come from, and a button that closes it.
class ShortcutListDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutListDialog)

public:
    explicit ShortcutListDialog(QWidget* parent = nullptr);
};

} // namespace qm
