#pragma once

#include <QLabel>

namespace qm {

// One line of text that ends in an ellipsis when it does not fit, and reports
// clicks while it is enabled as a link.
class ElidedLink final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLink)

public:
    explicit ElidedLink(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    void setClickable(bool clickable);
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void elide();

    QString m_fullText;
    bool m_clickable = false;
};

} // namespace qm
