/*
 * Takes one PDF from drop or file picker through background reading and form editing to filing in
 * the save folder. Child widgets signal into handlers that change the state inside setState(),
 * whose build() pushes the state back into the widgets. Reading and filing run on worker threads
 * and return through finished signals, so the page's members are touched on the UI thread alone.
 * An empty _currentFilePath means that no document is held: form and preview are hidden and
 * confirming does nothing. Service pointers such as settings and notices may be null, which skips
 * their step.
 */
#include "main/pdf_test_page.h"

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/file_name_suggestion.h"
#include "core/filing.h"
#include "core/save_folder.h"
#include "core/settings_store.h"
#include "main/app_theme.h"
#include "main/document_intake.h"
#include "main/drop_area.h"
#include "main/page_navigator.h"
#include "main/page_styles.h"
#include "main/pdf_viewer_controller.h"
#include "main/preview_geometry.h"
#include "main/receipt_preview_panel.h"
#include "main/rename_form.h"
#include "main/rename_form_rules.h"
#include "main/save_folder_row.h"
#include "main/top_bar.h"
#include "services/app_icons.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "services/package_info.h"
#include "services/program_runner.h"
#include "services/save_folder_prompts.h"
#include "widgets/settings_screen.h"
#include "widgets/vendor_picker_dialog.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace qm {
namespace {

// Shared by the constructor and _resetState(), so a reset page shows the same prompt as a new one.
const QString initialStatus = QStringLiteral("PDFを読み込んでください");

// What a filing on the worker thread hands back to the UI thread.
struct FilingOutcome {
    // Set when fileDocument() returned. When it is empty, failureNotice holds the text that
    // _confirmRename() passes to _showError().
    std::optional<FilingResult> result;
    QString failureNotice;
};

QLineEdit* fieldController(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    // Files dropped on a field belong to the page, not into the text.
    field->setAcceptDrops(false);
    return field;
}

} // namespace

// Order matters here. The fields and the viewer controller must exist before buildBody(), which
// hands them to the form and the preview panel. applyLayout() then gives the text area its first
// place, and build() comes last because it writes to every view. Loading of settings waits for the
// first showEvent().
PdfTestPage::PdfTestPage(const AppServices& services, PageNavigator& navigator, QWidget* parent)
    : QWidget(parent), m_services(services), m_navigator(navigator), _statusMessage(initialStatus),
      _secureBookmarks(services.bookmarks) {
    setObjectName(QStringLiteral("pdfTestPage"));
    _vendorController = fieldController(QStringLiteral("vendorField"), this);
    _dateController = fieldController(QStringLiteral("dateField"), this);
    _amountController = fieldController(QStringLiteral("amountField"), this);
    _amountController->setInputMethodHints(Qt::ImhDigitsOnly);
    _memoController = fieldController(QStringLiteral("memoField"), this);
    _pdfViewerController = new PdfViewerController(this);
    m_intake = new DocumentIntake(this);
    connect(m_intake, &DocumentIntake::finished, this, &PdfTestPage::applyReadResult);

    buildTopBar();
    buildBody();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_topBar);
    page->addWidget(m_body, 1);
    applyLayout(width() >= wideLayoutWidth);
    build();
}

PdfTestPage::~PdfTestPage() = default;

// ---------------------------------------------------------------- views

void PdfTestPage::buildTopBar() {
    m_topBar = new TopBar(this);
    connect(m_topBar, &TopBar::previewToggleClicked, this,
            [this] { setState([this] { _showPreview = !_showPreview; }); });
    connect(m_topBar, &TopBar::settingsClicked, this,
            [this] { SettingsScreen::show(m_navigator, m_services); });
}

