#pragma once

#include "core/document/document_text.h"
#include "services/app_services.h"
#include "ui/main_page/evidence_outlines.h"
#include "ui/main_page/keyboard_shortcuts.h"
#include "ui/main_page/main_page_controller.h"
#include "ui/main_page/printed_value_pick.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "ui/ledger/ledger_screen.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTemporaryDir;
class QTimer;
class QVBoxLayout;

namespace qm {

class DocumentIntake;
class DuplicateWarning;
class LedgerScreen;
class PageWarnings;
class QueuePanel;
class DropArea;
class PageNavigator;
class PreviewZoomController;
class WatchedFolders;
class ReceiptPreviewPanel;
class RenameForm;
class SaveFolderRow;
class TopBar;

// The main page: one document at a time, from drop to filing. The members
// below are the document's state; every change goes through setState(),
// which then refreshes the views from it. The save folder, the usage
// history, filing and undo live in the controller, whose signals refresh the
// views as well.
class MainPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainPage)

public:
    // Below this width the text area goes under the form.
    static constexpr int wideLayoutWidth = 1000;
    static constexpr int resetDelayMs = 2000;

    MainPage(const AppServices& services, PageNavigator& navigator, QWidget* parent = nullptr);
    ~MainPage() override;

    // Read-only views of the state, for the root and for tests.
    const QString& statusMessage() const { return m_statusMessage; }
    const QString& currentFilePath() const { return m_currentFilePath; }
    // The bar with the confirm button, which notices must leave visible.
    QWidget* confirmBar() const;
    // Documents from outside the window (the command line, "Open with", a
    // second start of the app): taken exactly as the same files dropped.
    void openDocuments(const QStringList& paths);
    const QStringList& dateCandidates() const { return m_dateCandidates; }
    const QStringList& amountCandidates() const { return m_amountCandidates; }
    const QString& selectedDate() const { return m_selectedDate; }
    const QString& selectedAmount() const { return m_selectedAmount; }
    const QString& selectedVendor() const { return m_selectedVendor; }
    const QString& memo() const { return m_memo; }
    const QString& saveDirectory() const { return m_controller->saveDirectory(); }
    bool isLoading() const { return m_isLoading; }
    bool isPreviewShown() const { return m_showPreview; }
    bool isPreviewZoomed() const { return m_isPreviewZoomed; }
    QPointF previewPosition() const { return m_previewPosition; }
    QSizeF previewSize() const { return m_previewSize; }
    bool isWideLayout() const { return m_wide; }
    const VendorUsageHistory& vendorHistory() const { return m_controller->vendorHistory(); }
    QString suggestedFileName() const;
    // The stored file with the same content as the loaded document (relative
    // to the save folder), or empty.
    const QString& duplicateOf() const { return m_duplicateOf; }
    bool isDuplicateAcknowledged() const { return m_duplicateAcknowledged; }
    const ReceiptWorkflow& workflow() const { return m_controller->workflow(); }
    const MainPageController& controller() const { return *m_controller; }
    // The warnings that stay on the page until closed, top to bottom.
    QStringList warnings() const;
    LedgerScreen* ledgerScreen() const { return m_ledgerScreen; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // State updates and views.
    template <typename Change> void setState(Change&& change) {
        change();
        build();
    }
    void build();
    void buildTopBar();
    void buildBody();
    void buildPdfPreviewPanel();
    void applyLayout(bool wide);
    QSizeF windowSize() const;

    void connectController();
    // The keys of a month's work (keyboard_shortcuts.h) on this page.
    void installShortcuts();
    void onShortcut(ShortcutAction action);
    // The next (or previous) candidate of a list into its field, as a click
    // on its chip would; from the first when the field holds none of them.
    void stepCandidate(const QStringList& candidates, const QString& current, int step,
                       void (MainPage::*choose)(const QString&));
    void showShortcutList();
    void initState();

    // Watched folders.
    void startWatching();
    void takeWatchedDocuments(const QStringList& paths);
    void offerExistingDocuments(const QStringList& paths);
    void rememberOffered();

    // Intake.
    void onDropped(const QStringList& paths);
    void takeDocuments(const QStringList& paths);
    void extractTextFromPdf();
    // `keepNotice`: a document loaded by the queue or an undo leaves the
    // success notice (and its undo action) on screen.
    void processPdfFile(const QString& path, bool keepNotice = false);
    void onDuplicateChecked(const QString& path, const QString& storedFile);
    void skipDocument();
    void loadNextOrReset();
    void removeQueued(int index);
    void openLedger();
    void applyReadResult(const QString& path, const DocumentReadResult& result);
    void showRecognitionProgress(const QString& path, int page, int pages);
    void clearDocumentValues();

    // Form.
    void onDateEdited(const QString& text);
    void onAmountEdited(const QString& text);
    void onDateFieldClicked();
    void chooseDate(const QString& date);
    void chooseAmount(const QString& amount);
    void pointAt(EvidenceKind kind, const QString& value);
    // A value clicked or dragged over in the preview: a menu under the
    // pointer puts it into the field chosen, as if typed there.
    void offerPrintedValue(const PrintedPick& pick, QPoint screenPosition);
    void pickVendor();

    // Save folder.
    void selectSaveDirectory(bool isFirstTime = false);

    // Confirm.
    void confirmRename();
    void onFiled(const FilingResult& result, quint64 filingId);
    void onUndone(const ReceiptWorkflow::Filing& filing, const UndoOutcome& outcome);

    // Preview.
    void movePreview(const QPointF& delta);
    void resizePreviewFromRight(const QPointF& delta);
    void resizePreviewFromLeft(const QPointF& delta);
    void zoomPreview();
    void fitPreview();

    void resetState();
    void showError(const QString& message);
    void showNotice(const QString& message, int displayMs);

    AppServices m_services;
    PageNavigator& m_navigator;
    MainPageController* m_controller = nullptr;

    // The page state.
    QString m_statusMessage;
    QStringList m_dateCandidates;
    QStringList m_amountCandidates;
    QString m_selectedDate;
    QString m_selectedAmount;
    QString m_selectedVendor;
    QString m_memo;
    QLineEdit* m_vendorController = nullptr;
    QLineEdit* m_dateController = nullptr;
    QLineEdit* m_amountController = nullptr;
    QLineEdit* m_memoController = nullptr;
    bool m_isLoading = false;
    QString m_currentFilePath;
    // The last document the reader read (with or without text): the preview
    // shows only this one.
    QString m_readPath;
    // What reading first proposed, kept for the journal beside what is filed.
    ProposedValues m_proposed;
    // What a filing of the loaded document learns from (its registration
    // number, the vendor's habit): its text, or of a long document only what
    // the reader found in it (learningTextOf).
    QString m_documentText;
    // The folder with a long document's whole text, kept while the document is
    // on the page.
    std::shared_ptr<QTemporaryDir> m_documentTextFolder;
    // A photo's recognised words: the filed PDF's searchable text.
    RecognizedWords m_recognizedWords;
    // What reading proposed and where it is printed, for the preview's
    // outlines; and the candidate chip pointed at, if any.
    // The filing the success notice offers to undo, for Ctrl+Z; 0: none.
    quint64 m_lastFilingId = 0;
    ReadEvidence m_evidence;
    PrintedWords m_printedWords;
    std::optional<PointedCandidate> m_pointed;
    bool m_showPreview = false;
    QPointF m_previewPosition{24, 100};
    bool m_previewPositionInitialized = false;
    QSizeF m_previewSize{300, 400};
    PreviewZoomController* m_previewZoom = nullptr;
    WatchedFolders* m_watch = nullptr;
    bool m_isPreviewZoomed = false;

    // Batches of receipts: the duplicate check and undo of the document.
    QString m_duplicateOf;
    bool m_duplicateAcknowledged = false;
    bool m_confirmPending = false;               // confirmed while the duplicate check ran
    std::optional<RenameValues> m_restoreValues; // typed back after an undo reloads
    QTimer* m_resetTimer = nullptr;
    QPointer<LedgerScreen> m_ledgerScreen;

    // Views and helpers.
    DocumentIntake* m_intake = nullptr;
    TopBar* m_topBar = nullptr;
    DropArea* m_body = nullptr;
    QScrollArea* m_columnScroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    PageWarnings* m_warnings = nullptr;
    SaveFolderRow* m_saveFolderRow = nullptr;
    QPushButton* m_pickButton = nullptr;
    QFrame* m_suggestionBox = nullptr;
    QLabel* m_suggestionText = nullptr;
    QLabel* m_suggestionNote = nullptr;
    QLabel* m_suggestionPlaceholder = nullptr;
    RenameForm* m_form = nullptr;
    QueuePanel* m_queuePanel = nullptr;
    DuplicateWarning* m_duplicateWarning = nullptr;
    QFrame* m_divider = nullptr;
    QPlainTextEdit* m_textArea = nullptr;
    ReceiptPreviewPanel* m_preview = nullptr;
    QPointF m_previewShownAt;
    QString m_shownStatus;
    bool m_wide = false;
    bool m_initialised = false;
};

} // namespace qm
