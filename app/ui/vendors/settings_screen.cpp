/*
 * Builds the settings page: favorites, learned numbers and habits, watched folders, the text
 * recognition switch and a hint. A loading page is shown until the favorites arrive through
 * onFavoritesLoaded(), which fills the rows and switches to the content page. Each change of the
 * favorites ends in setFavorites(), which replaces the list and rebuilds the rows in batches. The
 * recognition switch has its own path, with a background read and a background write that turns
 * the box back on failure. Handlers that open a dialog check afterwards that the screen still
 * exists before they touch it.
 */
#include "ui/vendors/settings_screen.h"

#include "core/storage/recognition_setting.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "services/favorites_prompts.h"
#include "services/notices.h"
#include "services/page_navigator.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/vendors/favorites_exchange_flow.h"
#include "ui/vendors/favorites_load.h"
#include "ui/vendors/learned_habits_card.h"
#include "ui/vendors/learned_numbers_card.h"
#include "ui/vendors/watched_folders_card.h"
#include "ui/widgets/busy_indicator.h"

#include <QCheckBox>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace qm {
namespace {

// The number of favorite rows built in one go. A list of 450 names gets 200 rows at first, then
// 400, then 450 as the user scrolls down.
constexpr qsizetype rowsPerBatch = 200;

QToolButton* rowButton(const QIcon& icon, const QString& tooltip, const QString& objectName,
                       QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A filled button has the primary colour as background, the other kind has it as text colour on
// white with an outline. The corner radius of 18 is half the minimum height of 36, which makes the
// ends round at that height.
QPushButton* cardButton(const QIcon& icon, const QString& text, const QString& objectName,
                        bool filled, QWidget* parent) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString primary = theme::primary().name();
    button->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background-color: %1; color: white;"
                                " border: none; border-radius: 18px; padding: 0 12px; }"
                                "QPushButton:hover { background-color: %2; }")
                     .arg(primary, theme::primary().darker(115).name())
               : QStringLiteral("QPushButton { background-color: white; color: %1;"
                                " border: 1px solid %2; border-radius: 18px;"
                                " padding: 0 12px; }"
                                "QPushButton:hover { background-color: %3; }")
                     .arg(primary, theme::outline().name(), theme::primaryContainer().name()));
    return button;
}

// The same name goes to the frame and to its style sheet, so the two cannot drift apart. The
// parent may be null: the card builders below pass none, and the frame is adopted when the content
// page adds it to its layout.
QFrame* card(const QString& objectName, const QColor& background, const QColor& border,
             QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(style::cardSheet(objectName, background, border));
    return frame;
}

} // namespace

// The constructor already starts the background reads, but their results are delivered by the
// event loop. A caller can therefore still connect to the returned screen's signals before it goes
// back to the loop.
SettingsScreen* SettingsScreen::open(PageNavigator& navigator, const AppServices& services) {
    auto* screen = new SettingsScreen(navigator, services);
    navigator.push(screen);
    return screen;
}