void PdfTestPage::buildBody() {
    m_body = new DropArea(this);
    connect(m_body, &DropArea::dragEntered, this, [] { debugLog(QStringLiteral("ドラッグ進入")); });
    connect(m_body, &DropArea::dragExited, this, [] { debugLog(QStringLiteral("ドラッグ退出")); });
    connect(m_body, &DropArea::dropped, this, &PdfTestPage::onDropped);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("pageColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(16, 16, 16, 16);
    m_columnLayout->setSpacing(16);

    m_saveFolderRow = new SaveFolderRow(m_column);
    connect(m_saveFolderRow, &SaveFolderRow::openRequested, this, [this] { _openSaveDirectory(); });
    connect(m_saveFolderRow, &SaveFolderRow::changeRequested, this,
            [this] { _selectSaveDirectory(); });

    m_pickButton = new QPushButton(QStringLiteral("PDFを選択して読み込む"), m_column);
    m_pickButton->setObjectName(QStringLiteral("pickButton"));
    m_pickButton->setIcon(appIcon(AppIcon::FileOpen, Qt::white));
    m_pickButton->setIconSize(QSize(20, 20));
    m_pickButton->setCursor(Qt::PointingHandCursor);
    m_pickButton->setStyleSheet(style::primaryButtonSheet());
    m_pickButton->setMinimumHeight(44);
    connect(m_pickButton, &QPushButton::clicked, this, &PdfTestPage::_extractTextFromPdf);

    m_suggestionBox = new QFrame(m_column);
    m_suggestionBox->setObjectName(QStringLiteral("suggestionBox"));
    m_suggestionBox->setStyleSheet(
        QStringLiteral("QFrame#suggestionBox { background: %1; border: 1px solid %2;"
                       " border-radius: 8px; }")
            .arg(theme::primaryContainer().name(), theme::inversePrimary().name()));
    auto* suggestionHeading = new QLabel(QStringLiteral("✨ 提案ファイル名"), m_suggestionBox);
    auto headingFont = suggestionHeading->font();
    headingFont.setBold(true);
    suggestionHeading->setFont(headingFont);
    m_suggestionText = new QLabel(m_suggestionBox);
    m_suggestionText->setObjectName(QStringLiteral("suggestionText"));
    m_suggestionText->setTextFormat(Qt::PlainText);
    m_suggestionText->setWordWrap(true);
    m_suggestionText->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
    m_suggestionText->setFont(style::courier(16, true));
    m_suggestionText->setStyleSheet(QStringLiteral("color: %1;").arg(theme::primary().name()));
    auto* suggestionColumn = new QVBoxLayout(m_suggestionBox);
    suggestionColumn->setContentsMargins(14, 10, 14, 12);
    suggestionColumn->setSpacing(6);
    suggestionColumn->addWidget(suggestionHeading);
    suggestionColumn->addWidget(m_suggestionText);

    m_form = new RenameForm(_dateController, _amountController, _vendorController, _memoController,
                            m_column);
    connect(m_form, &RenameForm::dateChipClicked, this, &PdfTestPage::chooseDate);
    connect(m_form, &RenameForm::amountChipClicked, this, &PdfTestPage::chooseAmount);
    connect(m_form, &RenameForm::dateFieldClicked, this, &PdfTestPage::onDateFieldClicked);
    connect(m_form, &RenameForm::vendorPickerClicked, this, &PdfTestPage::pickVendor);
    connect(m_form, &RenameForm::confirmClicked, this, &PdfTestPage::_confirmRename);
    // textEdited fires for typing only, not for setText() or clear(). The handlers can therefore
    // write to the fields themselves without being called again; with textChanged,
    // clearDocumentValues() would start a nested setState() for each field that it empties.
    connect(_dateController, &QLineEdit::textEdited, this, &PdfTestPage::onDateEdited);
    connect(_amountController, &QLineEdit::textEdited, this, &PdfTestPage::onAmountEdited);
    connect(_vendorController, &QLineEdit::textEdited, this,
            [this](const QString& text) { setState([&] { _selectedVendor = text; }); });
    connect(_memoController, &QLineEdit::textEdited, this,
            [this](const QString& text) { setState([&] { _memo = text; }); });

    // Created without a parent on purpose: applyLayout() takes the missing parent as the sign that
    // the area has not been placed yet, and then runs whatever m_wide says.
    m_textArea = new QPlainTextEdit;
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setReadOnly(true);
    m_textArea->setAcceptDrops(false);
    m_textArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textArea->setFont(style::courier(12));
    m_textArea->setMinimumHeight(160);
    m_textArea->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: white; border: 1px solid #C9C4D0; border-radius: 8px;"
        " padding: 6px; }"));

    m_columnLayout->addWidget(m_saveFolderRow);
    m_columnLayout->addWidget(m_pickButton);
    m_columnLayout->addWidget(m_suggestionBox);
    m_columnLayout->addWidget(m_form);

    m_columnScroll = new QScrollArea;
    m_columnScroll->setObjectName(QStringLiteral("columnScroll"));
    m_columnScroll->setWidgetResizable(true);
    m_columnScroll->setFrameShape(QFrame::NoFrame);
    m_columnScroll->setWidget(m_column);
    m_columnScroll->setAcceptDrops(false);

    m_divider = new QFrame;
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setStyleSheet(QStringLiteral("color: #D6D1DC;"));
    m_divider->setFixedWidth(1);

    // The scroll area gets index 0 and the divider index 1. applyLayout() looks for the text
    // area's holder at index 2, so another widget added here would break that lookup.
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_columnScroll, 1);
    row->addWidget(m_divider);

    // A child of the body but in no layout, so it floats over the column at the geometry that
    // _buildPdfPreviewPanel() sets.
    m_preview = new ReceiptPreviewPanel(*_pdfViewerController, m_body);
    m_preview->hide();
    connect(m_preview, &ReceiptPreviewPanel::headerDragged, this, &PdfTestPage::movePreview);
    connect(m_preview, &ReceiptPreviewPanel::rightHandleDragged, this,
            &PdfTestPage::resizePreviewFromRight);
    connect(m_preview, &ReceiptPreviewPanel::leftHandleDragged, this,
            &PdfTestPage::resizePreviewFromLeft);
    connect(m_preview, &ReceiptPreviewPanel::pageDoubleClicked, this, &PdfTestPage::zoomPreview);
    connect(m_preview, &ReceiptPreviewPanel::fitClicked, this, &PdfTestPage::fitPreview);
    connect(m_preview, &ReceiptPreviewPanel::closeClicked, this,
            [this] { setState([this] { _showPreview = false; }); });
}

