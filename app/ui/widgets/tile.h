#pragma once

#include <QAbstractButton>
#include <QString>

class QHBoxLayout;

namespace qm {

// One row of the picker: the vendor name at the left, clickable as a whole,
// with an optional widget at the right (a use count or a remove button).
class VendorTile final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VendorTile)

public:
    VendorTile(const QString& name, const QString& objectName, QWidget* parent);

    const QString& vendorName() const { return m_name; }
    // Takes ownership; widgets that handle their own clicks keep them.
    void setTrailingWidget(QWidget* widget);

    QSize sizeHint() const override;

signals:
    void chosen(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QHBoxLayout* m_layout = nullptr;
};

} // namespace qm
