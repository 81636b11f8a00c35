/*
 * Runs the main page, from taking in a document to filing it under a name made of date, amount,
 * vendor and memo. A document enters through processPdfFile, which starts the duplicate check and
 * the read side by side; their answers come back as signals and are matched to the page by path.
 * The values live in members that the fields, chips and shortcuts change inside setState, and
 * build() derives the widgets from them. confirmRename hands the values to the controller, and
 * onFiled or onUndone then decides which document the page shows next.
 */
#include "ui/main_page/main_page.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/document/document_kind.h"
#include "core/extraction/file_name_suggestion.h"
#include "core/filing/filing.h"
#include "core/intake/watch_storage.h"
#include "core/intake/watched_folders.h"
#include "core/storage/recognition_setting.h"
#include "core/vendors/vendor_learning.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "services/package_info.h"
#include "services/page_navigator.h"
#include "services/save_folder_prompts.h"
#include "ui/ledger/ledger_screen.h"
#include "ui/main_page/document_intake.h"
#include "ui/main_page/duplicate_warning.h"
#include "ui/main_page/page_images_view.h"
#include "ui/main_page/page_warnings.h"
#include "ui/main_page/preview_geometry.h"
#include "ui/main_page/preview_zoom_controller.h"
#include "ui/main_page/queue_panel.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/main_page/rename_form.h"
#include "ui/main_page/rename_form_rules.h"
#include "ui/main_page/save_folder_row.h"
#include "ui/main_page/shortcut_list_dialog.h"
#include "ui/main_page/top_bar.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/page_styles.h"
#include "ui/vendors/settings_screen.h"
#include "ui/vendors/vendor_picker_dialog.h"
#include "ui/widgets/dialog_layer.h"
#include "ui/widgets/drop_area.h"

#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace qm {
namespace {

const QString initialStatus = QStringLiteral("PDFを読み込んでください");

QLineEdit* fieldController(const QString& objectName, const QString& accessibleName,
                           QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    // The heading above a field is no label of it: a screen reader is told
    // what the field is for by name.
    field->setAccessibleName(accessibleName);
    // Files dropped on a field belong to the page, not into the text.
    field->setAcceptDrops(false);
    return field;
}

} // namespace

