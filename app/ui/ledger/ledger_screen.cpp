/*
 * Shows the receipts filed under a save folder in a sortable table, with search fields, totals per
 * vendor and a CSV export. A refresh lists the folder and checks it against the journal on worker
 * threads; the listing goes into the model, and the table reads it through a filter proxy. Totals
 * and export take their rows from that proxy, so both follow the search fields. A generation
 * number ties background results to the refresh that asked for them, and late ones are dropped.
 * Outside effects go through AppServices, whose pointers may be null.
 */
#include "ui/ledger/ledger_screen.h"

#include "core/base/errors.h"
#include "core/filing/filing_journal.h"
#include "core/filing/save_folder.h"
#include "core/ledger/journal_verification.h"
#include "core/ledger/ledger_export.h"
#include "core/ledger/ledger_filter_proxy.h"
#include "core/ledger/ledger_table_model.h"
#include "core/ledger/ledger_totals.h"
#include "services/file_dialogs.h"
#include "services/notices.h"
#include "services/page_navigator.h"
#include "services/program_runner.h"
#include "services/url_launcher.h"
#include "ui/style/app_icons.h"
#include "ui/style/page_styles.h"

#include <QDate>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace qm {
namespace {

// A width of 0 leaves the field free to grow, as the vendor field does with its stretch factor;
// the date and amount fields stay at 110 and 100 pixels.
QLineEdit* filterField(const QString& objectName, const QString& placeholder, int width,
                       QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    if (width > 0) {
        field->setFixedWidth(width);
    }
    return field;
}

// A field whose text cannot be used is marked and left out of the search.
void markValidity(QLineEdit* field, bool valid) {
    // The empty style sheet takes away a border set earlier, so a corrected field returns to its
    // normal look.
    field->setStyleSheet(valid ? QString()
                               : QStringLiteral("QLineEdit { border: 2px solid %1;"
                                                " border-radius: 4px; padding: 1px 3px; }")
                                     .arg(theme::css(theme::error())));
}

// Empty text and unusable text both give an empty key, but only unusable text marks the field.
QString dateKey(QLineEdit* field) {
    const QString text = field->text().trimmed();
    const bool valid = text.isEmpty() || isFilterDate(text);
    markValidity(field, valid);
    return valid ? text : QString();
}

// Empty text is tested separately so that a cleared bound is not marked as an error. Other text is
// valid only if it parses; if not, the field is marked and nullopt leaves that bound open.
std::optional<qint64> amountKey(QLineEdit* field) {
    const QString text = field->text().trimmed();
    const auto amount = parseFilterAmount(text);
    markValidity(field, text.isEmpty() || amount.has_value());
    return amount;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #555;"));
    return label;
}

} // namespace

// The navigator owns the screen once it is pushed. The returned pointer is only good until the
// page is popped, because the navigator then deletes it.
LedgerScreen* LedgerScreen::open(PageNavigator& navigator, const AppServices& services,
                                 const QString& saveRoot) {
    auto* screen = new LedgerScreen(navigator, services, saveRoot);
    navigator.push(screen);
    return screen;
}

