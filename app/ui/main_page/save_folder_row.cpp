/*
 * The row shows the save folder as a link and reports two wishes of the user, to open the folder
 * or to change it, as signals without acting on either. setSaveDirectory is the one place that
 * switches between the set and unset looks, and the flag it keeps also decides whether a click on
 * the link is passed on. The constructor ends by calling it with an empty path, so a new row
 * starts out unset.
 */
#include "ui/main_page/save_folder_row.h"

#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/widgets/elided_link.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qm {

SaveFolderRow::SaveFolderRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("saveFolderRow"));
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(AppIcon::Folder, theme::primary()).pixmap(22, 22));
    auto* label = new QLabel(QStringLiteral("保存先:"), this);
    auto boldFont = label->font();
    boldFont.setBold(true);
    label->setFont(boldFont);

    m_folder = new ElidedLink(this);
    m_folder->setObjectName(QStringLiteral("saveFolderPath"));

    m_change = new QPushButton(QStringLiteral("変更"), this);
    m_change->setObjectName(QStringLiteral("changeSaveFolderButton"));
    m_change->setFlat(true);
    m_change->setCursor(Qt::PointingHandCursor);
    m_change->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px;"
                       " border-radius: 16px; font-weight: bold; }"
                       "QPushButton:hover { background: %2; }")
            .arg(theme::primary().name(), theme::primaryContainer().name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(label);
    // The stretch of 1 hands spare width to the path, while the icon, label and button keep to
    // their hints.
    row->addWidget(m_folder, 1);
    row->addWidget(m_change);

    connect(m_folder, &ElidedLink::clicked, this, [this] {
        // Without a folder there is nothing to open, so the click is dropped here as well as being
        // switched off through setClickable.
        if (m_isSet) {
            emit openRequested();
        }
    });
    connect(m_change, &QPushButton::clicked, this, &SaveFolderRow::changeRequested);
    // This must come after m_folder has been created, because the call styles and fills it.
    setSaveDirectory({});
}

void SaveFolderRow::setSaveDirectory(const QString& path) {
    m_isSet = !path.isEmpty();
    m_folder->setClickable(m_isSet);
    if (m_isSet) {
        auto font = style::courier(14);
        font.setUnderline(true);
        m_folder->setFont(font);
        style::setTextColor(m_folder, theme::primary());
        m_folder->setFullText(path);
        m_folder->setToolTip(QStringLiteral("保存先フォルダを開く"));
    } else {
        // The row's own font replaces the underlined Courier font left by an earlier path; each
        // branch sets font, colour, text and tooltip, so nothing from the other state survives.
        m_folder->setFont(font());
        style::setTextColor(m_folder, theme::hintText());
        m_folder->setFullText(QStringLiteral("未設定"));
        m_folder->setToolTip(QStringLiteral("保存先を設定してください"));
    }
}

} // namespace qm
