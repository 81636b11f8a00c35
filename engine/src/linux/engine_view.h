#pragma once

#include <QWidget>

class QVBoxLayout;

namespace qm::engine {

// The view's native window: holds the app's root widget, filling it.
class EngineView final : public QWidget {
    Q_OBJECT
public:
    EngineView();

    void setRoot(QWidget* root);
    QWidget* root() const { return root_; }

private:
    QVBoxLayout* layout_;
    QWidget* root_ = nullptr;
};

} // namespace qm::engine