// Moves the single text area between a holder beside the column (wide) and the end of the column
// (narrow). A width of 1000 is wide and 999 is narrow. Going from 1200 to 1300 changes nothing and
// returns at once, so dragging the window edge does not rebuild the layout at each step.
void PdfTestPage::applyLayout(bool wide) {
    if (m_textArea->parentWidget() && wide == m_wide) {
        return;
    }
    m_wide = wide;
    auto* row = static_cast<QHBoxLayout*>(m_body->layout());
    if (wide) {
        // On a first call that is already wide the area is in no layout yet, and the removal does
        // nothing.
        m_columnLayout->removeWidget(m_textArea);
        m_columnLayout->setStretch(m_columnLayout->indexOf(m_form), 0);
        m_columnLayout->addStretch(1);
        auto* holder = new QWidget(m_body);
        holder->setObjectName(QStringLiteral("textAreaHolder"));
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(16, 16, 16, 16);
        holderLayout->addWidget(m_textArea);
        row->addWidget(holder, 1);
        m_divider->show();
    } else {
        // A third item exists only after a wide layout. On a first call that is narrow the row
        // holds two items and there is no holder to take down.
        if (auto* holderItem = row->count() > 2 ? row->itemAt(2) : nullptr) {
            auto* holder = holderItem->widget();
            row->removeWidget(holder);
            // The holder owns the area as its child, so the area must move out before the holder
            // is deleted, or it would be destroyed along with it.
            m_textArea->setParent(m_column);
            holder->deleteLater();
        }
        // Drop the stretch that kept the column at the top in the wide layout.
        for (int i = m_columnLayout->count() - 1; i >= 0; --i) {
            if (m_columnLayout->itemAt(i)->spacerItem()) {
                // takeAt() hands over ownership of the item, hence the delete. Walking from the
                // end keeps the indexes still to be visited unchanged.
                delete m_columnLayout->takeAt(i);
            }
        }
        m_columnLayout->addWidget(m_textArea, 1);
        // setParent() hides a widget, so the area has to be shown again explicitly.
        m_textArea->show();
        m_divider->hide();
    }
}

