/*
 * Lays out the naming form around four line edits handed in by the caller. State comes in through
 * refresh, which passes the selected values to the rules in form:: and applies the headings,
 * frames and placeholders they return. User actions go out as signals: a chosen chip, the picker,
 * the confirm button and a click in the date field are reported without any field being filled in
 * here.
 */
#include "ui/main_page/rename_form.h"

#include "ui/main_page/evidence_outlines.h"
#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/main_page/rename_form_rules.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/widgets/candidate_chips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {
namespace {

// Headings are built from the selected values, so plain text keeps Qt from reading angle brackets
// in a value as markup.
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

// The heading with the mark of its field's colour in front, the colour the
// preview outlines the field's value with.
QHBoxLayout* markedHeading(QLabel* heading, EvidenceKind kind, const QString& objectName,
                           QWidget* parent) {
    auto* mark = new QLabel(parent);
    mark->setObjectName(objectName);
    mark->setFixedSize(12, 12);
    mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                            .arg(theme::css(evidenceColour(kind))));
    mark->setToolTip(QStringLiteral("プレビューでこの色の枠が、読み取った場所を示します"));
    mark->setAccessibleName(QStringLiteral("プレビューの枠の色"));
    // The row has no parent yet; the layout the caller adds it to takes ownership.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(heading, 1);
    return row;
}

// Translates the rules' verdict into a look, which keeps the rules free of styling. Plain leaves
// the switch and shares the final return.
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
    // Setting a style sheet makes Qt restyle the widget even when the text is the same, so a
    // refresh that changes nothing skips it.
    if (field->styleSheet() != sheet) {
        field->setStyleSheet(sheet);
    }
    field->setPlaceholderText(placeholder);
}

// Builds a button from a search icon, a word and an arrow. A QPushButton shows just one icon
// beside its text, so the three parts are labels in a layout inside it.
QPushButton* pickerButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("vendorPickerButton"));
    button->setCursor(Qt::PointingHandCursor);
    // The radius of 19 is half the fixed height of 38 set below, which makes both ends full half
    // circles.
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
        // Lets clicks and hovering pass through the labels to the button beneath; otherwise the
        // parts would cover most of its surface.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    // The button has no text or icon of its own, so its own size hint would not fit the labels.
    // The width is measured from the row, which is why this follows the loop that fills it.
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

    m_dateChips = new CandidateChips(chipsShownAtFirst, this);
    m_dateChips->setObjectName(QStringLiteral("dateChips"));
    m_dateChips->setAccessibleName(QStringLiteral("日付候補"));
    m_amountChips = new CandidateChips(chipsShownAtFirst, this);
    m_amountChips->setObjectName(QStringLiteral("amountChips"));
    m_amountChips->setAccessibleName(QStringLiteral("金額候補"));

    for (auto* field : {m_dateField, m_amountField, m_vendorField, m_memoField}) {
        // The form becomes the parent and so the owner of the caller's fields: they are deleted
        // with it, and the caller must not delete them afterwards.
        field->setParent(this);
        field->setFont(style::courier(15));
    }
    // Only the date field is watched, as it is the one whose clicks are reported.
    m_dateField->installEventFilter(this);
    // The memo is optional and refresh leaves it alone, so its look is set once here.
    m_memoField->setStyleSheet(style::lineEditSheet(style::FieldFrame::Plain));
    m_memoField->setPlaceholderText(
        QStringLiteral("例: コピー用紙、切手代(ファイル名の日付と金額の間に挿入されます)"));

    m_picker = pickerButton(this);
    // The key names in the tooltips are looked up from the shortcut actions instead of being
    // written into the text.
    m_picker->setToolTip(withKeys(QStringLiteral("取引先の候補から選ぶ"), ShortcutAction::Vendor));
    m_picker->setAccessibleName(QStringLiteral("取引先の候補"));
    m_dateChips->setToolTip(
        QStringLiteral("日付候補: %1 / %2")
            .arg(shownKeys(ShortcutAction::PreviousDate), shownKeys(ShortcutAction::NextDate)));
    m_amountChips->setToolTip(
        QStringLiteral("金額候補: %1 / %2")
            .arg(shownKeys(ShortcutAction::PreviousAmount), shownKeys(ShortcutAction::NextAmount)));
    auto* vendorRow = new QHBoxLayout;
    vendorRow->setSpacing(8);
    vendorRow->addWidget(m_vendorField, 1);
    vendorRow->addWidget(m_picker);

    // Has no parent and is not added to the column below, so it can be placed apart from the
    // fields. It must stay alive as long as refresh is called, because refresh enables the button
    // inside it.
    m_confirmBar = new QWidget;
    m_confirmBar->setObjectName(QStringLiteral("confirmBar"));
    m_confirm = new QPushButton(QStringLiteral("この名前で確定する"), m_confirmBar);
    m_confirm->setToolTip(
        withKeys(QStringLiteral("この名前で保存します"), ShortcutAction::Confirm));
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
    column->addLayout(
        markedHeading(m_dateHeading, EvidenceKind::Date, QStringLiteral("dateMark"), this));
    column->addWidget(m_dateChips);
    column->addWidget(m_dateField);
    column->addSpacing(12);
    column->addLayout(
        markedHeading(m_amountHeading, EvidenceKind::Amount, QStringLiteral("amountMark"), this));
    column->addWidget(m_amountChips);
    column->addWidget(m_amountField);
    column->addSpacing(12);
    column->addLayout(
        markedHeading(m_vendorHeading, EvidenceKind::Vendor, QStringLiteral("vendorMark"), this));
    column->addLayout(vendorRow);
    column->addSpacing(12);
    column->addWidget(memoHeading);
    column->addWidget(m_memoField);

    // Signals are connected straight to the form's own signals, so callers need not know the chips
    // or buttons behind them.
    connect(m_dateChips, &CandidateChips::chosen, this, &RenameForm::dateChipClicked);
    connect(m_amountChips, &CandidateChips::chosen, this, &RenameForm::amountChipClicked);
    connect(m_dateChips, &CandidateChips::pointed, this, &RenameForm::dateChipPointed);
    connect(m_amountChips, &CandidateChips::pointed, this, &RenameForm::amountChipPointed);
    connect(m_picker, &QPushButton::clicked, this, &RenameForm::vendorPickerClicked);
    connect(m_confirm, &QPushButton::clicked, this, &RenameForm::confirmClicked);
}

