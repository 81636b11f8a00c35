/*
 * Shows the watch settings and turns each edit into a store run. The constructor builds the
 * controls and starts the load, and the rows appear once it has finished. An edit copies
 * m_settings, changes the copy and hands it to storeSettings, which shows and announces it only
 * after the store took it. So m_settings holds what was last loaded or stored, never a change
 * still under way.
 */
#include "ui/vendors/watched_folders_card.h"

#include "core/base/errors.h"
#include "core/intake/watch_storage.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"

#include <QCheckBox>
#include <QDir>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace qm {

WatchedFoldersCard::WatchedFoldersCard(SettingsStore* store, FileDialogs* dialogs, Notices* notices,
                                       QWidget* parent)
    : QFrame(parent), m_store(store), m_dialogs(dialogs), m_notices(notices) {
    setObjectName(QStringLiteral("watchedFoldersCard"));
    setStyleSheet(style::cardSheet(objectName(), Qt::white, theme::divider()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    auto* explanation = new QLabel(
        QStringLiteral("ダウンロードフォルダやスキャナーの保存先を指定すると、そこに届いた"
                       "書類を自動で読み込み待ちに追加します。書類は保存するまで移動も変更も"
                       "しません。"),
        this);
    explanation->setWordWrap(true);
    style::setTextColor(explanation, theme::secondaryText());
    layout->addWidget(explanation);

    m_emptyLine = new QLabel(QStringLiteral("監視しているフォルダはありません"), this);
    m_emptyLine->setObjectName(QStringLiteral("noWatchedFolders"));
    m_emptyLine->setAlignment(Qt::AlignCenter);
    style::setTextColor(m_emptyLine, theme::hintText());
    layout->addWidget(m_emptyLine);

    auto* rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    layout->addWidget(rows);

    auto* options = new QHBoxLayout;
    m_takePdfs = new QCheckBox(QStringLiteral("PDF"), this);
    m_takePdfs->setObjectName(QStringLiteral("watchPdfs"));
    m_takeImages = new QCheckBox(QStringLiteral("写真・スキャン画像"), this);
    m_takeImages->setObjectName(QStringLiteral("watchImages"));
    m_add = new QPushButton(QStringLiteral("フォルダを追加"), this);
    m_add->setObjectName(QStringLiteral("addWatchedFolder"));
    m_add->setCursor(Qt::PointingHandCursor);
    options->addWidget(m_takePdfs);
    options->addWidget(m_takeImages);
    options->addStretch(1);
    options->addWidget(m_add);
    layout->addLayout(options);
    // Off until the load ends: an edit made earlier would start from a default m_settings and
    // store that over the saved one.
    for (QWidget* control : std::initializer_list<QWidget*>{m_takePdfs, m_takeImages, m_add})
        control->setEnabled(false);

    connect(m_add, &QPushButton::clicked, this, &WatchedFoldersCard::addFolder);
    // The box already shows its new state here, while m_settings keeps the old one until the store
    // succeeds. The copy carries the folders and the other kind along unchanged.
    connect(m_takePdfs, &QCheckBox::toggled, this, [this](bool on) {
        WatchSettings wanted = m_settings;
        wanted.takePdfs = on;
        storeSettings(wanted);
    });
    connect(m_takeImages, &QCheckBox::toggled, this, [this](bool on) {
        WatchSettings wanted = m_settings;
        wanted.takeImages = on;
        storeSettings(wanted);
    });

    auto* watcher = new QFutureWatcher<WatchSettings>(this);
    connect(watcher, &QFutureWatcher<WatchSettings>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_loading = false;
        showSettings(watcher->result());
        // Without a store the card shows default settings and its controls stay off.
        for (QWidget* control : std::initializer_list<QWidget*>{m_takePdfs, m_takeImages, m_add})
            control->setEnabled(m_store != nullptr);
        emit loaded();
    });
    // Set after the connect, so that a quick load cannot finish unheard. The worker gets the store
    // pointer and not the card, which may be gone before the load ends; the store itself has to
    // outlive the run.
    watcher->setFuture(QtConcurrent::run(
        [store = m_store] { return store ? loadWatchSettings(*store) : WatchSettings{}; }));
}

// Makes the widgets match `settings`, which may be m_settings itself when a failed store puts the
// old state back. The rows are rebuilt from scratch each time.
void WatchedFoldersCard::showSettings(const WatchSettings& settings) {
    m_settings = settings;
    {
        // setChecked emits toggled just as a click does; unblocked, showing settings would store
        // them again.
        const QSignalBlocker quietPdfs(m_takePdfs);
        const QSignalBlocker quietImages(m_takeImages);
        m_takePdfs->setChecked(settings.takePdfs);
        m_takeImages->setChecked(settings.takeImages);
    }
    for (QWidget* old : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so without hiding, the old rows would show beside the
        // new ones until then.
        old->hide();
        old->deleteLater(); // the click that led here may come from one of them
    }
    m_rows.clear();
    for (const QString& folder : settings.folders) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("watchedFolderRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* path = new QLabel(QDir::toNativeSeparators(folder), row);
        path->setTextFormat(Qt::PlainText);
        path->setToolTip(QDir::toNativeSeparators(folder));
        // The path's length must not set the card's width: a long one is cut off, and the tooltip
        // has it in full.
        path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeWatchedFolder"));
        remove->setText(QStringLiteral("解除"));
        remove->setToolTip(QStringLiteral("このフォルダの監視をやめる"));
        remove->setCursor(Qt::PointingHandCursor);
        // Holds its own copy of the folder and removes it by value, so the button does not depend
        // on its row's position.
        connect(remove, &QToolButton::clicked, this, [this, folder] {
            WatchSettings wanted = m_settings;
            wanted.folders.removeAll(folder);
            storeSettings(wanted);
        });
        line->addWidget(path, 1);
        line->addWidget(remove);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyLine->setVisible(settings.folders.isEmpty());
}

void WatchedFoldersCard::addFolder() {
    if (!m_dialogs)
        return;
    const std::optional<QString> folder =
        m_dialogs->pickFolder(this, QStringLiteral("監視するフォルダを選択"));
    if (!folder || folder->isEmpty())
        return;
    WatchSettings wanted = m_settings;
    wanted.folders = cleanedWatchFolders(wanted.folders + QStringList{*folder});
    // The cleaned list may equal the old one; then there is nothing to store or announce.
    if (wanted == m_settings)
        return;
    storeSettings(wanted);
}

// The worker answers with an empty string for success and a message for failure. The handler then
// runs on the UI thread, where widgets may be touched.
void WatchedFoldersCard::storeSettings(const WatchSettings& wanted) {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, wanted] {
        watcher->deleteLater();
        if (const QString failure = watcher->result(); !failure.isEmpty()) {
            // A box the user just ticked goes back: with takePdfs false in m_settings, a failed
            // tick on PDF is cleared again.
            showSettings(m_settings); // what is stored stays shown
            if (m_notices)
                m_notices->showError(QStringLiteral("設定を保存できませんでした: ") + failure);
            return;
        }
        showSettings(wanted);
        emit changed(wanted);
    });
    watcher->setFuture(QtConcurrent::run([store = m_store, wanted]() -> QString {
        if (!store)
            return QStringLiteral("設定の保存先がありません");
        // Exceptions become text on the worker; otherwise result() would rethrow them in the
        // handler.
        try {
            storeWatchSettings(*store, wanted);
            return {};
        } catch (const std::exception& failure) {
            return describeFailure(failure);
        }
    }));
}

} // namespace qm