// The order matters here: the four fields must exist before buildBody passes them to the form, and
// the top bar and body before the page layout takes them in. applyLayout comes before build
// because it gives the text area its first place. Nothing that may ask the user a question starts
// here; that waits for the first showEvent.
MainPage::MainPage(const AppServices& services, PageNavigator& navigator, QWidget* parent)
    : QWidget(parent), m_services(services), m_navigator(navigator),
      m_controller(new MainPageController(services, this)), m_statusMessage(initialStatus) {
    setObjectName(QStringLiteral("mainPage"));
    m_vendorController =
        fieldController(QStringLiteral("vendorField"), QStringLiteral("取引先"), this);
    m_dateController = fieldController(QStringLiteral("dateField"), QStringLiteral("日付"), this);
    m_amountController =
        fieldController(QStringLiteral("amountField"), QStringLiteral("金額"), this);
    // This is only a hint to input methods and on-screen keyboards. It filters nothing, so
    // onAmountEdited still has to clean what was typed.
    m_amountController->setInputMethodHints(Qt::ImhDigitsOnly);
    m_memoController =
        fieldController(QStringLiteral("memoField"), QStringLiteral("品名・メモ"), this);
    m_previewZoom = new PreviewZoomController(this);
    m_watch = new WatchedFolders({}, this);
    connect(m_watch, &WatchedFolders::documentsArrived, this, &MainPage::takeWatchedDocuments);
    connect(m_watch, &WatchedFolders::existingFound, this, &MainPage::offerExistingDocuments);
    // Documents are read in the bounded reader process. The recognition
    // setting is read on the reading thread for every read, so a change on the
    // settings screen applies to the next document.
    m_intake = new DocumentIntake(
        this,
        DocumentIntake::boundedReader(m_services.reader ? *m_services.reader : ReaderSetup{},
                                      m_services.settings),
        [settings = m_services.settings] {
            // Without a settings store, recognition counts as enabled. The lambda holds the
            // store's pointer and not the page, as it runs on the reading thread.
            return settings == nullptr || isRecognitionEnabled(*settings);
        });
    connect(m_intake, &DocumentIntake::finished, this, &MainPage::applyReadResult);
    connect(m_intake, &DocumentIntake::recognitionProgress, this,
            &MainPage::showRecognitionProgress);
    connectController();
    m_resetTimer = new QTimer(this);
    m_resetTimer->setSingleShot(true);
    m_resetTimer->setInterval(resetDelayMs);
    connect(m_resetTimer, &QTimer::timeout, this, &MainPage::resetState);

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

MainPage::~MainPage() {
    // The reads, filings and checks on workers use the services, which the
    // page's owner may destroy right after the page: abandon the reads, then
    // wait for whatever still runs.
    delete std::exchange(m_intake, nullptr);
    // This blocks until the global pool is idle. Tasks such as the one in rememberOffered hold a
    // bare pointer to the settings store, which has to outlive them.
    QThreadPool::globalInstance()->waitForDone();
}

void MainPage::connectController() {
    connect(&m_controller->workflow(), &ReceiptWorkflow::duplicateChecked, this,
            &MainPage::onDuplicateChecked);
    // The three signals report values that build() fetches from the controller itself, so no
    // member of the page has to change first.
    for (auto changed :
         {&MainPageController::vendorHistoryChanged, &MainPageController::saveDirectoryChanged,
          &MainPageController::appVersionChanged}) {
        connect(m_controller, changed, this, &MainPage::build);
    }
    // Asked only once the page has been drawn: the shown window's pending
    // paint is processed before a zero timer fires.
    connect(m_controller, &MainPageController::saveDirectoryNeeded, this,
            [this] { QTimer::singleShot(0, this, [this] { selectSaveDirectory(true); }); });
    connect(m_controller, &MainPageController::filed, this, &MainPage::onFiled);
    connect(m_controller, &MainPageController::undone, this, &MainPage::onUndone);
    connect(m_controller, &MainPageController::errorRaised, this, &MainPage::showError);
    connect(m_controller, &MainPageController::noticeRequested, this, &MainPage::showNotice);
    // m_warnings is created later, in buildBody. The lambdas read the member when a signal
    // arrives, which is why the connections can be made before it exists.
    connect(m_controller, &MainPageController::warningRaised, this,
            [this](const QString& key, const QString& text) { m_warnings->add(key, text); });
    connect(m_controller, &MainPageController::warningWithdrawn, this,
            [this](const QString& key) { m_warnings->remove(key); });
}

QStringList MainPage::warnings() const {
    return m_warnings->texts();
}

// ---------------------------------------------------------------- views

void MainPage::buildTopBar() {
    m_topBar = new TopBar(this);
    connect(m_topBar, &TopBar::previewToggleClicked, this,
            [this] { setState([this] { m_showPreview = !m_showPreview; }); });
    connect(m_topBar, &TopBar::settingsClicked, this, [this] {
        auto* screen = SettingsScreen::open(m_navigator, m_services);
        connect(screen, &SettingsScreen::watchSettingsChanged, this,
                [this](const WatchSettings& settings) {
                    // One list: its begin and end must belong to the same copy.
                    const QStringList offered = m_watch->offeredKeys();
                    // The keys already offered are handed over again, so that files the user has
                    // been told about are not treated as new after a change of settings.
                    m_watch->start(settings, QSet<QString>(offered.cbegin(), offered.cend()));
                });
    });
    connect(m_topBar, &TopBar::ledgerClicked, this, &MainPage::openLedger);
}

// Creates the widgets of the body and puts them into the form column, with two exceptions. The
// text area is left without a parent for applyLayout to place, and the preview floats over the
// body outside its layout.
void MainPage::buildBody() {
    m_body = new DropArea(this);
    connect(m_body, &DropArea::dragEntered, this, [] { debugLog(QStringLiteral("ドラッグ進入")); });
    connect(m_body, &DropArea::dragExited, this, [] { debugLog(QStringLiteral("ドラッグ退出")); });
    connect(m_body, &DropArea::dropped, this, &MainPage::onDropped);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("pageColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(16, 16, 16, 16);
    m_columnLayout->setSpacing(16);

    m_warnings = new PageWarnings(m_column);
    m_saveFolderRow = new SaveFolderRow(m_column);
    connect(m_saveFolderRow, &SaveFolderRow::openRequested, this,
            [this] { m_controller->openSaveDirectory(); });
    // Wrapped in a lambda so that the default argument applies: a change asked for here is not the
    // first-time choice, and it can be cancelled.
    connect(m_saveFolderRow, &SaveFolderRow::changeRequested, this,
            [this] { selectSaveDirectory(); });

    m_pickButton = new QPushButton(QStringLiteral("PDFを選択して読み込む"), m_column);
    m_pickButton->setObjectName(QStringLiteral("pickButton"));
    m_pickButton->setIcon(appIcon(AppIcon::FileOpen, Qt::white));
    m_pickButton->setIconSize(QSize(20, 20));
    m_pickButton->setCursor(Qt::PointingHandCursor);
    m_pickButton->setStyleSheet(style::primaryButtonSheet());
    m_pickButton->setMinimumHeight(44);
    m_pickButton->setToolTip(
        withKeys(QStringLiteral("PDFや写真を選んで読み込みます"), ShortcutAction::Open));
    connect(m_pickButton, &QPushButton::clicked, this, &MainPage::extractTextFromPdf);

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
    m_suggestionPlaceholder =
        new QLabel(QStringLiteral("日付・金額・取引先を入力すると、ここにファイル名が表示されます"),
                   m_suggestionBox);
    m_suggestionPlaceholder->setObjectName(QStringLiteral("suggestionPlaceholder"));
    m_suggestionPlaceholder->setWordWrap(true);
    style::setTextColor(m_suggestionPlaceholder, theme::hintText());
    // A vendor or memo too long for a file name is cut; the user is told
    // before the name is used.
    m_suggestionNote = new QLabel(shortenedFileNameNotice(), m_suggestionBox);
    m_suggestionNote->setObjectName(QStringLiteral("suggestionNote"));
    m_suggestionNote->setWordWrap(true);
    m_suggestionNote->hide();
    m_suggestionText->setStyleSheet(QStringLiteral("color: %1;").arg(theme::primary().name()));
    auto* suggestionColumn = new QVBoxLayout(m_suggestionBox);
    suggestionColumn->setContentsMargins(14, 10, 14, 12);
    suggestionColumn->setSpacing(6);
    suggestionColumn->addWidget(suggestionHeading);
    suggestionColumn->addWidget(m_suggestionText);
    suggestionColumn->addWidget(m_suggestionPlaceholder);
    suggestionColumn->addWidget(m_suggestionNote);

    m_queuePanel = new QueuePanel(m_column);
    connect(m_queuePanel, &QueuePanel::skipClicked, this, &MainPage::skipDocument);
    connect(m_queuePanel, &QueuePanel::removeClicked, this, &MainPage::removeQueued);
    m_duplicateWarning = new DuplicateWarning(m_column);
    connect(m_duplicateWarning, &DuplicateWarning::skipClicked, this, &MainPage::skipDocument);
    // This only records the consent. The document is filed by a confirm click after it, which
    // confirmRename lets through because m_duplicateAcknowledged is set.
    connect(m_duplicateWarning, &DuplicateWarning::fileAnywayClicked, this,
            [this] { setState([this] { m_duplicateAcknowledged = true; }); });

    m_form = new RenameForm(m_dateController, m_amountController, m_vendorController,
                            m_memoController, m_column);
    connect(m_form, &RenameForm::dateChipClicked, this, &MainPage::chooseDate);
    connect(m_form, &RenameForm::amountChipClicked, this, &MainPage::chooseAmount);
    connect(m_topBar, &TopBar::shortcutsClicked, this, &MainPage::showShortcutList);
    installShortcuts();
    connect(m_form, &RenameForm::dateChipPointed, this,
            [this](const QString& date) { pointAt(EvidenceKind::Date, date); });
    connect(m_form, &RenameForm::amountChipPointed, this,
            [this](const QString& amount) { pointAt(EvidenceKind::Amount, amount); });
    connect(m_form, &RenameForm::dateFieldClicked, this, &MainPage::onDateFieldClicked);
    connect(m_form, &RenameForm::vendorPickerClicked, this, &MainPage::pickVendor);
    connect(m_form, &RenameForm::confirmClicked, this, &MainPage::confirmRename);
    // textEdited reports typing only and stays silent on setText. Code that fills a field must
    // therefore set the matching member as well, and a handler that calls setText does not trigger
    // itself.
    connect(m_dateController, &QLineEdit::textEdited, this, &MainPage::onDateEdited);
    connect(m_amountController, &QLineEdit::textEdited, this, &MainPage::onAmountEdited);
    connect(m_vendorController, &QLineEdit::textEdited, this,
            [this](const QString& text) { setState([&] { m_selectedVendor = text; }); });
    connect(m_memoController, &QLineEdit::textEdited, this,
            [this](const QString& text) { setState([&] { m_memo = text; }); });

    // Left without a parent on purpose: applyLayout takes the missing parent as the sign that it
    // has not run yet.
    m_textArea = new QPlainTextEdit;
    m_textArea->setAccessibleName(QStringLiteral("読み取ったテキスト"));
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setReadOnly(true);
    m_textArea->setAcceptDrops(false);
    m_textArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textArea->setFont(style::courier(12));
    m_textArea->setMinimumHeight(160);
    m_textArea->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; border: 1px solid %1;"
                       " border-radius: 8px; padding: 6px; }")
            .arg(theme::css(theme::fieldBorder())));

    m_columnLayout->addWidget(m_warnings);
    m_columnLayout->addWidget(m_saveFolderRow);
    m_columnLayout->addWidget(m_pickButton);
    m_columnLayout->addWidget(m_queuePanel);
    m_columnLayout->addWidget(m_suggestionBox);
    m_columnLayout->addWidget(m_duplicateWarning);
    m_columnLayout->addWidget(m_form);

    m_columnScroll = new QScrollArea;
    m_columnScroll->setObjectName(QStringLiteral("columnScroll"));
    m_columnScroll->setWidgetResizable(true);
    m_columnScroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; the column scrolls to the one with
    // the focus by itself, so the column is no stop of its own.
    m_columnScroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of the column here, which was created without a parent.
    m_columnScroll->setWidget(m_column);
    m_columnScroll->setAcceptDrops(false);

    m_divider = new QFrame;
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::paneDivider())));
    m_divider->setFixedWidth(1);

    // The column scrolls above the confirm button, which stays at its bottom
    // whatever the window's height.
    auto* formColumn = new QWidget(m_body);
    formColumn->setObjectName(QStringLiteral("formColumn"));
    auto* formColumnLayout = new QVBoxLayout(formColumn);
    formColumnLayout->setContentsMargins(0, 0, 0, 0);
    formColumnLayout->setSpacing(0);
    formColumnLayout->addWidget(m_columnScroll, 1);
    // The bar is taken out of the form and laid out below the scroll area. Hiding the form no
    // longer hides it, so build() sets the visibility of both.
    QWidget* confirmBar = m_form->confirmBar();
    confirmBar->setAttribute(Qt::WA_StyledBackground);
    confirmBar->setStyleSheet(QStringLiteral("QWidget#confirmBar { border-top: 1px solid %1; }")
                                  .arg(theme::surfaceVariant().name()));
    formColumnLayout->addWidget(confirmBar);

    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(formColumn, 1);
    row->addWidget(m_divider);

    // The panel is a child of the body but in no layout; buildPdfPreviewPanel sets its geometry by
    // hand, which is what lets the user drag and resize it.
    m_preview = new ReceiptPreviewPanel(
        *m_previewZoom, m_services.reader ? *m_services.reader : ReaderSetup{}, m_body);
    m_preview->hide();
    connect(m_preview, &ReceiptPreviewPanel::headerDragged, this, &MainPage::movePreview);
    connect(m_preview, &ReceiptPreviewPanel::rightHandleDragged, this,
            &MainPage::resizePreviewFromRight);
    connect(m_preview, &ReceiptPreviewPanel::leftHandleDragged, this,
            &MainPage::resizePreviewFromLeft);
    connect(m_preview, &ReceiptPreviewPanel::pageDoubleClicked, this, &MainPage::zoomPreview);
    connect(m_preview, &ReceiptPreviewPanel::pageClicked, this,
            [this](QPoint position, QPoint screenPosition) {
                // The click arrives in the viewer's coordinates and is turned into a page number
                // and a point on that page, the terms in which the printed words are looked up.
                // The screen position is carried along only to place the menu.
                const EvidenceBox at = m_preview->viewer()->pagePointAt(position);
                offerPrintedValue(pickAt(m_printedWords, at.page, at.rect.topLeft()),
                                  screenPosition);
            });
    connect(m_preview, &ReceiptPreviewPanel::pageAreaDragged, this,
            [this](const QRect& area, QPoint screenPosition) {
                const EvidenceBox on = m_preview->viewer()->pageAreaOf(area);
                offerPrintedValue(pickIn(m_printedWords, on.page, on.rect), screenPosition);
            });
    connect(m_preview, &ReceiptPreviewPanel::fitClicked, this, &MainPage::fitPreview);
    connect(m_preview, &ReceiptPreviewPanel::closeClicked, this,
            [this] { setState([this] { m_showPreview = false; }); });
}

