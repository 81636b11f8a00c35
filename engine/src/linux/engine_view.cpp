#include "engine_view.h"

#include <QVBoxLayout>

namespace qm::engine {

EngineView::EngineView() : layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("qm_engine_view"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
}

void EngineView::setRoot(QWidget* root) {
    if (root_ != nullptr) {
        layout_->removeWidget(root_);
        delete root_;
    }
    root_ = root;
    if (root_ == nullptr)
        return;
    layout_->addWidget(root_);
    // Keyboard focus given to the view goes into the app.
    setFocusProxy(root_);
}

} // namespace qm::engine
