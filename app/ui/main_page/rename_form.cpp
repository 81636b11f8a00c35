#include "ui/main_page/rename_form.h"

#include "ui/main_page/rename_form_rules.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/flow_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {
namespace {

QLabel* heading(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    auto font = label->font();
    font.setBold(true);
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}

style::FieldFrame fieldFrame(form::Frame frame) {
    switch (frame) {
    case form::Frame::Missing:
        return style::FieldFrame::Error;
    case form::Frame::Zero:
        return style::FieldFrame::Warning;
    case form::Frame::Hint:
        return style::FieldFrame::Info;
    case form::Frame::Plain:
        break;
    }
    return style::FieldFrame::Plain;
}

void styleField(QLineEdit* field, form::Frame frame, const QString& placeholder) {
    const QString sheet = style::lineEditSheet(fieldFrame(frame));
    if (field->styleSheet() != sheet) {
        field->setStyleSheet(sheet);
    }
    field->setPlaceholderText(placeholder);
}

QPushButton* pickerButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("vendorPickerButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                         " border-radius: 19px; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(theme::primaryContainer().name(), theme::primary().name(),
                                   theme::inversePrimary().name()));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(4);
    auto* search = new QLabel(button);
    search->setPixmap(appIcon(AppIcon::Search, theme::primary()).pixmap(20, 20));
    auto* word = new QLabel(QStringLiteral("候補"), button);
    word->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(theme::primary().name()));
    auto* arrow = new QLabel(button);
    arrow->setPixmap(appIcon(AppIcon::ArrowDropDown, theme::primary()).pixmap(20, 20));
    for (auto* part : {search, word, arrow}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    button->setFixedSize(row->sizeHint().width(), 38);
    return button;
}

} // namespace

RenameForm::RenameForm(QLineEdit* dateField, QLineEdit* amountField, QLineEdit* vendorField,
                       QLineEdit* memoField, QWidget* parent)
    : QWidget(parent), m_dateField(dateField), m_amountField(amountField),
      m_vendorField(vendorField), m_memoField(memoField) {
    setObjectName(QStringLiteral("renameForm"));
    m_dateHeading = heading(QStringLiteral("dateHeading"), this);
    m_amountHeading = heading(QStringLiteral("amountHeading"), this);
    m_vendorHeading = heading(QStringLiteral("vendorHeading"), this);
    auto* memoHeading = heading(QStringLiteral("memoHeading"), this);
    memoHeading->setText(QStringLiteral("📝 品名・メモ(任意)"));

    for (auto* row : {&m_dateChips, &m_amountChips}) {
        row->host = new QWidget(this);
        row->layout = new FlowLayout(row->host, 8);
    }
    m_dateChips.host->setObjectName(QStringLiteral("dateChips"));
    m_amountChips.host->setObjectName(QStringLiteral("amountChips"));

    for (auto* field : {m_dateField, m_amountField, m_vendorField, m_memoField}) {
        field->setParent(this);
        field->setFont(style::courier(15));
    }
    m_dateField->installEventFilter(this);
    m_memoField->setStyleSheet(style::lineEditSheet(style::FieldFrame::Plain));
    m_memoField->setPlaceholderText(
        QStringLiteral("例: コピー用紙、切手代(ファイル名の日付と金額の間に挿入されます)"));

    m_picker = pickerButton(this);
    auto* vendorRow = new QHBoxLayout;
    vendorRow->setSpacing(8);
    vendorRow->addWidget(m_vendorField, 1);
    vendorRow->addWidget(m_picker);

    m_confirmBar = new QWidget;
    m_confirmBar->setObjectName(QStringLiteral("confirmBar"));
    m_confirm = new QPushButton(QStringLiteral("この名前で確定する"), m_confirmBar);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setIcon(appIcon(AppIcon::CheckCircle, Qt::white));
    m_confirm->setIconSize(QSize(22, 22));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setStyleSheet(style::primaryButtonSheet());
    m_confirm->setMinimumHeight(48);
    auto* bar = new QVBoxLayout(m_confirmBar);
    bar->setContentsMargins(16, 8, 16, 12);
    bar->addWidget(m_confirm);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_dateHeading);
    column->addWidget(m_dateChips.host);
    column->addWidget(m_dateField);
    column->addSpacing(12);
    column->addWidget(m_amountHeading);
    column->addWidget(m_amountChips.host);
    column->addWidget(m_amountField);
    column->addSpacing(12);
    column->addWidget(m_vendorHeading);
    column->addLayout(vendorRow);
    column->addSpacing(12);
    column->addWidget(memoHeading);
    column->addWidget(m_memoField);

    connect(m_picker, &QPushButton::clicked, this, &RenameForm::vendorPickerClicked);
    connect(m_confirm, &QPushButton::clicked, this, &RenameForm::confirmClicked);
}

