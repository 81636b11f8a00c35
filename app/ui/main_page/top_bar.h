#pragma once

#include <QWidget>

class QToolButton;

namespace qm {

class ElidedLink;

// The main page's top bar: title, the preview toggle (while a document is
// held), the filed-receipts button and the settings button, with a 16-pixel
// gap at the end.
class TopBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopBar)

public:
    explicit TopBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setPreviewToggle(bool visible, bool previewShown);

signals:
    void previewToggleClicked();
    void settingsClicked();
    void ledgerClicked();
    void shortcutsClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ElidedLink* m_title = nullptr;
    QToolButton* m_previewToggle = nullptr;
    QToolButton* m_settings = nullptr;
    QToolButton* m_ledger = nullptr;
    QToolButton* m_shortcuts = nullptr;
};

} // namespace qm