// The page's own size, not that of the top-level window. All preview geometry is computed against
// it.
QSizeF PdfTestPage::windowSize() const {
    return QSizeF(size());
}

// Computed afresh from the four values, in the order in which _confirmRename() fills RenameValues,
// so the name on screen and the name filed come from the same input. An empty result hides the
// suggestion box.
QString PdfTestPage::suggestedFileName() const {
    return _suggestedFileName({_selectedDate, _selectedAmount, _selectedVendor, _memo});
}

// Runs after every setState(), so also on each keystroke in a field. It must not call setState()
// itself, which would recurse without end. It does not set the text of the line edits; handlers
// that change a value from elsewhere write the field too.
void PdfTestPage::build() {
    const bool hasDocument = !_currentFilePath.isEmpty();
    m_topBar->setTitle(QStringLiteral("クイルマーシュ v") + versionBeforePlus(_appVersion));
    m_topBar->setPreviewToggle(hasDocument, _showPreview);

    m_saveFolderRow->setSaveDirectory(_saveDirectory);
    m_pickButton->setEnabled(!_isLoading);
    const QString suggestion = suggestedFileName();
    m_suggestionBox->setVisible(!suggestion.isEmpty());
    m_suggestionText->setText(suggestion);

    // Hidden during a read as well, so nothing can be confirmed before the values have arrived.
    m_form->setVisible(hasDocument && !_isLoading);
    m_form->refresh({_dateCandidates, _amountCandidates, _selectedDate, _selectedAmount,
                     _selectedVendor, !suggestion.isEmpty()});
    // Resetting the text would drop the user's selection in it.
    if (m_shownStatus != _statusMessage) {
        // m_shownStatus starts empty, so the first build() always writes the initial prompt.
        m_shownStatus = _statusMessage;
        m_textArea->setPlainText(_statusMessage);
    }
    _buildPdfPreviewPanel();
}

// Called by build() and by resizeEvent(), because the panel's place depends on the state and on
// the page size.
void PdfTestPage::_buildPdfPreviewPanel() {
    if (_currentFilePath.isEmpty() || !_showPreview) {
        m_preview->hide();
        return;
    }
    const QSizeF window = windowSize();
    const auto placed =
        preview::placedOnce({_previewPosition, _previewSize, _previewPositionInitialized}, window);
    // Stored directly rather than through setState(), since this code already runs inside build().
    _previewPosition = placed.position;
    _previewPositionInitialized = placed.initialized;
    // Only the drawn position is derived here. _previewPosition keeps the stored value, so the
    // next page size is worked out from that and not from an already adjusted one. Drawn at (24,
    // 100) with the starting size, the panel covers x 24 to 324 and y 100 to 500.
    m_previewShownAt = preview::displayedPosition(placed, window);
    m_preview->setGeometry(QRectF(m_previewShownAt, _previewSize).toRect());
    // Reached on every build() while the preview is on, so showFile() receives the same path many
    // times for one document.
    m_preview->showFile(_currentFilePath);
    m_preview->setZoomed(_isPreviewZoomed);
    m_preview->show();
    // applyLayout() can create a new holder after the panel, and a later sibling is stacked above
    // earlier ones. Raising keeps the panel on top.
    m_preview->raise();
}

void PdfTestPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; the flag lets the start-up
    // work run once.
    if (!m_initialised) {
        m_initialised = true;
        initState();
    }
}

// No state changes here, so the layout and the preview are updated directly and a full build() is
// not needed.
void PdfTestPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout(width() >= wideLayoutWidth);
    _buildPdfPreviewPanel();
}