// Moves the text area between two places: a pane of its own to the right of the divider when the
// page is wide, or the end of the form column when it is narrow. It returns early when the width
// class has not changed, since it is called on every resize and would otherwise add a new holder
// and stretch each time. The first call gets through because the text area has no parent yet,
// whatever m_wide holds.
void MainPage::applyLayout(bool wide) {
    if (m_textArea->parentWidget() && wide == m_wide) {
        return;
    }
    m_wide = wide;
    auto* row = static_cast<QHBoxLayout*>(m_body->layout());
    if (wide) {
        m_columnLayout->removeWidget(m_textArea);
        m_columnLayout->setStretch(m_columnLayout->indexOf(m_form), 0);
        // With the text area gone, this stretch takes up the spare height and keeps the form at
        // the top. The narrow branch removes it again.
        m_columnLayout->addStretch(1);
        auto* holder = new QWidget(m_body);
        holder->setObjectName(QStringLiteral("textAreaHolder"));
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(16, 16, 16, 16);
        holderLayout->addWidget(m_textArea);
        row->addWidget(holder, 1);
        m_divider->show();
    } else {
        // The row holds the form column at 0 and the divider at 1, so an item at 2 is the holder
        // of the wide layout. On a first call in a narrow window there is none.
        if (auto* holderItem = row->count() > 2 ? row->itemAt(2) : nullptr) {
            auto* holder = holderItem->widget();
            row->removeWidget(holder);
            // The text area has to leave the holder before the holder is deleted, or it would be
            // destroyed with it as its child.
            m_textArea->setParent(m_column);
            holder->deleteLater();
        }
        // Drop the stretch that kept the column at the top in the wide layout.
        for (int i = m_columnLayout->count() - 1; i >= 0; --i) {
            // The loop runs from the end because takeAt shifts the items after the one it removes.
            // The layout gives up ownership of the item taken, hence the delete.
            if (m_columnLayout->itemAt(i)->spacerItem()) {
                delete m_columnLayout->takeAt(i);
            }
        }
        m_columnLayout->addWidget(m_textArea, 1);
        // setParent hides a widget, so it has to be shown again.
        m_textArea->show();
        m_divider->hide();
    }
}

QSizeF MainPage::windowSize() const {
    return QSizeF(size());
}

QString MainPage::suggestedFileName() const {
    return qm::suggestedFileName({m_selectedDate, m_selectedAmount, m_selectedVendor, m_memo});
}