// Redraws the form from one view and can be called repeatedly. It does not set the text of the
// fields, so what the user is typing stays untouched.
void RenameForm::refresh(const RenameFormView& view) {
    m_dateHeading->setText(form::dateHeading(view.selectedDate));
    m_amountHeading->setText(form::amountHeading(view.selectedAmount));
    m_vendorHeading->setText(form::vendorHeading(view.selectedVendor));
    m_dateChips->setCandidates(view.dateCandidates, view.selectedDate);
    // Without candidates the whole chip row is hidden, so that it leaves no gap above the field.
    m_dateChips->setVisible(!view.dateCandidates.isEmpty());
    m_amountChips->setCandidates(view.amountCandidates, view.selectedAmount);
    m_amountChips->setVisible(!view.amountCandidates.isEmpty());
    // Frame and placeholder follow the selected value in the view, not the text now in the field,
    // so the two must be kept in step by whoever builds the view.
    styleField(m_dateField, form::dateFrame(view.selectedDate),
               form::datePlaceholder(view.selectedDate));
    styleField(m_amountField, form::amountFrame(view.selectedAmount),
               form::amountPlaceholder(view.selectedAmount));
    styleField(m_vendorField, form::vendorFrame(view.selectedVendor),
               form::vendorPlaceholder(view.selectedVendor));
    m_confirm->setEnabled(view.canConfirm);
}

bool RenameForm::eventFilter(QObject* watched, QEvent* event) {
    // After the field has placed the caret, so that a filled-in date can put
    // it after itself.
    if (watched == m_dateField && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Announced but not consumed: the base filter returns false, so the field still handles
        // the release. The caret was already placed by the press. Releases of other buttons are
        // not reported.
        emit dateFieldClicked();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