void RenameForm::refresh(const RenameFormView& view) {
    m_dateHeading->setText(form::dateHeading(view.selectedDate));
    m_amountHeading->setText(form::amountHeading(view.selectedAmount));
    m_vendorHeading->setText(form::vendorHeading(view.selectedVendor));
    refreshChips(m_dateChips, view.dateCandidates, view.selectedDate, &RenameForm::dateChipClicked);
    refreshChips(m_amountChips, view.amountCandidates, view.selectedAmount,
                 &RenameForm::amountChipClicked);
    styleField(m_dateField, form::dateFrame(view.selectedDate),
               form::datePlaceholder(view.selectedDate));
    styleField(m_amountField, form::amountFrame(view.selectedAmount),
               form::amountPlaceholder(view.selectedAmount));
    styleField(m_vendorField, form::vendorFrame(view.selectedVendor),
               form::vendorPlaceholder(view.selectedVendor));
    m_confirm->setEnabled(view.canConfirm);
}

Chip* RenameForm::buildChip(bool selected, const QString& label,
                            std::function<void(const QString&)> onClick) {
    auto* chip = new Chip(label, selected);
    connect(chip, &Chip::clicked, this, [label, onClick = std::move(onClick)] { onClick(label); });
    return chip;
}

void RenameForm::refreshChips(ChipRow& row, const QStringList& labels, const QString& selected,
                              void (RenameForm::*clicked)(const QString&)) {
    if (row.labels != labels) {
        row.labels = labels;
        row.expanded = false;
        rebuildChips(row, selected, clicked);
    }
    for (auto* chip : row.chips) {
        chip->setSelected(chip->text() == selected);
    }
    row.host->setVisible(!labels.isEmpty());
}

void RenameForm::rebuildChips(ChipRow& row, const QString& selected,
                              void (RenameForm::*clicked)(const QString&)) {
    auto chips = row.chips;
    if (row.showAll != nullptr) {
        chips.append(row.showAll);
    }
    for (auto* chip : std::as_const(chips)) {
        // The chip may be the sender of the click being handled.
        chip->hide();
        row.layout->removeWidget(chip);
        chip->deleteLater();
    }
    row.chips.clear();
    row.showAll = nullptr;
    const qsizetype shown = row.expanded
                                ? row.labels.size()
                                : std::min<qsizetype>(row.labels.size(), chipsShownAtFirst);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString& label = row.labels.at(i);
        auto* chip = buildChip(label == selected, label, [this, clicked](const QString& text) {
            emit(this->*clicked)(text);
        });
        chip->setParent(row.host);
        row.layout->addWidget(chip);
        row.chips.append(chip);
    }
    if (shown < row.labels.size()) {
        row.showAll =
            new Chip(QStringLiteral("すべて表示 (%1)").arg(row.labels.size()), false, row.host);
        row.showAll->setObjectName(QStringLiteral("showAllChip"));
        connect(row.showAll, &Chip::clicked, this, [this, &row, clicked] {
            row.expanded = true;
            const QString current =
                &row == &m_dateChips ? m_dateField->text() : m_amountField->text();
            rebuildChips(row, current, clicked);
            for (auto* chip : std::as_const(row.chips)) {
                chip->setSelected(chip->text() == current);
            }
        });
        row.layout->addWidget(row.showAll);
    }
}

bool RenameForm::eventFilter(QObject* watched, QEvent* event) {
    // After the field has placed the caret, so that a filled-in date can put
    // it after itself.
    if (watched == m_dateField && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit dateFieldClicked();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