// Brings the widgets in line with the members. It changes no document value and can be called at
// any time after the constructor has built the views. Three combinations matter: no document, a
// document being read (the form is hidden), and a document that is ready.
void MainPage::build() {
    const bool hasDocument = !m_currentFilePath.isEmpty();
    m_topBar->setTitle(QStringLiteral("クイルマーシュ v") +
                       versionBeforePlus(m_controller->appVersion()));
    m_topBar->setPreviewToggle(hasDocument, m_showPreview);

    m_saveFolderRow->setSaveDirectory(m_controller->saveDirectory());
    m_pickButton->setEnabled(!m_isLoading);
    // The name is computed anew from the four values on each call, so it cannot lag behind the
    // fields. An empty name means there is nothing to propose yet, and the placeholder takes its
    // place.
    const FileNameSuggestion suggested =
        fileNameSuggestion({m_selectedDate, m_selectedAmount, m_selectedVendor, m_memo});
    const QString& suggestion = suggested.fileName;
    // The box keeps its place while a document is on the page: appearing with
    // the vendor's first letter, it pushed the form down under the pointer.
    // (After a confirm it shows the name used until the page resets.)
    m_suggestionBox->setVisible((hasDocument && !m_isLoading) || !suggestion.isEmpty());
    m_suggestionText->setText(suggestion);
    m_suggestionText->setVisible(!suggestion.isEmpty());
    m_suggestionPlaceholder->setVisible(suggestion.isEmpty());
    m_suggestionNote->setVisible(suggested.shortened);

    m_queuePanel->setQueue(workflow().queue().paths(), hasDocument);
    // A duplicate needs one more explicit click before it can be filed.
    const bool duplicateHolds = hasDocument && !m_duplicateOf.isEmpty();
    // An empty name hides the warning. m_duplicateOf may still hold a stored file's name after the
    // document has left the page, which is why the condition also asks for a document.
    m_duplicateWarning->setDuplicate(duplicateHolds ? m_duplicateOf : QString(),
                                     m_duplicateAcknowledged);
    m_form->setVisible(hasDocument && !m_isLoading);
    m_form->confirmBar()->setVisible(hasDocument && !m_isLoading);
    // The last value is true when there is a name and no duplicate stands in the way. With a name
    // and an unacknowledged duplicate it is false, and it turns true after the click on the
    // warning.
    m_form->refresh({m_dateCandidates, m_amountCandidates, m_selectedDate, m_selectedAmount,
                     m_selectedVendor,
                     !suggestion.isEmpty() && (!duplicateHolds || m_duplicateAcknowledged)});
    // Resetting the text would drop the user's selection in it.
    if (m_shownStatus != m_statusMessage) {
        m_shownStatus = m_statusMessage;
        m_textArea->setPlainText(m_statusMessage);
    }
    buildPdfPreviewPanel();
    // Set on each build, since a new choice, an edit or a chip under the pointer can each change
    // which places are outlined.
    m_preview->viewer()->setOutlines(evidenceOutlines(m_evidence, m_selectedDate, m_selectedAmount,
                                                      m_selectedVendor, m_pointed));
}

void MainPage::buildPdfPreviewPanel() {
    // Only a document the reader process has read is shown: one it refused,
    // or one still being read, is never drawn, so a hostile file costs the
    // reader alone. The pages of a document no longer held are abandoned.
    const bool wasRead = !m_currentFilePath.isEmpty() && m_readPath == m_currentFilePath;
    if (!wasRead)
        m_preview->showFile({});
    if (!wasRead || !m_showPreview) {
        m_preview->hide();
        return;
    }
    // The stored position and the shown one are kept apart: dragging adds to m_previewPosition,
    // while m_previewShownAt is worked out from it and the present window size. The initialised
    // flag is stored back, so that the starting position is chosen once and the user's own
    // placement is kept afterwards.
    const QSizeF window = windowSize();
    const auto placed = preview::placedOnce(
        {m_previewPosition, m_previewSize, m_previewPositionInitialized}, window);
    m_previewPosition = placed.position;
    m_previewPositionInitialized = placed.initialized;
    m_previewShownAt = preview::displayedPosition(placed, window);
    m_preview->setGeometry(QRectF(m_previewShownAt, m_previewSize).toRect());
    m_preview->showFile(m_currentFilePath);
    m_preview->setZoomed(m_isPreviewZoomed);
    m_preview->show();
    // A holder that applyLayout creates later is stacked above older siblings, so the panel is
    // raised each time it is shown.
    m_preview->raise();
}

void MainPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window is shown again after being hidden, but the start-up work must run once. The flag is
    // set before initState, so that a further show event during it does not start the work a
    // second time.
    if (!m_initialised) {
        m_initialised = true;
        initState();
    }
}

void MainPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is settled before the preview is placed, as the panel has to be raised over a
    // holder that may just have been created.
    applyLayout(width() >= wideLayoutWidth);
    buildPdfPreviewPanel();
}

// ---------------------------------------------------------------- start-up

void MainPage::initState() {
    m_controller->initState();
    startWatching();
}

// ---------------------------------------------------------------- watched folders

void MainPage::startWatching() {
    // Loads the watch settings and the keys offered earlier on a worker, then starts the watching
    // on the UI thread. Without a settings store no folder is watched.
    if (!m_services.settings) {
        return;
    }
    struct Stored {
        WatchSettings settings;
        QSet<QString> offered;
    };
    // The watcher belongs to the page, so no result is delivered once the page is gone. It is
    // released with deleteLater because the handler runs inside its own signal.
    auto* watcher = new QFutureWatcher<Stored>(this);
    connect(watcher, &QFutureWatcher<Stored>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Stored stored = watcher->result();
        m_watch->start(stored.settings, stored.offered);
    });
    // The task captures the store alone and does not touch the page, which lives on the UI thread.
    watcher->setFuture(QtConcurrent::run([store = m_services.settings] {
        return Stored{loadWatchSettings(*store), loadOfferedKeys(*store)};
    }));
}

// A new complete file in a watched folder: it joins the queue as a drop does.
void MainPage::takeWatchedDocuments(const QStringList& paths) {
    // The keys are stored before the documents are taken, so they are recorded whatever becomes of
    // the reading.
    rememberOffered();
    for (const QString& path : paths) {
        debugLog(QStringLiteral("監視フォルダの新しい書類: ") + path);
    }
    // After taking them: reading a document clears the notices shown before.
    takeDocuments(paths);
    showNotice(paths.size() == 1
                   ? QStringLiteral("新しい書類: ") + QFileInfo(paths.first()).fileName()
                   : QStringLiteral("新しい書類: %1件").arg(paths.size()),
               5000);
}

// Files that were in the watched folders already: offered once, taken only
// when the user asks.
void MainPage::offerExistingDocuments(const QStringList& paths) {
    // This comes before the check for an empty list: the record is written even when there is
    // nothing to offer or nowhere to show it.
    rememberOffered();
    if (paths.isEmpty() || !m_services.notices) {
        return;
    }
    // The notice stays until the user deals with it and may outlast the page. Its action therefore
    // holds a QPointer, which turns null when the page is destroyed.
    QPointer<MainPage> page(this);
    m_services.notices->showPersistentSuccess(
        QStringLiteral("%1件の書類があります").arg(paths.size()),
        QStringLiteral("監視フォルダに前からある書類です"), QStringLiteral("読み込む"),
        [page, paths] {
            if (page) {
                page->takeDocuments(paths);
            }
        });
}

