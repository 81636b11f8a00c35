#pragma once

#include <QWidget>

class QPushButton;

namespace qm {

class ElidedLink;

// "保存先:" with the save folder (a link that opens it) and the "変更" button.
class SaveFolderRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveFolderRow)

public:
    explicit SaveFolderRow(QWidget* parent = nullptr);
    void setSaveDirectory(const QString& path);

signals:
    void openRequested();
    void changeRequested();

private:
    ElidedLink* m_folder = nullptr;
    QPushButton* m_change = nullptr;
    bool m_isSet = false;
};

} // namespace qm
