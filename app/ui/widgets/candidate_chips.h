#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace qm {

class Chip;
class ChoiceList;
class FlowLayout;

// Candidates as chips that wrap onto further lines. A long list shows its
// first `shownAtFirst` as chips and one more chip, "すべて表示 (N)", which
// shows them all in a scrolling list in their place: a chip each would make
// thousands of widgets and hold the window still while they are made. A
// click on a chip or a row (or Enter on a row) reports its label as
// chosen(); the selected candidate is marked in both. UI thread only.
class CandidateChips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CandidateChips)

public:
    explicit CandidateChips(int shownAtFirst, QWidget* parent = nullptr);

    // A list other than the one shown starts again with the first chips;
    // the same list keeps what is shown and only moves the mark.
    void setCandidates(const QStringList& labels, const QString& selected);
    const QStringList& candidates() const { return m_labels; }
    bool isExpanded() const { return m_expanded; }

signals:
    void chosen(const QString& label);
    // A chip came under the pointer or took the focus (its label), or the
    // pointer and focus left the chips (empty).
    void pointed(const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFirstChips();
    void showAll();
    void discardChips();
    void mark(const QString& selected);

    int m_shownAtFirst;
    FlowLayout* m_layout = nullptr;
    QStringList m_labels;
    QString m_selected;
    QList<Chip*> m_chips;                // the first labels, in order
    QList<const QObject*> m_chipObjects; // the same chips, as their events name them
    qsizetype m_hovered = -1;            // the chip under the pointer
    qsizetype m_focused = -1;            // the chip with the focus
    Chip* m_showAll = nullptr;
    ChoiceList* m_all = nullptr; // made on the first request, kept after
    bool m_expanded = false;
};

} // namespace qm
