#include "ui/widgets/candidate_chips.h"

#include "ui/widgets/chip.h"
#include "ui/widgets/choice_list.h"
#include "ui/widgets/flow_layout.h"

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
    m_showAll = nullptr;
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