// Builds the page from top to bottom and loads it last. The model and proxy must exist before the
// table, and the labels, buttons and panels before refresh, which writes to them without null
// checks. The navigator is held by reference and must outlive the screen.
LedgerScreen::LedgerScreen(PageNavigator& navigator, const AppServices& services, QString saveRoot,
                           QWidget* parent)
    : QWidget(parent), m_navigator(navigator), m_services(services),
      m_saveRoot(std::move(saveRoot)) {
    setObjectName(QStringLiteral("ledgerScreen"));
    setAutoFillBackground(true);
    m_model = new LedgerTableModel(this);
    m_proxy = new LedgerFilterProxy(m_model, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    bodyLayout->setSpacing(8);
    bodyLayout->addWidget(buildFilterRow());

    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("ledgerStatus"));
    bodyLayout->addWidget(m_status);
    m_verification = new QLabel(body);
    m_verification->setObjectName(QStringLiteral("journalVerification"));
    m_verification->setWordWrap(true);
    bodyLayout->addWidget(m_verification);

    auto* split = new QSplitter(Qt::Horizontal, body);
    m_table = new QTableView(split);
    m_table->setObjectName(QStringLiteral("ledgerTable"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's current column, so the date order has to
    // be set after it.
    m_table->sortByColumn(LedgerTableModel::DateColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(26);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(LedgerTableModel::DateColumn, 100);
    m_table->setColumnWidth(LedgerTableModel::AmountColumn, 100);
    m_table->setColumnWidth(LedgerTableModel::VendorColumn, 170);
    m_table->setColumnWidth(LedgerTableModel::MemoColumn, 150);
    // The table's model is the proxy, so this index is a proxy index and changes meaning with
    // sorting and filtering; entryAt turns it into the entry.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const LedgerEntry* entry = m_proxy->entryAt(index)) {
            openDocument(entry->relativePath);
        }
    });
    // setModel gives the view a new selection model, so this connection must come after it. The
    // two buttons are created further down by buildActionRow, which is early enough because the
    // table has no rows to select until the listing arrives.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const bool selected = selectedEntry() != nullptr;
        m_openButton->setEnabled(selected);
        m_folderButton->setEnabled(selected);
    });
    split->addWidget(m_table);
    split->addWidget(buildTotalsPanel());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    bodyLayout->addWidget(split, 1);

    bodyLayout->addWidget(buildActionRow());
    bodyLayout->addWidget(buildNonConformingPanel());
    layout->addWidget(body, 1);

    // These signals can mean that other rows are shown, so the totals are worked out again from
    // the proxy. updateTotals needs the total line and the vendor table, both built above.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &LedgerScreen::updateTotals);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &LedgerScreen::updateTotals);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &LedgerScreen::updateTotals);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &LedgerScreen::updateTotals);
    refresh();
}

QWidget* LedgerScreen::buildTopBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ledgerTopBar"));
    // The sheet is made for the object name, so the name has to be set before this line.
    bar->setStyleSheet(style::topBarSheet(bar->objectName()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 16, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(appIcon(AppIcon::Back));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(QStringLiteral("戻る (Esc)"));
    back->setAutoRaise(true);
    // The navigator deletes the page later, not within this call, so the click can finish on a
    // button that still exists.
    connect(back, &QToolButton::clicked, this, [this] { m_navigator.pop(this); });
    // Esc, or the platform's Back (Alt+←), as the button: the keyboard way
    // back to the page.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back)}) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys act only while the focus is on this screen or inside it, so Esc pressed
        // elsewhere does not close the page.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, back, &QToolButton::click);
    }
    row->addWidget(back);
    auto* title = new QLabel(QStringLiteral("保存済みの領収書"), bar);
    QFont font = title->font();
    font.setPixelSize(20);
    title->setFont(font);
    row->addWidget(title, 1);
    auto* reload = new QPushButton(QStringLiteral("再読み込み"), bar);
    reload->setObjectName(QStringLiteral("reloadButton"));
    connect(reload, &QPushButton::clicked, this, &LedgerScreen::refresh);
    row->addWidget(reload);
    return bar;
}