SettingsScreen::SettingsScreen(PageNavigator& navigator, const AppServices& services,
                               LoadFunction load, std::chrono::milliseconds loadLimit,
                               QWidget* parent)
    : QWidget(parent), m_navigator(navigator), m_services(services) {
    setObjectName(QStringLiteral("settingsScreen"));
    // A full page: it covers the main page below it.
    setAutoFillBackground(true);

    // A stacked widget shows the first page added to it, so the loading page has to go in before
    // the content page.
    m_body = new QStackedWidget(this);
    m_body->addWidget(buildLoadingPage());
    // Built before the load starts, because the result is written into m_rowsLayout and
    // m_emptyLine, which are created in this call.
    m_contentPage = buildContentPage();
    m_body->addWidget(m_contentPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addWidget(m_body, 1);

    // An empty function selects the normal read from the settings store; a caller can pass another
    // source instead. The lambda captures the store pointer and not the screen, since the worker
    // may still be reading after the screen has closed.
    if (!load) {
        load = [store = m_services.settings] {
            return FavoriteVendorsStorage(*store).loadFavorites();
        };
    }
    // As a child of the screen the loader is destroyed with it, and a result that comes later is
    // dropped. If loadLimit passes first, the page opens with an empty list instead of waiting on.
    auto* firstLoad = new FavoritesLoad(std::move(load), loadLimit, this);
    connect(firstLoad, &FavoritesLoad::finished, this, &SettingsScreen::onFavoritesLoaded);
    firstLoad->start();
}

QWidget* SettingsScreen::buildTopBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("settingsTopBar"));
    bar->setStyleSheet(style::topBarSheet(bar->objectName()));
    bar->setFixedHeight(56);

    auto* back = rowButton(appIcon(AppIcon::Back), QStringLiteral("戻る"),
                           QStringLiteral("backButton"), bar);
    // Replaces the size of 20 that rowButton() sets for the smaller buttons in the list rows.
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, [this] { m_navigator.pop(this); });

    auto* title = new QLabel(QStringLiteral("設定"), bar);
    title->setObjectName(QStringLiteral("settingsTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(16);
    row->addWidget(back);
    row->addWidget(title, 1);
    return bar;
}

// The page is made without a parent; the stacked widget takes ownership when the constructor adds
// it.
QWidget* SettingsScreen::buildLoadingPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("loadingPage"));
    auto* layout = new QVBoxLayout(page);
    auto* spinner = new BusyIndicator(page);
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

QLabel* SettingsScreen::sectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// Puts the sections into one column inside a scroll area. The cards start their own reads while
// this runs, so they fill in independently of the favorites and of each other.
QWidget* SettingsScreen::buildContentPage() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(sectionHeading(QStringLiteral("⭐ お気に入り取引先"), column));
    layout->addWidget(buildFavoritesCard());
    layout->addSpacing(20);
    layout->addWidget(
        sectionHeading(QStringLiteral("🧾 登録番号で覚えた取引先"), column));
    layout->addWidget(new LearnedNumbersCard(m_services.settings, column));
    layout->addSpacing(20);
    layout->addWidget(sectionHeading(QStringLiteral("📌 取引先ごとに覚えた読み取り"), column));
    layout->addWidget(new LearnedHabitsCard(m_services.settings, column));
    layout->addSpacing(20);
    layout->addWidget(sectionHeading(QStringLiteral("📂 監視フォルダ"), column));
    auto* watched = new WatchedFoldersCard(m_services.settings, m_services.fileDialogs,
                                           m_services.notices, column);
    // Passed straight on, so that code outside can react to changed watch settings without knowing
    // the card.
    connect(watched, &WatchedFoldersCard::changed, this, &SettingsScreen::watchSettingsChanged);
    layout->addWidget(watched);

    layout->addWidget(sectionHeading(QStringLiteral("🔍 文字認識"), column));
    layout->addWidget(buildRecognitionCard());
    layout->addSpacing(20);
    layout->addWidget(sectionHeading(QStringLiteral("💡 ヒント"), column));
    layout->addWidget(buildHintCard());
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("contentPage"));
    // Lets the column follow the width of the view, so the cards stretch with the window and the
    // wrapped labels get a width to wrap to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column gets its layout before this call, as QScrollArea requires; a layout added later
    // would leave the widget invisible. The scroll area owns the column from here on.
    scroll->setWidget(column);
    // Scrolling is what triggers the next batch of rows. Each batch makes the column longer, which
    // leaves room to scroll on to the following one.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SettingsScreen::appendRowsIfLastInView);
    return scroll;
}