// ---------------------------------------------------------------- start-up

void PdfTestPage::initState() {
    _loadVendorHistory();
    _loadSaveDirectory();
    _loadAppVersion();
}

void PdfTestPage::_loadVendorHistory() {
    if (!m_services.settings) {
        return;
    }
    auto history = loadVendorHistory(*m_services.settings);
    setState([&] { _vendorHistory = std::move(history); });
}

// Has three outcomes: a stored folder is taken over with its bookmark, a store without a folder
// leads to the first-run question, and an unreadable store is logged and leaves the folder empty
// without asking.
void PdfTestPage::_loadSaveDirectory() {
    if (!m_services.settings) {
        return;
    }
    std::optional<SaveFolder> restored;
    try {
        restored = restoreSaveFolder(*m_services.settings);
    } catch (const std::exception& failure) {
        // Without a readable store there is nothing to restore nor to ask for.
        debugLog(QStringLiteral("保存先の読み込みエラー: ") + describeFailure(failure));
        return;
    }
    if (restored) {
        setState([&] {
            _saveDirectory = restored->directory;
            _saveDirectoryBookmark = restored->bookmark;
        });
        return;
    }
    // Asked only once the page has been drawn: the shown window's pending
    // paint is processed before a zero timer fires.
    QTimer::singleShot(0, this, [this] { _selectSaveDirectory(true); });
}

void PdfTestPage::_loadAppVersion() {
    if (!m_services.packageInfo) {
        return;
    }
    try {
        const QString version = m_services.packageInfo->productVersion();
        setState([&] { _appVersion = version; });
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("バージョン取得エラー: ") + QString::fromUtf8(failure.what()));
    }
}

// ---------------------------------------------------------------- intake

void PdfTestPage::onDropped(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    debugLog(QStringLiteral("ドロップされたファイル: ") + paths.first());
    _processPdfFile(paths.first());
}

void PdfTestPage::_extractTextFromPdf() {
    if (_isLoading || !m_services.fileDialogs) {
        return;
    }
    const auto path = m_services.fileDialogs->openFile(this, QStringLiteral("領収書PDFを選択"),
                                                       {QStringLiteral("pdf")});
    if (path && !path->isEmpty()) {
        _processPdfFile(*path);
    }
}

void PdfTestPage::_processPdfFile(const QString& path) {
    if (m_services.notices) {
        m_services.notices->hideCurrent();
    }
    // A file with another suffix changes nothing but the status text: the document already held,
    // its values and a running read all stay.
    if (!hasPdfSuffix(path)) {
        setState([&] { _statusMessage = notPdfMessage(path); });
        return;
    }
    // Must be set before the read starts, because applyReadResult() compares the reported path
    // with it.
    _currentFilePath = path;
    setState([this] {
        _isLoading = true;
        _statusMessage = QStringLiteral("読み込み中...");
        // Values of the previous document must not remain, or they could be filed with the new one
        // if its read fails.
        clearDocumentValues();
    });
    m_intake->start(path);
}

// Empties the values together with the fields that show them. It does not refresh the views, so it
// is called from within setState(), and it leaves the path and the status to the caller.
void PdfTestPage::clearDocumentValues() {
    _dateCandidates = {};
    _amountCandidates = {};
    _selectedDate.clear();
    _selectedAmount.clear();
    _selectedVendor.clear();
    _memo.clear();
    for (auto* field : {_vendorController, _dateController, _amountController, _memoController}) {
        field->clear();
    }
}

