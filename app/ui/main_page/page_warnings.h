#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QVBoxLayout;

namespace qm {

// Warnings that stay at the top of the page until the user closes them: a
// stored list that was found damaged, a filed document that still exists at
// its source too. One row per key, in the order raised; adding a key again
// replaces its text.
class PageWarnings final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageWarnings)

public:
    explicit PageWarnings(QWidget* parent = nullptr);

    void add(const QString& key, const QString& text);
    void remove(const QString& key);
    // The texts shown, top to bottom.
    QStringList texts() const;

private:
    struct Row {
        QString key;
        QWidget* widget = nullptr;
    };
    QWidget* makeRow(const QString& key, const QString& text);

    QVBoxLayout* m_rows = nullptr;
    QList<Row> m_shown;
};

} // namespace qm