QWidget* SettingsScreen::buildFavoritesCard() {
    auto* favoritesCard =
        card(QStringLiteral("favoritesCard"), Qt::white, theme::divider(), nullptr);
    auto* layout = new QVBoxLayout(favoritesCard);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    m_emptyLine = new QLabel(QStringLiteral("お気に入りはまだ登録されていません"), favoritesCard);
    m_emptyLine->setObjectName(QStringLiteral("emptyFavoritesLine"));
    m_emptyLine->setAlignment(Qt::AlignCenter);
    style::setTextColor(m_emptyLine, theme::hintText());
    m_emptyLine->setMargin(16);
    layout->addWidget(m_emptyLine);

    // The rows have a container of their own, so new batches can simply be appended and still land
    // between the empty line and the divider.
    auto* rows = new QWidget(favoritesCard);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addWidget(rows);

    layout->addWidget(style::dividerLine(favoritesCard));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* add = cardButton(appIcon(AppIcon::Add, Qt::white), QStringLiteral("追加"),
                           QStringLiteral("addFavoriteButton"), true, favoritesCard);
    auto* exportButton =
        cardButton(appIcon(AppIcon::Upload, theme::primary()), QStringLiteral("エクスポート"),
                   QStringLiteral("exportButton"), false, favoritesCard);
    auto* importButton =
        cardButton(appIcon(AppIcon::Download, theme::primary()), QStringLiteral("インポート"),
                   QStringLiteral("importButton"), false, favoritesCard);
    connect(add, &QPushButton::clicked, this, &SettingsScreen::showAddFavoriteInputDialog);
    connect(exportButton, &QPushButton::clicked, this, &SettingsScreen::exportFavorites);
    connect(importButton, &QPushButton::clicked, this, &SettingsScreen::importFavorites);
    // Equal stretch and an ignored size hint give the three the same width.
    for (QPushButton* button : {add, exportButton, importButton}) {
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);
    return favoritesCard;
}

QWidget* SettingsScreen::buildRecognitionCard() {
    auto* recognitionCard =
        card(QStringLiteral("recognitionCard"), Qt::white, theme::divider(), nullptr);
    auto* layout = new QVBoxLayout(recognitionCard);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    m_recognitionToggle =
        new QCheckBox(QStringLiteral("スキャンしたPDFを文字認識する"), recognitionCard);
    m_recognitionToggle->setObjectName(QStringLiteral("recognitionToggle"));
    m_recognitionToggle->setCursor(Qt::PointingHandCursor);
    // Usable once the stored choice has been read.
    m_recognitionToggle->setEnabled(false);
    layout->addWidget(m_recognitionToggle);
    for (const QString& text :
         {QStringLiteral("文字のない画像だけのPDFから、日付・金額・取引先を読み取ります。"),
          QStringLiteral("オフにすると、そのようなPDFは手入力になります。")}) {
        auto* line = new QLabel(text, recognitionCard);
        line->setObjectName(QStringLiteral("recognitionNote"));
        line->setWordWrap(true);
        style::setTextColor(line, theme::noteText());
        layout->addWidget(line);
    }
    // Connected before the stored choice is read, so setting that choice must not emit toggled;
    // loadRecognitionChoice() blocks the signal for this reason.
    connect(m_recognitionToggle, &QCheckBox::toggled, this,
            &SettingsScreen::storeRecognitionChoice);
    loadRecognitionChoice();
    return recognitionCard;
}

// The settings store is read and written off the UI thread; the replies are
// dropped with the screen if it closes first.
void SettingsScreen::loadRecognitionChoice() {
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        // The watcher is deleted later, from the event loop, so its result is still there for the
        // lines below.
        watcher->deleteLater();
        // Without the blocker, setChecked() would emit toggled and storeRecognitionChoice() would
        // write back the value just read.
        const QSignalBlocker quiet(m_recognitionToggle);
        m_recognitionToggle->setChecked(watcher->result());
        // Enabled only after the stored value is in place, so a click cannot come first and then
        // be overwritten by it.
        m_recognitionToggle->setEnabled(true);
    });
    watcher->setFuture(QtConcurrent::run([store = m_services.settings] {
        // Without a store, recognition counts as enabled.
        return store == nullptr || isRecognitionEnabled(*store);
    }));
}

