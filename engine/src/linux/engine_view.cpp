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
    // Keyboard focus given to the view goes into the app, and a screen reader
    // names the view, a focus stop of its own, as the app names itself.
    setFocusProxy(root_);
    setAccessibleName(root_->accessibleName().isEmpty() ? root_->windowTitle()
                                                        : root_->accessibleName());
}

} // namespace qm::engine
