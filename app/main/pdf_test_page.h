/*
 * Declares a page that holds its state in plain members and mirrors it into child widgets. User
 * actions, read results and filing results enter through private handlers, change the members
 * inside setState() and come out again through build(). The naming and filing steps read the
 * members, not the widgets, so a handler that changes one must keep the other in step. Start-up
 * work is tied to the first show event, not to construction.
 */
#pragma once

#include "core/document_text.h"
#include "core/vendor_history.h"
#include "services/app_services.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class DocumentIntake;
class DropArea;
class PageNavigator;
class PdfViewerController;
class ReceiptPreviewPanel;
class RenameForm;
class SaveFolderRow;
class TopBar;
struct FilingResult;

// The main page: one document at a time, from drop to filing. The members
// below are the page's whole state; every change goes through setState(),
// which then refreshes the views from it.
class PdfTestPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PdfTestPage)

public:
    // Below this width the text area goes under the form.
    static constexpr int wideLayoutWidth = 1000;
    // Time in milliseconds between a successful filing and the clearing of the values.
    static constexpr int resetDelayMs = 2000;

    PdfTestPage(const AppServices& services, PageNavigator& navigator, QWidget* parent = nullptr);
    ~PdfTestPage() override;

    // Read-only views of the state, for the root and for tests.
    const QString& statusMessage() const { return _statusMessage; }
    const QString& currentFilePath() const { return _currentFilePath; }
    const QStringList& dateCandidates() const { return _dateCandidates; }
    const QStringList& amountCandidates() const { return _amountCandidates; }
    const QString& selectedDate() const { return _selectedDate; }
    const QString& selectedAmount() const { return _selectedAmount; }
    const QString& selectedVendor() const { return _selectedVendor; }
    const QString& memo() const { return _memo; }
    const QString& saveDirectory() const { return _saveDirectory; }
    bool isLoading() const { return _isLoading; }
    bool isPreviewShown() const { return _showPreview; }
    bool isPreviewZoomed() const { return _isPreviewZoomed; }
    QPointF previewPosition() const { return _previewPosition; }
    QSizeF previewSize() const { return _previewSize; }
    bool isWideLayout() const { return m_wide; }
    const VendorUsageHistory& vendorHistory() const { return _vendorHistory; }
    QString suggestedFileName() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // State updates and views.
    template <typename Change> void setState(Change&& change) {
        // The change runs before build() and both finish before setState() returns. A change that
        // leaves early, as in applyReadResult(), is therefore still followed by a refresh.
        change();
        build();
    }
    void build();
    void buildTopBar();
    void buildBody();
    void _buildPdfPreviewPanel();
    void applyLayout(bool wide);
    QSizeF windowSize() const;

    // Start-up.
    void initState();
    void _loadVendorHistory();
    void _loadSaveDirectory();
    void _loadAppVersion();

    // Intake.
    void onDropped(const QStringList& paths);
    void _extractTextFromPdf();
    void _processPdfFile(const QString& path);
    // Receives DocumentIntake's signal on the UI thread; path tells whether the page still holds
    // that document.
    void applyReadResult(const QString& path, const DocumentReadResult& result);
    void clearDocumentValues();

    // Form.
    void onDateEdited(const QString& text);
    void onAmountEdited(const QString& text);
    void onDateFieldClicked();
    void chooseDate(const QString& date);
    void chooseAmount(const QString& amount);
    void pickVendor();

    // Save folder.
    void _selectSaveDirectory(bool isFirstTime = false);
    void _openSaveDirectory(const QString& subPath = {});

    // Confirm.
    void _confirmRename();
    void onFiled(const FilingResult& result);
    void _addToHistory(const QString& vendor);

    // Preview.
    void movePreview(const QPointF& delta);
    void resizePreviewFromRight(const QPointF& delta);
    void resizePreviewFromLeft(const QPointF& delta);
    void zoomPreview();
    void fitPreview();

    void _resetState();
    void _showError(const QString& message);
    void showNotice(const QString& message, int displayMs);

    AppServices m_services;
    // Held by reference, so the navigator must outlive the page.
    PageNavigator& m_navigator;

    // The page state.
    QString _statusMessage;
    QStringList _dateCandidates;
    QStringList _amountCandidates;
    QString _selectedDate;
    QString _selectedAmount;
    QString _selectedVendor;
    QString _memo;
    QString _appVersion;
    // The line edits are owned through Qt's parent links. Their text is a second copy of the
    // selected values and the memo.
    QLineEdit* _vendorController = nullptr;
    QLineEdit* _dateController = nullptr;
    QLineEdit* _amountController = nullptr;
    QLineEdit* _memoController = nullptr;
    VendorUsageHistory _vendorHistory;
    bool _isLoading = false;
    QString _saveDirectory;
    // Belongs to _saveDirectory and is replaced or cleared together with it.
    QString _saveDirectoryBookmark;
    // Copied from the services in the constructor and not owned by the page.
    FolderBookmarks* _secureBookmarks = nullptr;
    // Empty when no document is held; this alone decides whether form and preview can appear.
    QString _currentFilePath;
    bool _showPreview = false;
    // The starting place, handed to preview::placedOnce() when the preview is first shown;
    // afterwards it is the stored position that drags change.
    QPointF _previewPosition{24, 100};
    bool _previewPositionInitialized = false;
    QSizeF _previewSize{300, 400};
    PdfViewerController* _pdfViewerController = nullptr;
    bool _isPreviewZoomed = false;

    // Views and helpers.
    DocumentIntake* m_intake = nullptr;
    TopBar* m_topBar = nullptr;
    DropArea* m_body = nullptr;
    QScrollArea* m_columnScroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    SaveFolderRow* m_saveFolderRow = nullptr;
    QPushButton* m_pickButton = nullptr;
    QFrame* m_suggestionBox = nullptr;
    QLabel* m_suggestionText = nullptr;
    RenameForm* m_form = nullptr;
    QFrame* m_divider = nullptr;
    QPlainTextEdit* m_textArea = nullptr;
    ReceiptPreviewPanel* m_preview = nullptr;
    // Where the panel was last drawn, which can differ from _previewPosition.
    QPointF m_previewShownAt;
    // The status text last written to the text area, kept so that an unchanged text is not set
    // again.
    QString m_shownStatus;
    // Meaningful only once applyLayout() has placed the text area.
    bool m_wide = false;
    bool m_initialised = false;
};

} // namespace qm
