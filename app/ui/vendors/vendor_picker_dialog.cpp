/*
 * Lets the user pick one vendor name from favorites, history and built-in candidates, narrowed by
 * a single search field. pickVendor runs the dialog and returns the name that choose stored when a
 * tile was clicked. The constructor builds the sections, then startLoads fetches the favorites,
 * and the history if asked, while the dialog is already usable. New data and new search text both
 * end in refresh, which decides what is visible from the loaded flags, the query and the matches.
 * Favorite tiles are rebuilt for each search, while history and built-in tiles stay and are shown
 * or hidden.
 */
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/dialog_layer.h"
#include "ui/widgets/dialog_surface.h"

#include "core/vendors/favorite_vendors_storage.h"
#include "core/vendors/vendor_catalogue.h"
#include "services/favorites_prompts.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/vendors/favorites_exchange_flow.h"
#include "ui/vendors/favorites_load.h"
#include "ui/widgets/tile.h"

#include <QAction>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {
namespace {

constexpr int dialogWidth = 480;
constexpr int dialogMaxHeight = 600;
constexpr qsizetype tilesPerBatch = 200;

// A tile that names its vendor, so that the screen can be read back by name.
Tile* vendorTile(const QString& name, const QString& objectName, QWidget* parent) {
    auto* tile = new Tile(name, objectName, parent);
    tile->setProperty("vendorName", name);
    return tile;
}

QFrame* divider(QWidget* parent) {
    return style::dividerLine(parent);
}

// The grey small print of counts and advice.
void makeSmallPrint(QLabel* label) {
    style::setTextColor(label, theme::hintText());
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
}

// No margins and no spacing, so nested columns add no gaps of their own and tiles lie directly
// under each other.
QVBoxLayout* tightColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QPushButton* exchangeButton(const QString& text, const QIcon& icon, const QString& objectName,
                            QWidget* parent) {
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(objectName);
    // Enter belongs to the search field, which chooses nothing.
    button->setAutoDefault(false);
    return button;
}

} // namespace

std::optional<QString> VendorPickerDialog::pickVendor(QWidget* parent,
                                                      const HistoryCounts& historyCounts,
                                                      const AppServices& services,
                                                      HistoryLoad reloadHistory) {
    // Created without a parent because the dialog layer takes it over and deletes it. The pointer
    // must not be used after exec returns.
    auto* dialog =
        new VendorPickerDialog(historyCounts, services, nullptr, std::move(reloadHistory));
    // Taken while it closes: the layer deletes it afterwards.
    std::optional<QString> chosen;
    // finished is emitted for accept and reject alike, so one handler covers both. It writes to a
    // local by reference, which works because exec does not return before the dialog has closed.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, &chosen](int) { chosen = dialog->chosenName(); });
    // A click outside it, or Esc, closes it without a choice.
    DialogLayer::exec(parent, dialog, DialogLayer::Dismissal::ByClickOutsideOrEsc);
    return chosen;
}