void PdfTestPage::applyReadResult(const QString& path, const DocumentReadResult& result) {
    // The page was reset or confirmed while reading: the result belongs to a
    // document the page no longer holds.
    if (path != _currentFilePath) {
        // DocumentIntake reports its newest read only, so no later read is pending at this point
        // and the loading flag can be lowered although the values are dropped.
        setState([this] { _isLoading = false; });
        return;
    }
    setState([&] {
        _statusMessage = result.message;
        _isLoading = false;
        // After a failed read the document stays held and its values stay empty. The form appears
        // again, and the user can type the values by hand.
        if (result.status != DocumentReadStatus::Ok) {
            return;
        }
        _dateCandidates = result.dates;
        _amountCandidates = result.amounts;
        // The first candidate is preselected: amounts of 1200 and 980 select 1200. With an empty
        // list value(0) gives an empty string, where first() would not be allowed.
        _selectedDate = result.dates.value(0);
        _selectedAmount = result.amounts.value(0);
        _selectedVendor = result.vendor;
        _vendorController->setText(_selectedVendor);
        _dateController->setText(_selectedDate);
        _amountController->setText(_selectedAmount);
        _showPreview = true;
    });
}

// ---------------------------------------------------------------- form

void PdfTestPage::onDateEdited(const QString& text) {
    setState([&] { _selectedDate = text; });
}

void PdfTestPage::onAmountEdited(const QString& text) {
    const QString cleaned = form::cleanedAmount(text);
    // Writes back only if cleaning changed the text, because setText() moves the cursor and would
    // disturb typing in the middle of a number. If "1,200" is cleaned to "1200", the cursor goes
    // to position 4.
    if (cleaned != text) {
        _amountController->setText(cleaned);
        _amountController->setCursorPosition(static_cast<int>(cleaned.size()));
    }
    setState([&] { _selectedAmount = cleaned; });
}

// form::fillsTodayOnClick() decides from two facts, whether the document offered date candidates
// and what the field holds now. If it declines, the click changes nothing.
void PdfTestPage::onDateFieldClicked() {
    if (!form::fillsTodayOnClick(!_dateCandidates.isEmpty(), _dateController->text())) {
        return;
    }
    // The clock from the services takes precedence, which lets a caller fix the date; without one
    // the system time is used.
    const QDateTime now = m_services.clock ? m_services.clock->now() : SystemClock().now();
    const QString today = form::dateFieldText(now.date());
    _dateController->setText(today);
    _dateController->setCursorPosition(static_cast<int>(today.size()));
    setState([&] { _selectedDate = today; });
}

// Sets both the value and the field, since the name is built from the value while the user sees
// the field. chooseAmount() and pickVendor() follow the same rule.
void PdfTestPage::chooseDate(const QString& date) {
    setState([&] {
        _selectedDate = date;
        _dateController->setText(date);
    });
}

void PdfTestPage::chooseAmount(const QString& amount) {
    setState([&] {
        _selectedAmount = amount;
        _amountController->setText(amount);
    });
}

void PdfTestPage::pickVendor() {
    const auto historyCounts = _vendorHistory.counts();
    const auto chosen = VendorPickerDialog::show(this, historyCounts, m_services);
    // Leaving the dialog without a choice keeps the current vendor. The history is not touched
    // here; a vendor is added to it after a filing has succeeded.
    if (!chosen) {
        return;
    }
    setState([&] {
        _vendorController->setText(*chosen);
        _selectedVendor = *chosen;
    });
}

// ---------------------------------------------------------------- save folder