QWidget* LedgerScreen::buildFilterRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_fromDate = filterField(QStringLiteral("fromDate"), QStringLiteral("YYYYMMDD"), 110, row);
    m_toDate = filterField(QStringLiteral("toDate"), QStringLiteral("YYYYMMDD"), 110, row);
    m_minAmount = filterField(QStringLiteral("minAmount"), QStringLiteral("下限"), 100, row);
    m_maxAmount = filterField(QStringLiteral("maxAmount"), QStringLiteral("上限"), 100, row);
    m_vendorText =
        filterField(QStringLiteral("vendorText"), QStringLiteral("取引先で検索"), 0, row);
    layout->addWidget(caption(QStringLiteral("日付"), row));
    layout->addWidget(m_fromDate);
    layout->addWidget(caption(QStringLiteral("〜"), row));
    layout->addWidget(m_toDate);
    layout->addSpacing(12);
    layout->addWidget(caption(QStringLiteral("金額"), row));
    layout->addWidget(m_minAmount);
    layout->addWidget(caption(QStringLiteral("〜"), row));
    layout->addWidget(m_maxAmount);
    layout->addSpacing(12);
    layout->addWidget(caption(QStringLiteral("取引先"), row));
    layout->addWidget(m_vendorText, 1);
    auto* clear = new QPushButton(QStringLiteral("条件をクリア"), row);
    clear->setObjectName(QStringLiteral("clearFilters"));
    // Clearing a field that holds text emits textChanged, which runs applyFilter, so no call is
    // needed here. With three filled fields the filter is applied three times, the last time with
    // all of them empty.
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QLineEdit* field : {m_fromDate, m_toDate, m_minAmount, m_maxAmount, m_vendorText}) {
            field->clear();
        }
    });
    layout->addWidget(clear);
    // The search follows each change of text, whether typed, pasted or cleared; there is no
    // separate search button.
    for (QLineEdit* field : {m_fromDate, m_toDate, m_minAmount, m_maxAmount, m_vendorText}) {
        connect(field, &QLineEdit::textChanged, this, &LedgerScreen::applyFilter);
    }
    return row;
}

QWidget* LedgerScreen::buildActionRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_totalLine = new QLabel(row);
    m_totalLine->setObjectName(QStringLiteral("totalLine"));
    QFont bold = m_totalLine->font();
    bold.setBold(true);
    m_totalLine->setFont(bold);
    layout->addWidget(m_totalLine, 1);
    m_openButton = new QPushButton(QStringLiteral("開く"), row);
    m_openButton->setObjectName(QStringLiteral("openDocument"));
    m_folderButton = new QPushButton(QStringLiteral("フォルダを表示"), row);
    m_folderButton->setObjectName(QStringLiteral("showInFolder"));
    m_exportButton =
        new QPushButton(appIcon(AppIcon::Download), QStringLiteral("CSVに書き出す"), row);
    m_exportButton->setObjectName(QStringLiteral("exportCsv"));
    // Nothing is selected at first; the selectionChanged handler in the constructor enables both
    // buttons.
    m_openButton->setEnabled(false);
    m_folderButton->setEnabled(false);
    // The selection is read at the moment of the click, so the button does nothing if no entry is
    // selected by then.
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (const LedgerEntry* entry = selectedEntry()) {
            openDocument(entry->relativePath);
        }
    });
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        if (const LedgerEntry* entry = selectedEntry()) {
            showInFolder(entry->relativePath);
        }
    });
    connect(m_exportButton, &QPushButton::clicked, this, &LedgerScreen::exportCsv);
    layout->addWidget(m_openButton);
    layout->addWidget(m_folderButton);
    layout->addWidget(m_exportButton);
    return row;
}

QWidget* LedgerScreen::buildTotalsPanel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(caption(QStringLiteral("取引先ごとの合計(表示中)"), panel));
    // The columns are vendor, count and sum; updateTotals fills them by these numbers, so a new
    // order has to be made in both places.
    m_vendorTotals = new QTableWidget(0, 3, panel);
    m_vendorTotals->setObjectName(QStringLiteral("vendorTotals"));
    m_vendorTotals->setHorizontalHeaderLabels(
        {QStringLiteral("取引先"), QStringLiteral("件数"), QStringLiteral("合計")});
    m_vendorTotals->verticalHeader()->setVisible(false);
    m_vendorTotals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vendorTotals->setSelectionMode(QAbstractItemView::NoSelection);
    m_vendorTotals->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_vendorTotals->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_vendorTotals->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(m_vendorTotals, 1);
    return panel;
}