// What was offered is stored, so that the next start offers only what is new.
void MainPage::rememberOffered() {
    if (!m_services.settings) {
        return;
    }
    // The keys are copied here, on the UI thread, and the worker writes that copy. It does not
    // read m_watch, which may change meanwhile.
    QThreadPool::globalInstance()->start(
        [store = m_services.settings, keys = m_watch->offeredKeys()] {
            // No future carries an exception out of this task, so a failed write has to be caught
            // here. It is logged, and the page goes on.
            try {
                storeOfferedKeys(*store, keys);
            } catch (const std::exception& failure) {
                debugLog(QStringLiteral("監視フォルダの記録を保存できません: ") +
                         describeFailure(failure));
            }
        });
}

// ---------------------------------------------------------------- intake

void MainPage::onDropped(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    for (const QString& path : paths) {
        debugLog(QStringLiteral("ドロップされたファイル: ") + path);
    }
    takeDocuments(paths);
}

QWidget* MainPage::confirmBar() const {
    return m_form->confirmBar();
}

void MainPage::openDocuments(const QStringList& paths) {
    onDropped(paths);
}

// One path is read as always; of several, the PDFs are queued behind the
// first and the others named once in a notice.
void MainPage::takeDocuments(const QStringList& paths) {
    // The workflow is told which document is on the page, so that it can decide between reading
    // the first path now and queueing it. Without a path to read now, only the view is refreshed
    // to show the changed queue.
    const ReceiptWorkflow::DropPlan plan =
        m_controller->workflow().acceptDrop(paths, m_currentFilePath);
    if (plan.loadNow) {
        processPdfFile(*plan.loadNow);
    } else {
        build();
    }
    // Shown after processPdfFile, which hides the current notice and would otherwise take this one
    // away.
    if (!plan.refused.isEmpty()) {
        showNotice(refusedFilesNotice(plan.refused), 6000);
    }
}

void MainPage::extractTextFromPdf() {
    // The button is disabled during a read, but the shortcut reaches this method as well, so the
    // state is tested again here.
    if (m_isLoading || !m_services.fileDialogs) {
        return;
    }
    const QStringList paths = m_services.fileDialogs->openFiles(
        this, QStringLiteral("領収書PDFを選択"), supportedDocumentSuffixes());
    // A cancelled dialog may be reported as an empty list or as a single empty path; both leave
    // the page as it is.
    if (!paths.isEmpty() && !paths.first().isEmpty()) {
        takeDocuments(paths);
    }
}

// Puts a document on the page and starts its two background jobs, the duplicate check and the
// read. They finish in any order, in onDuplicateChecked and applyReadResult. keepNotice is set
// when the queue moves on by itself, so that the notice of the filing just done, with its undo
// button, stays on screen.
void MainPage::processPdfFile(const QString& path, bool keepNotice) {
    if (m_services.notices && !keepNotice) {
        m_services.notices->hideCurrent();
    }
    // An unsupported file is turned away before any document state changes, so a document already
    // on the page stays there with its values.
    if (!isSupportedDocument(path)) {
        setState([&] { m_statusMessage = notPdfMessage(path); });
        return;
    }
    // The path is set before either job starts, because their answers are accepted only when they
    // carry this path.
    m_currentFilePath = path;
    m_documentText.clear();
    m_documentTextFolder.reset();
    m_recognizedWords.clear();
    setState([this] {
        m_isLoading = true;
        m_statusMessage = QStringLiteral("読み込み中...");
        // Everything tied to the previous document goes, including the consent to file a duplicate
        // and a waiting confirm. If these were kept, they would apply to a document the user has
        // not seen yet.
        clearDocumentValues();
        m_duplicateOf.clear();
        m_duplicateAcknowledged = false;
        m_confirmPending = false;
    });
    // Started after the reset above, so that the answers meet a cleared state and are not wiped by
    // it.
    m_controller->startDuplicateCheck(path);
    m_intake->start(path);
}

// Takes the answer of the duplicate check; an empty storedFile means the content is not in the
// save folder. An answer for a document that has left the page is ignored.
void MainPage::onDuplicateChecked(const QString& path, const QString& storedFile) {
    if (path != m_currentFilePath) {
        return;
    }
    if (!storedFile.isEmpty()) {
        debugLog(QStringLiteral("重複: ") + path + QStringLiteral(" = ") + storedFile);
    }
    // Worked out before setState clears m_confirmPending. If the user pressed confirm during the
    // check and nothing was found, the filing goes ahead now; if a stored file was found, the
    // request is dropped and the warning asks for a new one.
    const bool confirmNow = m_confirmPending && storedFile.isEmpty();
    setState([&] {
        m_duplicateOf = storedFile;
        m_confirmPending = false;
    });
    if (confirmNow) {
        confirmRename();
    }
}

// Leaves the document without filing it and goes on to the next one. The file itself is not
// touched here, and the path is not put back into the queue.
void MainPage::skipDocument() {
    if (m_currentFilePath.isEmpty()) {
        return;
    }
    debugLog(QStringLiteral("スキップ: ") + m_currentFilePath);
    // The answer is of no use any more, and confirmRename would hold back a filing for as long as
    // a check counts as running.
    m_controller->workflow().cancelDuplicateCheck();
    loadNextOrReset();
}

void MainPage::loadNextOrReset() {
    // takeNext removes the path from the queue as it returns it, so a document is loaded from
    // there once. An empty queue returns the page to its starting text.
    if (const auto next = m_controller->workflow().queue().takeNext()) {
        processPdfFile(*next, true);
    } else {
        setState([this] {
            m_statusMessage = initialStatus;
            clearDocumentValues();
            m_currentFilePath.clear();
            m_duplicateOf.clear();
        });
    }
}

void MainPage::removeQueued(int index) {
    // The index comes from the panel's list. The view is rebuilt only if an entry was really
    // removed.
    if (m_controller->workflow().queue().removeAt(index)) {
        build();
    }
}

void MainPage::openLedger() {
    // The screen is remembered so that onFiled and onUndone can refresh it when a filing changes
    // what it lists.
    m_ledgerScreen =
        LedgerScreen::open(m_navigator, m_services, m_controller->resolvedSaveDirectory());
}

void MainPage::clearDocumentValues() {
    // Clears what was read from the document and what the user entered. The document's text and
    // recognised words are not part of it; processPdfFile and resetState clear those themselves.
    m_evidence = {};
    m_printedWords = {};
    m_pointed.reset();
    m_dateCandidates = {};
    m_amountCandidates = {};
    m_selectedDate.clear();
    m_selectedAmount.clear();
    m_selectedVendor.clear();
    m_proposed = {};
    m_memo.clear();
    // clear() emits no textEdited, so emptying the fields would leave the members as they were.
    // Both sides have to be cleared here.
    for (auto* field :
         {m_vendorController, m_dateController, m_amountController, m_memoController}) {
        field->clear();
    }
}

