/*
 * The bar lays out the page title and a row of tool buttons, and forwards each button's click as a
 * signal of its own, leaving the action to whoever connects. The page pushes state in through
 * setTitle and setPreviewToggle. The bar adapts to its width by itself: the title takes the spare
 * room, and the ledger button loses its label when the window is narrow.
 */
#include "ui/main_page/top_bar.h"

#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/widgets/elided_link.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace qm {
namespace {

// Width in logical pixels at which the ledger button gets its label: 720 shows it, 719 shows the
// icon alone.
constexpr int compactBelowWidth = 720;

// Makes a square button owned by the parent. The fixed side of 40 goes with the 20px border radius
// in the bar's style sheet, which turns the hover background into a circle; change both together.
QToolButton* iconButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TopBar::TopBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(56);
    // A plain child widget doesn't paint its palette's Window colour by default, so the colour set
    // below depends on this flag.
    setAutoFillBackground(true);
    auto palette = this->palette();
    palette.setColor(QPalette::Window, theme::inversePrimary());
    setPalette(palette);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; }"
                                 "QToolButton:hover { background: rgba(0,0,0,25); }"));

    m_title = new ElidedLink(this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    auto titleFont = m_title->font();
    titleFont.setPixelSize(22);
    m_title->setFont(titleFont);
    // A narrow window shortens the title with an ellipsis rather than growing for it.

    m_previewToggle = iconButton(QStringLiteral("previewToggle"), this);
    m_settings = iconButton(QStringLiteral("settingsButton"), this);
    m_settings->setIcon(appIcon(AppIcon::Settings, theme::onSurface()));
    m_settings->setToolTip(QStringLiteral("設定"));
    m_settings->setAccessibleName(QStringLiteral("設定"));

    // Built without iconButton because its width has to follow the label; only the height is
    // fixed, further down.
    m_ledger = new QToolButton(this);
    m_ledger->setObjectName(QStringLiteral("ledgerButton"));
    m_ledger->setAutoRaise(true);
    m_ledger->setIcon(appIcon(AppIcon::Folder, theme::onSurface()));
    m_ledger->setIconSize(QSize(22, 22));
    m_ledger->setText(QStringLiteral("保存済みの領収書"));
    m_ledger->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ledger->setToolTip(withKeys(QStringLiteral("保存済みの領収書を検索・書き出し"),
                                  ShortcutAction::FiledReceipts));
    m_ledger->setFixedHeight(40);
    m_ledger->setCursor(Qt::PointingHandCursor);
    // Adds to the bar's style sheet, which still supplies the border, radius and hover colour.
    m_ledger->setStyleSheet(QStringLiteral("QToolButton { padding: 0 10px; }"));

    m_shortcuts = iconButton(QStringLiteral("shortcutsButton"), this);
    // This button has no icon and shows a text glyph instead, so the size is set through the font
    // below, not through the icon size.
    m_shortcuts->setText(QStringLiteral("⌨"));
    QFont keyboardFont = m_shortcuts->font();
    keyboardFont.setPixelSize(22);
    m_shortcuts->setFont(keyboardFont);
    m_shortcuts->setToolTip(
        withKeys(QStringLiteral("キーボード操作"), ShortcutAction::ShortcutList));
    // Otherwise assistive technology would have just the glyph to read out.
    m_shortcuts->setAccessibleName(QStringLiteral("キーボード操作"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(4);
    // The only stretch in the row, so the buttons stay at the right end whatever the title's
    // length.
    row->addWidget(m_title, 1);
    row->addWidget(m_previewToggle);
    row->addWidget(m_ledger);
    row->addWidget(m_shortcuts);
    row->addWidget(m_settings);
    row->addSpacing(16);

    connect(m_previewToggle, &QToolButton::clicked, this, &TopBar::previewToggleClicked);
    connect(m_settings, &QToolButton::clicked, this, &TopBar::settingsClicked);
    connect(m_ledger, &QToolButton::clicked, this, &TopBar::ledgerClicked);
    connect(m_shortcuts, &QToolButton::clicked, this, &TopBar::shortcutsClicked);
    // Starts with the toggle hidden and its icon, tooltip and accessible name already filled in
    // for the "preview off" state.
    setPreviewToggle(false, false);
}

// The style is derived from the current width at each resize, so no earlier state has to be
// remembered when the window grows again.
void TopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label of the filed-receipts button gives way to the title in a
    // narrow window; the icon and its tooltip stay.
    m_ledger->setToolButtonStyle(width() >= compactBelowWidth ? Qt::ToolButtonTextBesideIcon
                                                              : Qt::ToolButtonIconOnly);
}

void TopBar::setTitle(const QString& title) {
    m_title->setFullText(title);
}

// The two flags are independent: icon and texts are updated even while the button is hidden, so
// they are right when it comes up. The icon shows the current state, whereas the tooltip names
// what a click would do.
void TopBar::setPreviewToggle(bool visible, bool previewShown) {
    m_previewToggle->setVisible(visible);
    m_previewToggle->setIcon(
        appIcon(previewShown ? AppIcon::PdfFilled : AppIcon::PdfOutlined, theme::onSurface()));
    m_previewToggle->setToolTip(previewShown ? QStringLiteral("領収書プレビューを隠す")
                                             : QStringLiteral("領収書プレビューを表示"));
    // Reads back the tooltip set just above, so it has to come after it.
    m_previewToggle->setAccessibleName(m_previewToggle->toolTip());
    // The bar keeps no field for this state; the dynamic property makes it readable by name.
    m_previewToggle->setProperty("previewShown", previewShown);
}

} // namespace qm