QWidget* LedgerScreen::buildNonConformingPanel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    m_nonConformingHeading = new QLabel(panel);
    m_nonConformingHeading->setObjectName(QStringLiteral("nonConformingHeading"));
    m_nonConforming = new QListWidget(panel);
    m_nonConforming->setObjectName(QStringLiteral("nonConforming"));
    m_nonConforming->setMaximumHeight(90);
    // The item's text is itself the path relative to the save folder. Showing anything else in the
    // list would break opening by double click.
    connect(m_nonConforming, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openDocument(item->text()); });
    layout->addWidget(m_nonConformingHeading);
    layout->addWidget(m_nonConforming);
    panel->setVisible(false);
    return panel;
}

void LedgerScreen::refresh() {
    // Raising the number makes the results of any refresh still running out of date, including
    // when the save folder is empty and no new work starts.
    const quint64 generation = ++m_generation;
    m_listing = true;
    if (m_saveRoot.isEmpty()) {
        // Clears the rows of an earlier listing. The status text must be set afterwards, because
        // applyListing writes one of its own.
        applyListing({});
        m_status->setText(QStringLiteral("保存先が設定されていません"));
        return;
    }
    m_status->setText(QStringLiteral("読み込み中..."));
    auto* watcher = new QFutureWatcher<Ledger>(this);
    // The watcher lives on the UI thread, so this handler may touch widgets. It frees the watcher
    // even when the result is out of date; m_listing then stays true until the newest listing
    // arrives.
    connect(watcher, &QFutureWatcher<Ledger>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A later refresh has started meanwhile: its listing is the one to show.
        if (generation == m_generation) {
            applyListing(watcher->result());
        }
    });
    // The future is set after connecting, so even a listing that ends at once is noticed. The
    // worker gets its own copy of the folder path.
    watcher->setFuture(QtConcurrent::run(listLedger, m_saveRoot));
    // The check runs beside the listing under the same generation; neither waits for the other, so
    // they may finish in either order.
    verifyWithJournal(generation);
}

namespace {

struct VerificationLine {
    QString text;
    QString details; // the documents concerned, for the tooltip
};

// Runs on a worker thread, so it takes plain strings and returns texts without touching a widget.
// An unreadable journal and an empty one give different lines: the first is a warning, the second
// only says that recording starts with the next documents saved.
VerificationLine verificationLine(const QString& saveRoot, const QString& journalPath) {
    JournalContents contents;
    try {
        contents = readJournal(journalPath);
    } catch (const std::exception& failure) {
        return {QStringLiteral("⚠️ 記録(ジャーナル)を読み取れません: ") +
                    describeFailure(failure),
                {}};
    }
    if (contents.records.isEmpty())
        return {
            QStringLiteral("記録(ジャーナル)はまだありません。これから保存する書類が記録されます"),
            {}};
    const JournalVerification verification = verifyAgainstJournal(saveRoot, contents);
    QStringList details;
    // The tooltip lists at most 20 paths. With 23 findings it shows the first 20 and then "ほか 3件";
    // with exactly 20 there is no extra line.
    for (const JournalFinding& finding : verification.findings.mid(0, 20))
        details.append(finding.path);
    if (verification.findings.size() > 20)
        details.append(QStringLiteral("ほか %1件").arg(verification.findings.size() - 20));
    return {verificationSummary(verification), details.join(u'\n')};
}

} // namespace

void LedgerScreen::verifyWithJournal(quint64 generation) {
    // The old result goes first, so it never stands beside a newer listing. Without a settings
    // store there is no journal path, and the line stays empty.
    m_verification->clear();
    m_verification->setToolTip({});
    if (!m_services.settings || m_saveRoot.isEmpty())
        return;
    m_verification->setText(QStringLiteral("記録と照合中..."));
    auto* watcher = new QFutureWatcher<VerificationLine>(this);
    connect(watcher, &QFutureWatcher<VerificationLine>::finished, this,
            [this, watcher, generation] {
                watcher->deleteLater();
                if (generation != m_generation)
                    return;
                const VerificationLine line = watcher->result();
                m_verification->setText(line.text);
                m_verification->setToolTip(line.details);
            });
    // journalPathFor is called here on the UI thread; the worker receives only its result, not the
    // settings store.
    watcher->setFuture(
        QtConcurrent::run(verificationLine, m_saveRoot, journalPathFor(*m_services.settings)));
}