// "文字認識中... 1/3ページ" while the document being read is recognised.
void MainPage::showRecognitionProgress(const QString& path, int page, int pages) {
    // Progress can still arrive for a document that was skipped, or after the read has ended. It
    // must not overwrite the text shown by then.
    if (path != m_currentFilePath || !m_isLoading) {
        return;
    }
    setState([&] { m_statusMessage = recognitionProgressMessage(page, pages); });
}

// Turns the result of a read into the page's values: candidates, evidence and printed words are
// stored, and the first date and amount are chosen. Values kept by an undo are then laid over
// them, and the focus moves to the date field if the form can be filled in.
void MainPage::applyReadResult(const QString& path, const DocumentReadResult& result) {
    // The page was reset or confirmed while reading: the result belongs to a
    // document the page no longer holds.
    if (path != m_currentFilePath) {
        // A document skipped with an empty queue leaves m_isLoading set; this late result is what
        // ends the loading state.
        setState([this] { m_isLoading = false; });
        return;
    }
    setState([&] {
        // A long document's beginning, with the line that says so: the rest
        // stays with the reader.
        m_statusMessage = shownText(result);
        m_isLoading = false;
        // A document without text counts as read, so it appears in the preview and its values can
        // be typed from there. Other failures leave m_readPath alone, and the preview stays
        // closed.
        if (result.status == DocumentReadStatus::NoText)
            m_readPath = path;
        // This leaves the lambda only. The restoring of undone values and the focus change below
        // still run when there was no text.
        if (result.status != DocumentReadStatus::Ok) {
            return;
        }
        m_readPath = path;
        // The text kept for filing comes from a function of its own and is separate from the shown
        // text, which may be cut and carry a line saying so.
        m_documentText = learningTextOf(result);
        m_documentTextFolder = result.textFolder;
        m_recognizedWords = result.recognizedWords;
        m_evidence = {result.dates, result.amounts, result.vendor, result.evidence};
        m_printedWords = result.printedWords;
        m_dateCandidates = result.dates;
        m_amountCandidates = result.amounts;
        // value(0) gives an empty string for an empty list, so a document without candidates
        // starts with an empty field.
        m_selectedDate = result.dates.value(0);
        m_selectedAmount = result.amounts.value(0);
        m_selectedVendor = result.vendor;
        // Keeps what the reading proposed apart from what the user makes of it. An edit changes
        // m_selectedVendor but not m_proposed, and confirmRename passes on both.
        m_proposed = {m_selectedDate, m_selectedAmount, result.vendor};
        m_vendorController->setText(m_selectedVendor);
        m_dateController->setText(m_selectedDate);
        m_amountController->setText(m_selectedAmount);
        m_showPreview = true;
    });
    // A document brought back by an undo gets the values it was filed with,
    // ready to be corrected.
    if (m_restoreValues && path == m_currentFilePath) {
        // The exchange empties m_restoreValues, so the values are used for one document and the
        // next one starts with its own. They are applied after the read values in order to replace
        // them.
        const RenameValues values = *std::exchange(m_restoreValues, std::nullopt);
        setState([&] {
            m_selectedDate = values.date;
            m_selectedAmount = values.amount;
            m_selectedVendor = values.vendor;
            m_memo = values.memo;
            m_dateController->setText(values.date);
            m_amountController->setText(values.amount);
            m_vendorController->setText(values.vendor);
            m_memoController->setText(values.memo);
        });
    }
    // The keyboard goes on with the form's first field: after filing, the
    // next document of the queue is checked without reaching for the mouse.
    if (result.status == DocumentReadStatus::Ok || result.status == DocumentReadStatus::NoText)
        m_dateController->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- form

void MainPage::onDateEdited(const QString& text) {
    setState([&] { m_selectedDate = text; });
}

void MainPage::onAmountEdited(const QString& text) {
    const QString cleaned = form::cleanedAmount(text);
    // The field is rewritten only when something was removed. An unconditional setText would move
    // the cursor to the end on each key press and drop the field's undo history.
    if (cleaned != text) {
        m_amountController->setText(cleaned);
        m_amountController->setCursorPosition(static_cast<int>(cleaned.size()));
    }
    setState([&] { m_selectedAmount = cleaned; });
}

// A chip under the pointer or with the focus outlines its candidate in the
// preview; none (an empty value) leaves the chosen values outlined.
void MainPage::pointAt(EvidenceKind kind, const QString& value) {
    setState([&] {
        if (value.isEmpty())
            m_pointed.reset();
        else
            m_pointed = PointedCandidate{kind, value};
    });
}

void MainPage::installShortcuts() {
    // Builds one QShortcut for each key of the table, so an action with two keys has two shortcuts
    // leading to the same handler. A key may stand in the table once only: Qt reports two matching
    // shortcuts as ambiguous, and activated is not emitted for them.
    for (const KeyboardShortcut& entry : keyboardShortcuts()) {
        // Back belongs to the filed-receipts screen, which has its own keys.
        if (entry.action == ShortcutAction::Back)
            continue;
        for (const QKeySequence& keys : entry.keys) {
            auto* shortcut = new QShortcut(keys, this);
            // Only while the page has the focus: not under a dialog, not
            // while another screen lies over it.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            const ShortcutAction action = entry.action;
            connect(shortcut, &QShortcut::activated, this, [this, action] { onShortcut(action); });
        }
    }
}

void MainPage::onShortcut(ShortcutAction action) {
    // Shortcuts work whether or not their control can be seen. The form is hidden with no document
    // and during a read, so the actions that change its values or file the document check this
    // first.
    const bool formShown = m_form->isVisible();
    switch (action) {
    case ShortcutAction::Open:
        extractTextFromPdf();
        break;
    case ShortcutAction::Confirm:
        if (formShown)
            confirmRename();
        break;
    case ShortcutAction::Skip:
        skipDocument();
        break;
    // An id of 0 stands for no filing. The exchange resets it before the undo starts, so pressing
    // the key again does not ask for the same undo twice.
    case ShortcutAction::UndoFiling:
        // A text field keeps Ctrl+Z for its own undo (it takes the key first).
        if (m_lastFilingId != 0 && workflow().canUndo(m_lastFilingId))
            m_controller->undoFiling(std::exchange(m_lastFilingId, 0));
        break;
    case ShortcutAction::NextDate:
    case ShortcutAction::PreviousDate:
        if (formShown)
            stepCandidate(m_dateCandidates, m_selectedDate,
                          action == ShortcutAction::NextDate ? 1 : -1, &MainPage::chooseDate);
        break;
    case ShortcutAction::NextAmount:
    case ShortcutAction::PreviousAmount:
        if (formShown)
            stepCandidate(m_amountCandidates, m_selectedAmount,
                          action == ShortcutAction::NextAmount ? 1 : -1, &MainPage::chooseAmount);
        break;
    // pickVendor returns once the dialog is closed, with the field already filled, so the focus
    // can be given back right after it.
    case ShortcutAction::Vendor:
        if (formShown) {
            m_vendorController->setFocus(Qt::ShortcutFocusReason);
            pickVendor();
            // Back in the field, with what was picked, to go on with the memo.
            m_vendorController->setFocus(Qt::OtherFocusReason);
        }
        break;
    case ShortcutAction::ZoomIn:
        if (m_preview->isVisible()) {
            m_previewZoom->zoomIn();
            setState([this] { m_isPreviewZoomed = true; });
        }
        break;
    case ShortcutAction::ZoomOut:
        if (m_preview->isVisible()) {
            m_previewZoom->zoomOut();
            // Step 0 is the fitted page. Zooming out from step 1 to 0 thus ends the zoomed state,
            // while going from 2 to 1 keeps it.
            setState([this] { m_isPreviewZoomed = m_previewZoom->zoomStepIndex() > 0; });
        }
        break;
    case ShortcutAction::ZoomFit:
        if (m_preview->isVisible())
            fitPreview();
        break;
    case ShortcutAction::FiledReceipts:
        openLedger();
        break;
    case ShortcutAction::ShortcutList:
        showShortcutList();
        break;
    // installShortcuts makes no key for this action; the case is listed so that the switch names
    // each action.
    case ShortcutAction::Back:
        break;
    }
}

// Chooses the neighbour of the current candidate and wraps around at both ends. The choice goes
// through the given member function, so a key press changes the same state as a click on a chip.
void MainPage::stepCandidate(const QStringList& candidates, const QString& current, int step,
                             void (MainPage::*choose)(const QString&)) {
    if (candidates.isEmpty())
        return;
    const qsizetype at = candidates.indexOf(current);
    const qsizetype count = candidates.size();
    // The count is added because the remainder of a negative number is negative in C++. With three
    // candidates, stepping back from 0 gives (-1 % 3 + 3) % 3 = 2, and stepping on from 2 gives 0.
    // A typed value that is no candidate has index -1 and leads to the first one in either
    // direction.
    const qsizetype next = at < 0 ? 0 : ((at + step) % count + count) % count;
    (this->*choose)(candidates.at(next));
}

void MainPage::showShortcutList() {
    DialogLayer::showDialog(this, new ShortcutListDialog,
                            DialogLayer::Dismissal::ByClickOutsideOrEsc, {});
}

// Offers to use the words picked in the preview as amount, date or vendor. An empty pick just
// removes the selection mark. The heading holds at most 40 characters: a text of 45 is shown as
// its first 39 and an ellipsis.
void MainPage::offerPrintedValue(const PrintedPick& pick, QPoint screenPosition) {
    if (pick.isEmpty()) {
        m_preview->viewer()->setSelection({});
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("printedValueMenu"));
    // popup() returns at once and nothing keeps the menu afterwards, so it deletes itself on
    // closing. For the same reason the actions hold their own copy of the pick.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // What was picked, so that a wrong word is seen before it is used.
    menu->addSection(pick.text.size() > 40 ? pick.text.left(39) + QChar(u'…') : pick.text);
    // setText does not emit textEdited, so the edit handler is called by hand. The amount is
    // cleaned and stored just as if it had been typed.
    QAction* asAmount = menu->addAction(QStringLiteral("金額にする"), this, [this, pick] {
        m_amountController->setText(pick.amount);
        onAmountEdited(pick.amount);
    });
    // The entry stays visible but cannot be chosen when the picked words hold no amount. The
    // vendor entry has no such condition, as any text can be a vendor.
    asAmount->setEnabled(!pick.amount.isEmpty());
    QAction* asDate = menu->addAction(QStringLiteral("日付にする"), this, [this, pick] {
        m_dateController->setText(pick.date);
        onDateEdited(pick.date);
    });
    asDate->setEnabled(!pick.date.isEmpty());
    menu->addAction(QStringLiteral("取引先にする"), this, [this, pick] {
        const QString vendor = pick.text.trimmed();
        m_vendorController->setText(vendor);
        setState([&] { m_selectedVendor = vendor; });
    });
    // Runs whenever the menu goes away, with or without a choice, so the mark in the preview does
    // not outlast it.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_preview->viewer()->setSelection({}); });
    // The action the pick most likely means comes first under the pointer.
    menu->setActiveAction(!pick.amount.isEmpty() ? asAmount
                          : !pick.date.isEmpty() ? asDate
                                                 : menu->actions().last());
    menu->popup(screenPosition);
}

void MainPage::onDateFieldClicked() {
    // The rule is given two facts, whether there are date candidates and what the field holds, and
    // decides whether a click may fill in today's date.
    if (!form::fillsTodayOnClick(!m_dateCandidates.isEmpty(), m_dateController->text())) {
        return;
    }
    // The time comes from the controller and not from the system clock, so the page follows
    // whatever clock the controller uses.
    const QString today = form::dateFieldText(m_controller->now().date());
    m_dateController->setText(today);
    m_dateController->setCursorPosition(static_cast<int>(today.size()));
    setState([&] { m_selectedDate = today; });
}

void MainPage::chooseDate(const QString& date) {
    // The member and the field are set together, since setText alone would not reach
    // m_selectedDate. Chips and the candidate shortcuts both end up here.
    setState([&] {
        m_selectedDate = date;
        m_dateController->setText(date);
    });
}

void MainPage::chooseAmount(const QString& amount) {
    setState([&] {
        m_selectedAmount = amount;
        m_amountController->setText(amount);
    });
}

void MainPage::pickVendor() {
    // The picker lists the counts as stored now: the command line or another
    // window may have filed since this page loaded them.
    VendorPickerDialog::HistoryLoad reloadHistory;
    // The lambda holds the store and not the page. Without a store the function stays empty, and
    // the picker has just the counts this page has loaded.
    if (SettingsStore* store = m_services.settings) {
        reloadHistory = [store] { return qm::loadVendorHistory(*store).counts(); };
    }
    const auto chosen = VendorPickerDialog::pickVendor(this, vendorHistory().counts(), m_services,
                                                       std::move(reloadHistory));
    // No value means the dialog was closed without a choice; the vendor entered before is kept.
    if (!chosen) {
        return;
    }
    setState([&] {
        m_vendorController->setText(*chosen);
        m_selectedVendor = *chosen;
    });
}

// ---------------------------------------------------------------- save folder

void MainPage::selectSaveDirectory(bool isFirstTime) {
    // Asks for the save folder in two modes. On the first start a notice comes first, and
    // cancelling the folder dialog leads back to the same question; a later change has to be
    // confirmed and may be cancelled at any step.
    if (!m_services.saveFolderPrompts || !m_services.fileDialogs) {
        return;
    }
    if (isFirstTime) {
        if (!m_services.saveFolderPrompts->showFirstRunNotice(this)) {
            return; // the window is closing
        }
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
        return;
    }
    if (!chosen || chosen->isEmpty()) {
        // The question is repeated from the event loop and not by a direct call, so repeated
        // cancelling does not nest ever deeper and a closing window gets its events in between.
        if (isFirstTime) {
            // The first start insists on a folder: ask again.
            QTimer::singleShot(0, this, [this] { selectSaveDirectory(true); });
        }
        return;
    }
    // The match and the consent concerned the old folder and say nothing about the new one.
    setState([&] {
        m_duplicateOf.clear();
        m_duplicateAcknowledged = false;
    });
    // The document on the page is compared with the new folder instead.
    if (!m_currentFilePath.isEmpty()) {
        m_controller->startDuplicateCheck(m_currentFilePath);
    }
    m_controller->setSaveDirectory(*chosen);
}

// ---------------------------------------------------------------- confirm

void MainPage::confirmRename() {
    // Files the document on the page. The button, the shortcut and onDuplicateChecked all lead
    // here, so the conditions are tested here and not left to the state of the button.
    if (m_currentFilePath.isEmpty()) {
        return;
    }
    // The check against the save folder is still running: file when it
    // finds nothing, otherwise its warning stops the filing.
    if (workflow().isCheckingDuplicate()) {
        // The request is remembered instead of refused: onDuplicateChecked calls this method again
        // when the check finds nothing.
        m_confirmPending = true;
        return;
    }
    if (!m_duplicateOf.isEmpty() && !m_duplicateAcknowledged) {
        return;
    }
    const RenameValues values{m_selectedDate, m_selectedAmount, m_selectedVendor, m_memo};
    logConfirmation(values, suggestedFileName());
    // The path is copied because the next step clears the member. The selected values stay, so
    // suggestedFileName() still gives the same name for the filing below.
    const QString source = m_currentFilePath;
    // Forget the document first, so that it cannot be confirmed twice.
    setState([this] {
        m_currentFilePath.clear();
        m_showPreview = false;
    });
    // The reading's own proposal goes along with the user's values, so that the two can be
    // compared.
    m_controller->startFiling(source, values, suggestedFileName(), m_documentText,
                              m_recognizedWords, m_proposed);
}

// Reports a finished filing and moves the page on. The id is kept for the undo shortcut, which
// covers the latest filing, while the button in each notice holds the id of its own filing.
void MainPage::onFiled(const FilingResult& result, quint64 filingId) {
    m_lastFilingId = filingId;
    if (m_services.notices) {
        // The notice stays open and its buttons may be pressed after the page and its controller
        // are gone. The QPointer then makes them do nothing.
        QPointer<MainPageController> controller(m_controller);
        const QString subPath = result.subPath;
        m_services.notices->showPersistentSuccess(
            result.shownName + QStringLiteral(" として保存しました!"),
            QStringLiteral("保存先: ") + subPath + u'/',
            {{QStringLiteral("📁 開く"),
              [controller, subPath] {
                  if (controller) {
                      controller->openSaveDirectory(subPath);
                  }
              }},
             {QStringLiteral("元に戻す"), [controller, filingId] {
                  if (controller) {
                      controller->undoFiling(filingId);
                  }
              }}});
    }
    if (m_ledgerScreen) {
        m_ledgerScreen->refresh();
    }
    // The next document of the queue comes at once; without one, the page
    // clears itself after a moment as always.
    if (!workflow().queue().isEmpty() && m_currentFilePath.isEmpty()) {
        // Reached with the page free, as confirmRename has already let go of the filed document.
        // Loading this way keeps the notice shown above.
        loadNextOrReset();
    } else {
        m_resetTimer->start();
    }
}

// Brings a filed document back to the page with the values it was filed under. The file is read
// again like a new one, and applyReadResult puts the stored values in once the result arrives.
void MainPage::onUndone(const ReceiptWorkflow::Filing& filing, const UndoOutcome& outcome) {
    // The timer may still be running from the filing. Its resetState would clear the document
    // being brought back.
    m_resetTimer->stop();
    // A document the queue put on the page meanwhile waits again at the front.
    if (!m_currentFilePath.isEmpty()) {
        m_controller->workflow().queue().pushFront(m_currentFilePath);
    }
    // Set before the read starts, so that the values are in place when its result comes in.
    m_restoreValues = RenameValues{filing.date, filing.amount, filing.vendor, filing.memo};
    processPdfFile(outcome.restoredPath);
    // "/a/b/x.pdf" has its last slash at 4, so the name starts at 5. Without a slash, lastIndexOf
    // gives -1 and the whole text is used.
    const QString name = outcome.restoredPath.mid(outcome.restoredPath.lastIndexOf(u'/') + 1);
    showNotice(QStringLiteral("元に戻しました: ") + name, 4000);
    if (m_ledgerScreen) {
        m_ledgerScreen->refresh();
    }
}

// ---------------------------------------------------------------- preview

void MainPage::movePreview(const QPointF& delta) {
    // The delta is the movement since the last signal, so the drag adds up in the stored position.
    setState([&] { m_previewPosition += delta; });
}

void MainPage::resizePreviewFromRight(const QPointF& delta) {
    const auto resized = preview::resizedFromBottomRight(
        {m_previewPosition, m_previewSize, m_previewPositionInitialized}, windowSize(), delta);
    if (resized) {
        // No result means the drag changes nothing. The position is not written, as this handle
        // moves the right edge and leaves the left one in place.
        setState([&] { m_previewSize = resized->size; });
    }
}

void MainPage::resizePreviewFromLeft(const QPointF& delta) {
    const auto resized = preview::resizedFromBottomLeft(
        {m_previewPosition, m_previewSize, m_previewPositionInitialized}, windowSize(), delta);
    if (resized) {
        // Dragging the left edge changes where the panel begins as well as its width, so size and
        // position are stored in one step.
        setState([&] {
            m_previewSize = resized->size;
            m_previewPosition = resized->position;
        });
    }
}

void MainPage::zoomPreview() {
    m_previewZoom->zoomUp();
    // The flag is kept beside the zoom controller's own step and is what buildPdfPreviewPanel
    // passes to the panel.
    setState([this] { m_isPreviewZoomed = true; });
}

void MainPage::fitPreview() {
    m_previewZoom->goToFit();
    setState([this] { m_isPreviewZoomed = false; });
}

// ---------------------------------------------------------------- shared

void MainPage::resetState() {
    // Runs when the reset timer fires after a filing; until then the page goes on showing the name
    // that was used. m_duplicateOf can be left alone, because build() ignores it without a
    // document and processPdfFile clears it for the next one.
    setState([this] {
        m_statusMessage = initialStatus;
        clearDocumentValues();
        m_currentFilePath.clear();
        m_documentText.clear();
        m_documentTextFolder.reset();
        m_recognizedWords.clear();
    });
}

void MainPage::showError(const QString& message) {
    if (m_services.notices) {
        m_services.notices->showError(message, 4000);
    }
}

void MainPage::showNotice(const QString& message, int displayMs) {
    // The notice service is optional. Without it the message is dropped and the action that raised
    // it still completes.
    if (m_services.notices) {
        m_services.notices->showMessage(message, displayMs);
    }
}

} // namespace qm