VendorPickerDialog::VendorPickerDialog(const HistoryCounts& historyCounts,
                                       const AppServices& services, QWidget* parent,
                                       HistoryLoad reloadHistory)
    : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("vendorPickerDialog"));
    applyDialogSurface(this);
    setWindowTitle(QStringLiteral("取引先を選択"));
    setFixedWidth(dialogWidth);
    setMaximumHeight(dialogMaxHeight);
    // Opens at the full allowed height, so the dialog does not change size when the loads end or a
    // search shortens the lists.
    resize(dialogWidth, dialogMaxHeight);

    auto* title = new QLabel(QStringLiteral("取引先を選択"), this);
    title->setObjectName(QStringLiteral("pickerTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* content = new QWidget;
    auto* contentColumn = tightColumn(content);
    // The three sections share one widget so that refresh can swap them as a whole for the hint
    // that nothing was found.
    m_sections = new QWidget(content);
    auto* sectionsColumn = tightColumn(m_sections);
    m_favoritesSection = buildFavoritesSection();
    m_historySection = buildHistorySection();
    // The counts passed in are used only when there is no reload function; otherwise they are
    // ignored and the history appears when the reload ends. This must come after
    // buildHistorySection, which creates the layout and the parent widget the tiles need.
    if (!reloadHistory) {
        setHistoryCounts(historyCounts);
    }
    m_builtInSection = buildBuiltInSection();
    sectionsColumn->addWidget(m_favoritesSection);
    sectionsColumn->addWidget(m_historySection);
    sectionsColumn->addWidget(m_builtInSection);
    m_noResults = buildNoResultsHint();
    m_noResults->setParent(content);
    contentColumn->addWidget(m_sections);
    contentColumn->addWidget(m_noResults);
    // Takes up the spare height, so a short list stays at the top of the scroll area.
    contentColumn->addStretch(1);

    auto* results = new QScrollArea(this);
    results->setObjectName(QStringLiteral("resultsArea"));
    // Makes the content follow the width of the viewport, so tiles fill the row and no horizontal
    // scrolling is needed.
    results->setWidgetResizable(true);
    results->setFrameShape(QFrame::NoFrame);
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    results->setWidget(content);
    m_results = results;
    // Scrolling drives the building of further favorite tiles. m_results is set just before
    // because the slot measures against its viewport.
    connect(results->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VendorPickerDialog::appendTilesIfLastInView);

    auto* layout = new QVBoxLayout(this);
    // No side margins here, so tiles and dividers run from edge to edge; the title and the search
    // field get their 24 pixels from the header layout. They sit outside the scroll area and stay
    // in place while the results scroll.
    layout->setContentsMargins(0, 20, 0, 8);
    layout->setSpacing(12);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(24, 0, 24, 0);
    header->setSpacing(12);
    header->addWidget(title);
    header->addWidget(buildSearchField());
    layout->addLayout(header);
    layout->addWidget(results, 1);

    // Goes before refresh because it clears m_historyLoaded when a reload is pending, and refresh
    // reads that flag.
    startLoads(std::move(reloadHistory));
    refresh();
}

// Both reads can wait for the lock another process of the app holds on the
// store, so they run on workers; the dialog answers meanwhile. Until the
// favorites arrive the history and the built-ins are listed without the
// favorites section. Results that arrive after the dialog has gone are
// dropped with it.
void VendorPickerDialog::startLoads(HistoryLoad reloadHistory) {
    if (reloadHistory) {
        m_historyLoaded = false;
        // The dialog owns the watcher, so closing the dialog early destroys it and its finished
        // signal no longer arrives. The work itself may still run to its end on the worker.
        auto* history = new QFutureWatcher<HistoryCounts>(this);
        // Connected before setFuture, so that a very quick read cannot finish unnoticed. The
        // handler runs on the UI thread and may touch widgets.
        connect(history, &QFutureWatcher<HistoryCounts>::finished, this, [this, history] {
            // The flag must be set before refresh, or the section would stay hidden although its
            // tiles are there.
            m_historyLoaded = true;
            setHistoryCounts(history->result());
            refresh();
            // Deferred because the watcher is the sender of the signal being handled.
            history->deleteLater();
        });
        history->setFuture(QtConcurrent::run(std::move(reloadHistory)));
    }
    // Without a store the favorites count as loaded and empty. The call waits for the next
    // event-loop turn, so it arrives after the constructor is done, just as a real load would, and
    // the section with its add entry appears.
    if (m_services.settings == nullptr) {
        QTimer::singleShot(0, this, [this] { onFavoritesLoaded({}); });
        return;
    }
    // No time limit: the picker waits for the store as long as it takes.
    auto* favorites = new FavoritesLoad(
        [store = m_services.settings] { return FavoriteVendorsStorage(*store).loadFavorites(); },
        std::nullopt, this);
    connect(favorites, &FavoritesLoad::finished, this, &VendorPickerDialog::onFavoritesLoaded);
    favorites->start();
}

QWidget* VendorPickerDialog::buildSearchField() {
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("取引先を検索..."));
    m_search->addAction(appIcon(AppIcon::LineSearch), QLineEdit::LeadingPosition);
    // Qt shows the clear button only while the field holds text.
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchQuery = text;
        // Must run before refresh, which looks at m_matchingFavorites to tell whether any favorite
        // is left. The filter goes over the full list each time, so deleting a letter brings names
        // back.
        rebuildFavoriteTiles();
        refresh();
    });
    return m_search;
}