// Gives the label's present text, which is the interim message while a check is still running.
QString LedgerScreen::verificationText() const {
    return m_verification->text();
}

// Replaces everything shown with one listing, including the panel of badly named files. Runs on
// the UI thread, either from refresh directly or from its watcher.
void LedgerScreen::applyListing(const Ledger& ledger) {
    m_ledger = ledger;
    m_listing = false;
    m_model->setEntries(ledger.entries);
    // Both lists must be empty for the "none" message: a folder with only badly named PDFs still
    // shows its path, and the panel below lists them.
    m_status->setText(ledger.entries.isEmpty() && ledger.nonConforming.isEmpty()
                          ? QStringLiteral("保存済みの領収書はありません")
                          : QStringLiteral("保存先: ") + m_saveRoot);
    // A folder that cannot be listed hides its receipts: the list and its
    // totals are incomplete, and the user must know.
    if (!ledger.unreadable.isEmpty())
        m_status->setText(m_status->text() +
                          QStringLiteral("\n⚠️ "
                                         "読み取れないフォルダがあるため、一覧と合計は不完全"
                                         "です: ") +
                          ledger.unreadable.join(QStringLiteral("、")));
    m_nonConforming->clear();
    m_nonConforming->addItems(ledger.nonConforming);
    m_nonConformingHeading->setText(
        QStringLiteral("命名規則に合わないPDF(%1件)").arg(ledger.nonConforming.size()));
    // The parent is the panel from buildNonConformingPanel, so the heading and the list appear and
    // vanish together. Placing the list in another container would hide only that one.
    m_nonConforming->parentWidget()->setVisible(!ledger.nonConforming.isEmpty());
    updateTotals();
    // Emitted last, so a receiver finds the table, the totals and the panel already up to date.
    emit listed();
}

// Rebuilds the whole filter from the five fields, so nothing from earlier text remains. A field
// that cannot be used is marked by dateKey or amountKey and leaves its own bound open while the
// other fields still count.
void LedgerScreen::applyFilter() {
    LedgerFilter filter;
    filter.fromDate = dateKey(m_fromDate);
    filter.toDate = dateKey(m_toDate);
    filter.minAmount = amountKey(m_minAmount);
    filter.maxAmount = amountKey(m_maxAmount);
    filter.vendorText = m_vendorText->text();
    m_proxy->setLedgerFilter(filter);
    // Called directly as well, so the totals are right whichever signals the proxy sends for a new
    // filter.
    updateTotals();
}

// The count and sum cover the shown rows, while the second number is the model's full row count:
// with 12 of 40 receipts passing the filter, the line begins "表示中 12件 / 全40件".
void LedgerScreen::updateTotals() {
    const LedgerTotals totals = ledgerTotals(m_proxy->shownEntries());
    m_totalLine->setText(QStringLiteral("表示中 %1件 / 全%2件  合計 %3円")
                             .arg(totals.count)
                             .arg(m_model->rowCount())
                             .arg(formatAmount(totals.sum)));
    // The row count is set first because setItem needs existing rows; a smaller count also deletes
    // surplus rows. The table owns its items, and setItem deletes the one it replaces.
    m_vendorTotals->setRowCount(int(totals.perVendor.size()));
    for (int row = 0; row < totals.perVendor.size(); ++row) {
        const VendorTotal& vendor = totals.perVendor[row];
        auto* count = new QTableWidgetItem(QString::number(vendor.count));
        auto* sum = new QTableWidgetItem(formatAmount(vendor.sum));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_vendorTotals->setItem(row, 0, new QTableWidgetItem(vendor.vendor));
        m_vendorTotals->setItem(row, 1, count);
        m_vendorTotals->setItem(row, 2, sum);
    }
}

