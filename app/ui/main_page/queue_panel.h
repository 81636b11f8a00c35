#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace qm {

// The documents waiting after the one on the page: how many are left, their
// names (full path in the tooltip), a remove button on each, and "スキップ"
// for the document on the page. Shown while anything waits.
class QueuePanel final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueuePanel)

public:
    explicit QueuePanel(QWidget* parent = nullptr);

    // `canSkip`: a document is on the page and can be skipped.
    void setQueue(const QStringList& paths, bool canSkip);

    QStringList shownNames() const;

signals:
    void skipClicked();
    void removeClicked(int index);

private:
    QLabel* m_heading = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_skip = nullptr;
    QStringList m_paths;
};

} // namespace qm