void PdfTestPage::_selectSaveDirectory(bool isFirstTime) {
    if (!m_services.saveFolderPrompts || !m_services.fileDialogs) {
        return;
    }
    if (isFirstTime) {
        m_services.saveFolderPrompts->showFirstRunNotice(this);
    } else if (!m_services.saveFolderPrompts->confirmChange(this)) {
        return;
    }
    std::optional<QString> chosen;
    try {
        chosen =
            m_services.fileDialogs->pickFolder(this, QStringLiteral("PDFの保存先フォルダを選択"));
        debugLog(QStringLiteral("フォルダ選択結果: ") + chosen.value_or(QStringLiteral("null")));
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("フォルダ選択エラー: ") + QString::fromUtf8(failure.what()));
        showNotice(QStringLiteral("フォルダ選択でエラーが発生しました: ") +
                       QString::fromUtf8(failure.what()),
                   4000);
        // A picker that fails is not opened again, even on the first run; only a cancelled choice
        // leads to a repeat.
        return;
    }
    if (!chosen || chosen->isEmpty()) {
        // The repeat goes through a zero timer instead of a direct call, so repeated cancelling
        // does not pile up nested calls and the event loop runs in between.
        if (isFirstTime) {
            // The first start insists on a folder: ask again.
            QTimer::singleShot(0, this, [this] { _selectSaveDirectory(true); });
        }
        return;
    }
    setState([&] {
        _saveDirectory = *chosen;
        // The bookmark belongs to the previous folder and must not be stored with the new path.
        _saveDirectoryBookmark.clear();
    });
    // Without a store, or when storing fails below, the new folder still applies until the page is
    // gone.
    if (!m_services.settings) {
        return;
    }
    try {
        storeSaveFolder(*m_services.settings, {_saveDirectory, _saveDirectoryBookmark});
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("保存先の保存エラー: ") + describeFailure(failure));
    }
}

// The folder row calls this without a sub-path; the notice shown after a filing passes the one
// from the result.
void PdfTestPage::_openSaveDirectory(const QString& subPath) {
    if (_saveDirectory.isEmpty()) {
        showNotice(QStringLiteral("保存先が設定されていません"), 4000);
        return;
    }
    const auto root =
        resolveSaveDirectory({_saveDirectory, _saveDirectoryBookmark}, _secureBookmarks);
    if (!root) {
        showNotice(QStringLiteral("保存先フォルダを解決できませんでした"), 4000);
        return;
    }
    if (!m_services.programRunner) {
        return;
    }
    try {
        const auto command = folderOpenCommand(*root, subPath);
        // The callback may run after the page has been destroyed. QPointer becomes null then,
        // where a captured this would dangle.
        QPointer<PdfTestPage> page(this);
        m_services.programRunner->run(
            command.program, command.arguments, [page](const ProgramRunner::Outcome& outcome) {
                if (!page) {
                    return;
                }
                // A program that never started comes with an error text to show. One that started
                // and returned a non-zero code gets the general message.
                if (!outcome.started) {
                    page->showNotice(QStringLiteral("フォルダを開けませんでした: ") + outcome.error,
                                     4000);
                } else if (outcome.exitCode != 0) {
                    page->showNotice(QStringLiteral("フォルダを開けませんでした"), 3000);
                }
            });
    } catch (const std::exception& failure) {
        showNotice(QStringLiteral("フォルダを開けませんでした: ") + describeFailure(failure), 4000);
    }
}

// ---------------------------------------------------------------- confirm

void PdfTestPage::_confirmRename() {
    if (_currentFilePath.isEmpty()) {
        return;
    }
    const RenameValues values{_selectedDate, _selectedAmount, _selectedVendor, _memo};
    logConfirmation(values, suggestedFileName());
    // Copied before the path is cleared below, as the worker still needs it.
    const QString source = _currentFilePath;
    // Forget the document first, so that it cannot be confirmed twice.
    setState([this] {
        _currentFilePath.clear();
        _showPreview = false;
    });
    const auto folder =
        resolveForFiling({_saveDirectory, _saveDirectoryBookmark}, _secureBookmarks);
    if (!folder.directory) {
        _showError(folder.notice);
        return;
    }
    // The name is still the one just logged: only the path and the preview flag were cleared
    // above, and the name depends on neither. The request holds its own copies, so later edits on
    // the page do not reach the worker.
    const FilingRequest request{source, *folder.directory, values, suggestedFileName()};
    auto* watcher = new QFutureWatcher<FilingOutcome>(this);
    connect(watcher, &QFutureWatcher<FilingOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const FilingOutcome outcome = watcher->result();
        if (outcome.result) {
            onFiled(*outcome.result);
        } else {
            _showError(outcome.failureNotice);
        }
    });
    // Captures the request by value and not the page, so the filing can finish even if the page is
    // destroyed meanwhile. The watcher is a child of the page and goes with it.
    watcher->setFuture(QtConcurrent::run([request] {
        FilingOutcome outcome;
        try {
            outcome.result = fileDocument(request);
        } catch (const std::exception& failure) {
            // Turned into text on the worker; an exception leaving this function would instead
            // come out of watcher->result() on the UI thread.
            outcome.failureNotice = renameFailureNotice(failure);
        }
        return outcome;
    }));
}