// Runs when the user toggles the box, which by then shows the new state. The write goes on in the
// background; success changes nothing more, and failure turns the box back.
void SettingsScreen::storeRecognitionChoice(bool enabled) {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, enabled] {
        watcher->deleteLater();
        // The worker reports failure as text, and an empty string stands for success.
        const QString failure = watcher->result();
        if (failure.isEmpty()) {
            return;
        }
        const QSignalBlocker quiet(m_recognitionToggle);
        // `enabled` is the value that could not be stored, so its opposite is what the box showed
        // before the click: a failed true unticks it again. The blocker keeps this step from
        // starting another write.
        m_recognitionToggle->setChecked(!enabled);
        // Notices are optional. Without them, the box turning back is the only sign of the
        // failure.
        if (m_services.notices) {
            m_services.notices->showError(QStringLiteral("設定を保存できませんでした: ") + failure);
        }
    });
    watcher->setFuture(QtConcurrent::run([store = m_services.settings, enabled]() -> QString {
        // A missing store is a failure here although the read accepts it, because the choice would
        // otherwise look saved and be lost.
        if (store == nullptr) {
            return QStringLiteral("設定の保存先がありません");
        }
        try {
            setRecognitionEnabled(*store, enabled);
            return {};
        } catch (const std::exception& error) {
            // The exception becomes text on the worker thread, so it does not travel through the
            // future and surface at result() on the UI thread.
            return QString::fromUtf8(error.what());
        }
    }));
}

QWidget* SettingsScreen::buildHintCard() {
    auto* hintCard =
        card(QStringLiteral("hintCard"), theme::infoContainer(), theme::infoBorder(), nullptr);
    auto* layout = new QVBoxLayout(hintCard);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);

    auto* title = new QLabel(QStringLiteral("💾 パソコン買い替えに備えて"), hintCard);
    title->setObjectName(QStringLiteral("hintTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addSpacing(4);
    // The sentence is broken by hand into one label per line, and word wrap is not set on them.
    for (const QString& text : {QStringLiteral("エクスポートして JSON ファイルを Dropbox など"),
                                QStringLiteral("クラウドストレージに保存しておくと、"),
                                QStringLiteral("新しい Mac でもインポートで復元できます。")}) {
        auto* line = new QLabel(text, hintCard);
        line->setObjectName(QStringLiteral("hintLine"));
        layout->addWidget(line);
    }
    return hintCard;
}

// An empty list can mean that nothing is stored, that the read failed or that the time limit
// passed, and these look the same here. The flag, the rows and the page are updated before the
// signal, so listeners see the finished state.
void SettingsScreen::onFavoritesLoaded(const QStringList& favorites) {
    m_isLoadingFavorites = false;
    setFavorites(favorites);
    m_body->setCurrentWidget(m_contentPage);
    emit favoritesLoaded();
}

// Replaces the list as a whole. The built rows stand for the first names of m_favorites in order,
// so a new list needs its rows built anew.
void SettingsScreen::setFavorites(const QStringList& favorites) {
    m_favorites = favorites;
    rebuildFavoriteRows();
}

void SettingsScreen::rebuildFavoriteRows() {
    // Deferred: the click that led here may come from one of these rows.
    for (QWidget* old : std::as_const(m_rows)) {
        // Hidden right away, because the widgets live on until the event loop deletes them and
        // would otherwise stay visible among the new rows.
        old->hide();
        old->deleteLater();
    }
    // Must come before the append, which takes the number of built rows as its starting index:
    // with three old entries left in, the first three new names would get no row.
    m_rows.clear();
    appendFavoriteRows();
    m_emptyLine->setVisible(m_favorites.isEmpty());
}

// Rows are built a batch at a time, the next batch when the last row built
// scrolls into view: an imported list of 100,000 names would otherwise take
// minutes of the UI thread and gigabytes of widgets.
void SettingsScreen::appendFavoriteRows() {
    // Continues after the rows already built and stops at the end of the list. With 450 names and
    // 400 rows, the smaller of 450 and 600 is taken, so the last batch has 50 rows.
    const qsizetype end = std::min(m_favorites.size(), m_rows.size() + rowsPerBatch);
    for (qsizetype i = m_rows.size(); i < end; ++i) {
        QWidget* row = favoriteRow(m_favorites.at(i));
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
        // Shown now rather than on the next event-loop turn.
        row->show();
    }
}

void SettingsScreen::appendRowsIfLastInView() {
    // Nothing is left to build, or there is no last row to measure; the second test also guards
    // the call to last() below.
    if (m_rows.size() >= m_favorites.size() || m_rows.isEmpty()) {
        return;
    }
    auto* scroll = qobject_cast<QScrollArea*>(m_contentPage);
    // The row's top edge is measured from the top of the visible area. In a view 600 high, a last
    // row at 640 is still below the edge; scrolled 50 further it stands at 590 and the next batch
    // is built. A row already scrolled past the top has a negative value and counts too.
    const int lastRowTop = m_rows.last()->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    if (lastRowTop < scroll->viewport()->height()) {
        appendFavoriteRows();
    }
}

QWidget* SettingsScreen::favoriteRow(const QString& name) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("favoriteRow"));
    row->setProperty("vendorName", name);
    auto* label = new QLabel(name, row);
    label->setObjectName(QStringLiteral("vendorNameLabel"));
    // Keeps a name that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    auto* edit = rowButton(appIcon(AppIcon::Edit), QStringLiteral("編集"),
                           QStringLiteral("editFavoriteButton"), row);
    auto* remove = rowButton(appIcon(AppIcon::LineClose), QStringLiteral("削除"),
                             QStringLiteral("removeFavoriteButton"), row);
    // The name is captured by value, since the parameter refers to an element of m_favorites,
    // which a successful edit replaces.
    connect(edit, &QToolButton::clicked, this, [this, name] { editFavorite(name); });
    connect(remove, &QToolButton::clicked, this, [this, name] { removeFromFavorites(name); });

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 0, 2);
    layout->addWidget(label, 1);
    layout->addWidget(edit);
    layout->addWidget(remove);
    return row;
}