// The same list that updateTotals sums and exportCsv writes.
QList<const LedgerEntry*> LedgerScreen::shownEntries() const {
    return m_proxy->shownEntries();
}

// The table selects whole rows and one at a time, so the first row is the only one. Null means
// that nothing is selected.
const LedgerEntry* LedgerScreen::selectedEntry() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_proxy->entryAt(rows.first());
}

// Takes a path relative to the save folder. A missing launcher is reported like a failed opening.
// fromLocalFile keeps characters such as # in a file name from being read as URL syntax.
void LedgerScreen::openDocument(const QString& relativePath) {
    const QString path = m_saveRoot + u'/' + relativePath;
    if (!m_services.urlLauncher || !m_services.urlLauncher->openUrl(QUrl::fromLocalFile(path))) {
        notify(QStringLiteral("ファイルを開けませんでした: ") + relativePath, true);
    }
}

void LedgerScreen::showInFolder(const QString& relativePath) {
    if (!m_services.programRunner) {
        return;
    }
    // Cuts off the file name: "2024/05/a.pdf" gives "2024/05".
    const QString folder = relativePath.left(relativePath.lastIndexOf(u'/'));
    const FolderOpenCommand command = folderOpenCommand(m_saveRoot, folder);
    // The program may end after the page was popped and deleted; the QPointer is then null and the
    // outcome is ignored. The command is copied into the callback because folderOpenFailed needs
    // it to judge the exit code.
    QPointer<LedgerScreen> screen(this);
    m_services.programRunner->run(
        command.program, command.arguments,
        [screen, command](const ProgramRunner::Outcome& outcome) {
            if (!screen) {
                return;
            }
            // Tested first because an outcome that never started carries the default exit code -1,
            // which says nothing about the program.
            if (!outcome.started) {
                screen->notify(QStringLiteral("フォルダを開けませんでした: ") + outcome.error,
                               true);
            } else if (folderOpenFailed(command, outcome.exitCode)) {
                // Explorer often ends with 1 after showing the folder.
                screen->notify(QStringLiteral("フォルダを開けませんでした"), true);
            }
        });
}

// Writes only the receipts that pass the current filter. A cancelled dialog ends quietly, while an
// empty list or a failed write is reported.
void LedgerScreen::exportCsv() {
    const QList<const LedgerEntry*> shown = m_proxy->shownEntries();
    if (shown.isEmpty()) {
        notify(QStringLiteral("書き出す領収書がありません"), true);
        return;
    }
    if (!m_services.fileDialogs) {
        return;
    }
    const QString suggested = QStringLiteral("領収書一覧_") +
                              QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                              QStringLiteral(".csv");
    auto path = m_services.fileDialogs->saveFile(this, QStringLiteral("CSVに書き出す"), suggested,
                                                 {QStringLiteral("csv")});
    if (!path || path->isEmpty()) {
        return;
    }
    // The chosen name may lack the extension: "list" becomes "list.csv", while "LIST.CSV" stays as
    // it is.
    if (!path->endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        path->append(QStringLiteral(".csv"));
    }
    const QByteArray csv = ledgerCsv(shown);
    QSaveFile file(*path);
    // QSaveFile writes to a temporary file, and only commit puts it in place, so a failed export
    // leaves an existing file as it was. A short write counts as a failure and is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        notify(QStringLiteral("CSVを書き出せませんでした: ") + file.errorString(), true);
        return;
    }
    notify(QStringLiteral("%1件をCSVに書き出しました").arg(shown.size()), false);
}

// Errors stay for 4 seconds and successes for 3. Without a Notices object the message is dropped,
// so callers need no check of their own.
void LedgerScreen::notify(const QString& message, bool error) {
    if (!m_services.notices) {
        return;
    }
    if (error) {
        m_services.notices->showError(message, 4000);
    } else {
        m_services.notices->showMessage(message, 3000);
    }
}

} // namespace qm