void PdfTestPage::onFiled(const FilingResult& result) {
    _addToHistory(_selectedVendor);
    if (m_services.notices) {
        // The notice stays up until dismissed and may outlive the page, hence the guarded pointer.
        // The sub-path is copied because result is gone once the finished handler returns.
        QPointer<PdfTestPage> page(this);
        const QString subPath = result.subPath;
        m_services.notices->showPersistentSuccess(
            result.shownName + QStringLiteral(" として保存しました!"),
            QStringLiteral("保存先: ") + subPath + u'/', QStringLiteral("📁 開く"), [page, subPath] {
                if (page) {
                    page->_openSaveDirectory(subPath);
                }
            });
    }
    // Leaves the suggested name on screen for 2000 ms. With the page as context, the timer does
    // not fire after the page's destruction.
    QTimer::singleShot(resetDelayMs, this, &PdfTestPage::_resetState);
}

void PdfTestPage::_addToHistory(const QString& vendor) {
    const QDateTime now = m_services.clock ? m_services.clock->now() : SystemClock().now();
    // add() comes first in the condition, so the entry reaches the history in memory even without
    // a store. If add() returns false there is nothing to save.
    if (!_vendorHistory.add(vendor, now) || !m_services.settings) {
        return;
    }
    try {
        saveVendorHistory(*m_services.settings, _vendorHistory);
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("履歴保存エラー: ") + describeFailure(failure));
    }
}

// ---------------------------------------------------------------- preview

void PdfTestPage::movePreview(const QPointF& delta) {
    // Deltas add up on the stored position: (24, 100) dragged by (10, -5) gives (34, 95). build()
    // then works out where the panel is drawn.
    setState([&] { _previewPosition += delta; });
}

void PdfTestPage::resizePreviewFromRight(const QPointF& delta) {
    const auto resized = preview::resizedFromBottomRight(
        {_previewPosition, _previewSize, _previewPositionInitialized}, windowSize(), delta);
    // No result means that the drag changes nothing. Only the size is taken over, so the top left
    // corner stays in place.
    if (resized) {
        setState([&] { _previewSize = resized->size; });
    }
}

void PdfTestPage::resizePreviewFromLeft(const QPointF& delta) {
    const auto resized = preview::resizedFromBottomLeft(
        {_previewPosition, _previewSize, _previewPositionInitialized}, windowSize(), delta);
    if (resized) {
        // Size and position have to change together. A panel at x 24 and 300 wide ends at 324;
        // grown to 320, it must start at x 4 to keep that right edge.
        setState([&] {
            _previewSize = resized->size;
            _previewPosition = resized->position;
        });
    }
}

// Repeated double clicks zoom further each time, while the flag simply stays true until
// fitPreview() clears it.
void PdfTestPage::zoomPreview() {
    _pdfViewerController->zoomUp();
    setState([this] { _isPreviewZoomed = true; });
}

void PdfTestPage::fitPreview() {
    _pdfViewerController->goToFit();
    setState([this] { _isPreviewZoomed = false; });
}

// ---------------------------------------------------------------- shared

void PdfTestPage::_resetState() {
    setState([this] {
        _statusMessage = initialStatus;
        clearDocumentValues();
        _currentFilePath.clear();
    });
}

void PdfTestPage::_showError(const QString& message) {
    if (m_services.notices) {
        m_services.notices->showError(message, 4000);
    }
}

// Without a notice service the message is dropped silently, so callers need no check of their own.
void PdfTestPage::showNotice(const QString& message, int displayMs) {
    if (m_services.notices) {
        m_services.notices->showMessage(message, displayMs);
    }
}

} // namespace qm
