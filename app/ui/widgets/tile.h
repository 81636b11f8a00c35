#pragma once

#include <QAbstractButton>
#include <QString>

class QHBoxLayout;

namespace qm {

// A row of a list: a title at the left, clickable as a whole, with an
// optional widget at the right (a count or a remove button).
class Tile final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tile)

public:
    Tile(const QString& title, const QString& objectName, QWidget* parent);

    const QString& title() const { return m_title; }
    // Takes ownership; widgets that handle their own clicks keep them.
    void setTrailingWidget(QWidget* widget);

    QSize sizeHint() const override;

signals:
    void chosen(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QHBoxLayout* m_layout = nullptr;
};

} // namespace qm
