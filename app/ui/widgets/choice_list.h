#pragma once

#include <QListView>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QStringListModel;

namespace qm {

// A scrolling list of texts to choose one from, for lists too long for a
// button each: the view paints only the rows in view, all of one height, so
// that ten thousand texts cost no more widgets than ten and show at once. A
// click on a row, or Enter on the current row, chooses it. UI thread only.
class ChoiceList final : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceList)

public:
    explicit ChoiceList(QWidget* parent = nullptr);

    void setChoices(const QStringList& texts);
    QStringList choices() const;
    // Marks the row of `text` (the value chosen now) and scrolls it into
    // view; no row is marked when the list does not hold it. Marking the
    // marked text again leaves the list where the user scrolled it.
    void setMarked(const QString& text);
    // The text of the marked row; empty when none is.
    QString marked() const;

    // As wide as the layout makes it; as tall as a few rows.
    QSize sizeHint() const override;

signals:
    void chosen(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringListModel* m_model = nullptr;
};

} // namespace qm
