#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace qm {

// Shown on the form when the document's content is already in the save
// folder: names the stored file and asks for one more explicit click before
// the document can be filed; skipping it is one click.
class DuplicateWarning final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DuplicateWarning)

public:
    explicit DuplicateWarning(QWidget* parent = nullptr);

    // `storedFile` relative to the save folder; empty hides the warning.
    void setDuplicate(const QString& storedFile, bool acknowledged);
    QString text() const;

    // "同じ内容のPDFが既に保存されています: " + stored file
    static QString message(const QString& storedFile);

signals:
    void fileAnywayClicked();
    void skipClicked();

private:
    QLabel* m_text = nullptr;
    QLabel* m_acknowledged = nullptr;
    QPushButton* m_fileAnyway = nullptr;
    QPushButton* m_skip = nullptr;
};

} // namespace qm