QLabel* VendorPickerDialog::sectionHeader(const QString& text, const QString& objectName,
                                          QWidget* parent) {
    auto* header = new QLabel(text, parent);
    header->setObjectName(objectName);
    header->setContentsMargins(16, 12, 16, 4);
    style::setTextColor(header, theme::secondaryText());
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

QWidget* VendorPickerDialog::buildFavoritesSection() {
    auto* section = new QWidget;
    auto* column = tightColumn(section);
    column->addWidget(
        sectionHeader(QStringLiteral("⭐ お気に入り"), QStringLiteral("favoritesHeader"), section));

    // A widget of its own for the tiles keeps later batches above the add entry, although they are
    // appended long after that entry was placed.
    auto* tiles = new QWidget(section);
    m_favoriteTilesLayout = tightColumn(tiles);
    column->addWidget(tiles);

    auto* addEntry = new QToolButton(section);
    addEntry->setObjectName(QStringLiteral("addFavoriteEntry"));
    addEntry->setText(QStringLiteral("新しい取引先を追加"));
    addEntry->setIcon(appIcon(AppIcon::Add, theme::primary()));
    addEntry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addEntry->setAutoRaise(true);
    addEntry->setCursor(Qt::PointingHandCursor);
    // Stretches the button over the whole row, so the hover colour and the click area cover the
    // full width.
    addEntry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addEntry->setMinimumHeight(40);
    addEntry->setStyleSheet(
        QStringLiteral(
            "QToolButton { color: %1; text-align: left; padding-left: 12px; border: none; }"
            "QToolButton:hover { background-color: %2; }")
            .arg(theme::css(theme::primary()), theme::css(theme::primaryContainer())));
    connect(addEntry, &QToolButton::clicked, this, &VendorPickerDialog::addToFavorites);
    // Kept as a member, like m_exchangeRow below, because refresh hides it during a search.
    m_addEntry = addEntry;
    column->addWidget(addEntry);

    m_exchangeRow = new QWidget(section);
    auto* row = new QHBoxLayout(m_exchangeRow);
    row->setContentsMargins(16, 4, 16, 8);
    row->setSpacing(8);
    auto* exportButton = exchangeButton(QStringLiteral("エクスポート"), appIcon(AppIcon::Upload),
                                        QStringLiteral("exportButton"), m_exchangeRow);
    auto* importButton = exchangeButton(QStringLiteral("インポート"), appIcon(AppIcon::Download),
                                        QStringLiteral("importButton"), m_exchangeRow);
    connect(exportButton, &QPushButton::clicked, this, &VendorPickerDialog::exportFavorites);
    connect(importButton, &QPushButton::clicked, this, &VendorPickerDialog::importFavorites);
    row->addWidget(exportButton, 1);
    row->addWidget(importButton, 1);
    column->addWidget(m_exchangeRow);

    column->addWidget(divider(section));
    return section;
}

QWidget* VendorPickerDialog::buildHistorySection() {
    auto* section = new QWidget;
    auto* column = tightColumn(section);
    column->addWidget(
        sectionHeader(QStringLiteral("📋 履歴"), QStringLiteral("historyHeader"), section));
    m_historyTilesLayout = new QVBoxLayout;
    m_historyTilesLayout->setContentsMargins(0, 0, 0, 0);
    m_historyTilesLayout->setSpacing(0);
    column->addLayout(m_historyTilesLayout);
    column->addWidget(divider(section));
    return section;
}

// Replaces all history tiles. The section must exist already, and the caller has to call refresh
// afterwards, since new tiles do not yet follow the current search.
void VendorPickerDialog::setHistoryCounts(const HistoryCounts& historyCounts) {
    for (Tile* old : std::as_const(m_historyTiles)) {
        // Hidden at once because deleteLater only takes effect in the event loop; until then old
        // and new tiles would be seen together.
        old->hide();
        old->deleteLater();
    }
    m_historyTiles.clear();
    for (const auto& [name, uses] : sortedByUseCount(historyCounts)) {
        auto* tile = vendorTile(name, QStringLiteral("historyTile"), m_historySection);
        auto* count = new QLabel(QString::number(uses) + QStringLiteral("回"));
        count->setObjectName(QStringLiteral("useCountLabel"));
        makeSmallPrint(count);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Clicks on the count go through to the tile beneath, so the whole row chooses the vendor.
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        tile->setTrailingWidget(count);
        connect(tile, &Tile::chosen, this, &VendorPickerDialog::choose);
        m_historyTiles.append(tile);
        m_historyTilesLayout->addWidget(tile);
    }
}

QWidget* VendorPickerDialog::buildBuiltInSection() {
    auto* section = new QWidget;
    auto* column = tightColumn(section);
    column->addWidget(
        sectionHeader(QStringLiteral("📚 内蔵候補"), QStringLiteral("builtInHeader"), section));
    // Built once and kept for the life of the dialog; a search only changes the visibility of
    // these tiles.
    for (const QString& name : builtInCandidates()) {
        auto* tile = vendorTile(name, QStringLiteral("builtInTile"), section);
        connect(tile, &Tile::chosen, this, &VendorPickerDialog::choose);
        m_builtInTiles.append(tile);
        column->addWidget(tile);
    }
    return section;
}

QWidget* VendorPickerDialog::buildNoResultsHint() {
    auto* hint = new QWidget;
    hint->setObjectName(QStringLiteral("noResultsHint"));
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(24, 48, 24, 24);
    column->setSpacing(12);

    auto* icon = new QLabel(hint);
    icon->setPixmap(appPixmap(AppIcon::SearchOff, theme::hintText(), 48));
    icon->setAlignment(Qt::AlignCenter);

    m_noResultsMessage = new QLabel(hint);
    m_noResultsMessage->setObjectName(QStringLiteral("noResultsMessage"));
    // The message quotes what the user typed. With automatic detection, a search for "<b>x</b>"
    // could be rendered as bold text instead of being shown as typed.
    m_noResultsMessage->setTextFormat(Qt::PlainText);
    m_noResultsMessage->setAlignment(Qt::AlignCenter);
    m_noResultsMessage->setWordWrap(true);
    style::setTextColor(m_noResultsMessage, theme::secondaryText());

    auto* advice = new QLabel(QStringLiteral("取引先名の欄に直接入力して追加してください"), hint);
    advice->setObjectName(QStringLiteral("noResultsAdvice"));
    advice->setAlignment(Qt::AlignCenter);
    advice->setWordWrap(true);
    makeSmallPrint(advice);

    column->addWidget(icon);
    column->addWidget(m_noResultsMessage);
    column->addWidget(advice);
    return hint;
}

void VendorPickerDialog::onFavoritesLoaded(const QStringList& favorites) {
    // Set before setFavorites because the refresh in there shows the section only when this flag
    // is true. The add, remove, export and import buttons all sit in that section, so they cannot
    // be used on a list that has not been read yet.
    m_favoritesLoaded = true;
    setFavorites(favorites);
}

// The single way in for a new list, used by the first load and after adding, removing or
// importing. It expects the complete list, not a change to it, and keeps the current search
// applied.
void VendorPickerDialog::setFavorites(const QStringList& favorites) {
    m_favorites = favorites;
    rebuildFavoriteTiles();
    refresh();
}

// Tiles are built only for the favorites that match the search, a batch at
// a time, the next batch when the last tile built scrolls into view: a list
// of 100,000 imported names would otherwise take minutes of the UI thread.
void VendorPickerDialog::rebuildFavoriteTiles() {
    // Deferred: the click that led here may come from one of these tiles.
    for (Tile* old : std::as_const(m_favoriteTiles)) {
        old->hide();
        old->deleteLater();
    }
    // The size of this list is also the index of the next favorite to build, so clearing it makes
    // appendFavoriteTiles start again from the first match.
    m_favoriteTiles.clear();
    m_matchingFavorites.clear();
    for (const QString& name : std::as_const(m_favorites)) {
        if (matchesVendorSearch(name, m_searchQuery)) {
            m_matchingFavorites.append(name);
        }
    }
    appendFavoriteTiles();
}

void VendorPickerDialog::appendFavoriteTiles() {
    // Tile i belongs to match i, so the number of tiles tells where to go on. With 450 matches the
    // calls build 0 to 199, 200 to 399 and 400 to 449; a further call finds end equal to the start
    // and builds nothing.
    const qsizetype end =
        std::min(m_matchingFavorites.size(), m_favoriteTiles.size() + tilesPerBatch);
    for (qsizetype i = m_favoriteTiles.size(); i < end; ++i) {
        const QString name = m_matchingFavorites.at(i);
        // The section is only the first parent; adding the tile to the layout below moves it into
        // the widget that holds the tiles.
        auto* tile = vendorTile(name, QStringLiteral("favoriteTile"), m_favoritesSection);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeFavoriteButton"));
        remove->setIcon(appIcon(AppIcon::LineClose, theme::mutedIcon()));
        remove->setIconSize(QSize(18, 18));
        remove->setToolTip(QStringLiteral("お気に入りから削除"));
        remove->setAutoRaise(true);
        tile->setTrailingWidget(remove);
        // The name is captured by value because the match list is cleared on the next search or
        // change, while this button may still be handling its click.
        connect(remove, &QToolButton::clicked, this, [this, name] { removeFromFavorites(name); });
        connect(tile, &Tile::chosen, this, &VendorPickerDialog::choose);
        m_favoriteTiles.append(tile);
        m_favoriteTilesLayout->addWidget(tile);
        // Shown now rather than on the next event-loop turn.
        tile->show();
    }
}

void VendorPickerDialog::appendTilesIfLastInView() {
    // Nothing to do when every match has its tile. The check for an empty list also protects
    // last() below, which needs at least one element.
    if (m_favoriteTiles.size() >= m_matchingFavorites.size() || m_favoriteTiles.isEmpty()) {
        return;
    }
    // The position is relative to the visible area and shrinks while scrolling down. In a viewport
    // 400 high, a last tile at 7960 builds nothing; after scrolling down by 7600 it is at 360,
    // below 400, and the next batch follows.
    const int lastTileTop = m_favoriteTiles.last()->mapTo(m_results->viewport(), QPoint(0, 0)).y();
    if (lastTileTop < m_results->viewport()->height()) {
        appendFavoriteTiles();
    }
}

void VendorPickerDialog::refresh() {
    // Asks the list of matches and not the tiles, so the answer does not depend on how many
    // batches have been built.
    const bool anyFavorite = !m_matchingFavorites.isEmpty();
    bool anyHistory = false;
    for (Tile* tile : std::as_const(m_historyTiles)) {
        const bool match = matchesVendorSearch(tile->title(), m_searchQuery);
        tile->setVisible(match);
        anyHistory = anyHistory || match;
    }
    bool anyBuiltIn = false;
    for (Tile* tile : std::as_const(m_builtInTiles)) {
        const bool match = matchesVendorSearch(tile->title(), m_searchQuery);
        tile->setVisible(match);
        anyBuiltIn = anyBuiltIn || match;
    }

    anyHistory = anyHistory && m_historyLoaded;
    // Both loads must have ended before the hint may appear. Otherwise a search typed early would
    // report no match while the matching favorite or history entry is still on its way.
    const bool noResults =
        m_favoritesLoaded && m_historyLoaded && !anyFavorite && !anyHistory && !anyBuiltIn;
    m_noResults->setVisible(noResults);
    m_sections->setVisible(!noResults);
    m_noResultsMessage->setText(QStringLiteral("\"") + m_searchQuery +
                                QStringLiteral("\" に一致する取引先が見つかりません"));

    // Once loaded, the section stays even if no favorite matches, as long as another section has a
    // match; only its header and divider are left then. With no match at all, it disappears
    // together with m_sections.
    m_favoritesSection->setVisible(m_favoritesLoaded);
    // Tests the raw text, so even a single space hides the add entry and the export and import
    // row.
    m_addEntry->setVisible(m_searchQuery.isEmpty());
    m_exchangeRow->setVisible(m_searchQuery.isEmpty());
    m_historySection->setVisible(anyHistory);
    m_builtInSection->setVisible(anyBuiltIn);
}

void VendorPickerDialog::choose(const QString& name) {
    // Stored before accept(), because the finished handler in pickVendor reads it while the dialog
    // closes. Closing by Esc or an outside click never comes through here, so no name is set.
    m_chosen = name;
    accept();
}

void VendorPickerDialog::keyPressEvent(QKeyEvent* event) {
    // A name is chosen only by clicking its tile; Enter must not pick
    // whatever button happens to be the dialog's default.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Marked as handled, so the key goes no further up to a parent widget either.
        event->accept();
        return;
    }
    // Other keys keep their usual meaning in a dialog.
    QDialog::keyPressEvent(event);
}

void VendorPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Typing right away searches. Focus given while the picker is built does
    // not last: the dialog layer moves it into the window, and a widget moved
    // into another window loses the focus inside it.
    m_search->setFocus(Qt::OtherFocusReason);
    // If the dialog is shown again with text in the field, typing replaces that text instead of
    // adding to it.
    m_search->selectAll();
}

void VendorPickerDialog::addToFavorites() {
    // The screen may be closed while the name dialog is open.
    const QPointer<VendorPickerDialog> self(this);
    const std::optional<QStringList> favorites =
        FavoritesExchangeFlow(this, m_services).addFavorite();
    // No value means there is no new list to show, and the current one stays. The pointer is
    // tested before any member is touched, since the dialog may have been deleted during the call.
    if (favorites && self) {
        self->setFavorites(*favorites);
    }
}

void VendorPickerDialog::removeFromFavorites(const QString& name) {
    // The name refers to the copy held by the clicked button's connection. It stays valid through
    // setFavorites because the old tiles are deleted later and not at once.
    if (const auto favorites = FavoritesExchangeFlow(this, m_services).removeFavorite(name)) {
        setFavorites(*favorites);
    }
}

void VendorPickerDialog::exportFavorites() {
    // Hands over the complete favorites, not the matches of the current search or the tiles built
    // so far.
    FavoritesExchangeFlow(this, m_services).exportFavorites(m_favorites);
}

void VendorPickerDialog::importFavorites() {
    const QPointer<VendorPickerDialog> self(this);
    // The current favorites go in and a complete list comes back, which replaces them as a whole.
    // The dialog may be closed meanwhile, hence the same guard as in addToFavorites.
    const std::optional<QStringList> imported =
        FavoritesExchangeFlow(this, m_services).importFavorites(m_favorites);
    if (imported && self) {
        self->setFavorites(*imported);
    }
}

} // namespace qm