void SettingsScreen::showAddFavoriteInputDialog() {
    // The screen may be closed while the name dialog is open.
    const QPointer<SettingsScreen> self(this);
    // The flow works on its own copy of the services and returns the new list by value, so neither
    // depends on the screen. After this call `this` may be gone, and only `self` may be used to
    // reach it.
    const std::optional<QStringList> favorites =
        FavoritesExchangeFlow(this, m_services).addFavorite();
    if (favorites && self) {
        self->setFavorites(*favorites);
    }
}

void SettingsScreen::editFavorite(const QString& name) {
    const QPointer<SettingsScreen> self(this);
    // Copied before the dialog opens: if the screen is deleted meanwhile, m_services goes with it,
    // but the prompts and the store are still needed below.
    const AppServices services = m_services;
    const std::optional<QString> newName = services.favoritesPrompts->askVendorName(
        this, QStringLiteral("取引先名を編集"), name, QStringLiteral("保存"));
    // A cancelled dialog or an unchanged name ends here, without a write to the store.
    if (!newName || *newName == name) {
        return;
    }
    try {
        // The rename is written even if the screen closed during the dialog; only showing the
        // result depends on `self`.
        const QStringList favorites =
            FavoriteVendorsStorage(*services.settings).editFavorite(name, *newName);
        if (self) {
            self->setFavorites(favorites);
        }
    } catch (const std::exception&) {
        // Not reported: the list stays as it was.
    }
}

// Removal opens no dialog during which the screen could close, so this handler uses the members
// directly, unlike adding and editing. An empty result leaves the rows as they are.
void SettingsScreen::removeFromFavorites(const QString& name) {
    if (const auto favorites = FavoritesExchangeFlow(this, m_services).removeFavorite(name)) {
        setFavorites(*favorites);
    }
}

// Exports the whole list and not just the rows built so far: with 450 names and 200 rows, all 450
// are passed on. No member is used after the call, so a screen that closes meanwhile needs no
// check here.
void SettingsScreen::exportFavorites() {
    FavoritesExchangeFlow(this, m_services).exportFavorites(m_favorites);
}

void SettingsScreen::importFavorites() {
    const QPointer<SettingsScreen> self(this);
    const std::optional<QStringList> imported =
        FavoritesExchangeFlow(this, m_services).importFavorites(m_favorites);
    // An import that changed nothing returns no list, and the rows and scroll position stay.
    // Otherwise the rows start again from the first batch, however long the imported list is.
    if (imported && self) {
        self->setFavorites(*imported);
    }
}

} // namespace qm
