#include "ui/widgets/candidate_chips.h"

#include "ui/widgets/chip.h"
#include "ui/widgets/choice_list.h"
#include "ui/widgets/flow_layout.h"

#include <QEvent>
#include <algorithm>

namespace qm {

CandidateChips::CandidateChips(int shownAtFirst, QWidget* parent)
    : QWidget(parent), m_shownAtFirst(shownAtFirst) {
    m_layout = new FlowLayout(this, 8);
}

void CandidateChips::setCandidates(const QStringList& labels, const QString& selected) {
    if (labels != m_labels) {
        m_labels = labels;
        m_expanded = false;
        showFirstChips();
    }
    mark(selected);
}

void CandidateChips::showFirstChips() {
    discardChips();
    if (m_all != nullptr) {
        m_all->hide();
        m_all->setChoices({});
    }
    const qsizetype shown = std::min<qsizetype>(m_labels.size(), m_shownAtFirst);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString label = m_labels.at(i);
        auto* chip = new Chip(label, label == m_selected, this);
        connect(chip, &Chip::clicked, this, [this, label] { emit chosen(label); });
        chip->installEventFilter(this);
        m_chipObjects.append(chip);
        m_layout->addWidget(chip);
        m_chips.append(chip);
    }
    if (shown < m_labels.size()) {
        m_showAll = new Chip(QStringLiteral("すべて表示 (%1)").arg(m_labels.size()), false, this);
        m_showAll->setObjectName(QStringLiteral("showAllChip"));
        connect(m_showAll, &Chip::clicked, this, &CandidateChips::showAll);
        m_layout->addWidget(m_showAll);
    }
}

void CandidateChips::showAll() {
    // Asked for with the keyboard (Space on the chip): the keyboard goes on
    // in the list. A click leaves the focus where it was.
    const bool fromKeyboard = m_showAll != nullptr && m_showAll->hasFocus();
    m_expanded = true;
    discardChips();
    if (m_all == nullptr) {
        m_all = new ChoiceList(this);
        m_all->setObjectName(QStringLiteral("allCandidatesList"));
        connect(m_all, &ChoiceList::chosen, this, &CandidateChips::chosen);
        m_layout->addWidget(m_all);
    }
    m_all->setChoices(m_labels);
    m_all->setMarked(m_selected);
    m_all->show();
    if (fromKeyboard) {
        m_all->setFocus(Qt::OtherFocusReason);
    }
}

void CandidateChips::discardChips() {
    QList<Chip*> old = m_chips;
    if (m_showAll != nullptr) {
        old.append(m_showAll);
    }
    for (Chip* chip : std::as_const(old)) {
        // Deferred: the chip may be the sender of the click being handled.
        chip->hide();
        m_layout->removeWidget(chip);
        chip->deleteLater();
    }
    m_chips.clear();
    m_chipObjects.clear();
    m_hovered = -1;
    m_focused = -1;
    m_showAll = nullptr;
}

bool CandidateChips::eventFilter(QObject* watched, QEvent* event) {
    // Found among the objects noted when the chips were made: a chip being
    // destroyed is no Chip any more (it still sends its last Leave and
    // FocusOut), and is neither cast nor asked anything. What points at a
    // chip is kept from the events alone.
    const qsizetype index = m_chipObjects.indexOf(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    const qsizetype hoveredBefore = m_hovered;
    const qsizetype focusedBefore = m_focused;
    switch (event->type()) {
    case QEvent::Enter:
        m_hovered = index;
        break;
    case QEvent::Leave:
        m_hovered = m_hovered == index ? -1 : m_hovered;
        break;
    case QEvent::FocusIn:
        m_focused = index;
        break;
    case QEvent::FocusOut:
        m_focused = m_focused == index ? -1 : m_focused;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    if (m_hovered != hoveredBefore || m_focused != focusedBefore) {
        // The pointer wins over the focus: it is where the user looks.
        const qsizetype pointedAt = m_hovered >= 0 ? m_hovered : m_focused;
        emit pointed(pointedAt >= 0 ? m_labels.at(pointedAt) : QString());
    }
    return QWidget::eventFilter(watched, event);
}

void CandidateChips::mark(const QString& selected) {
    m_selected = selected;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setSelected(m_labels.at(i) == selected);
    }
    if (m_expanded && m_all != nullptr) {
        m_all->setMarked(selected);
    }
}

} // namespace qm
