#pragma once

#include "core/document/document_text.h"
#include "core/document/page_preview.h"

#include <QString>
#include <functional>

namespace qm {

// Bounds of one document's reading in the reader process.
struct ReaderLimits {
    // Wall-clock time for the text layer, and again for each page that is
    // recognised from its image (the reader reports each such page).
    int secondsPerStage = 60;
    // Wall-clock time for the whole document, however many stages it has; 0:
    // no limit. The reader is told it and stops recognising when it is up,
    // handing back the pages read so far; it is killed when it has not ended
    // readerWindUpSeconds later. Three minutes: an ordinary scanned page is
    // recognised in a second or two, so the most pages that are recognised
    // (maxRecognizedPages, 20) fit several times over even on a slow, busy
    // machine, while a noisy page, which can keep Tesseract busy for many
    // minutes, no longer holds the document for up to 20 stages of 60 s. Few
    // wait longer than that for one receipt rather than type in what is
    // missing.
    int secondsPerDocument = 180;
    // Address space of the reader process (RLIMIT_AS); 0: no limit. 1.5 GiB
    // reads every document up to the largest file accepted (512 MB), its
    // scanned pages included, and stops a flate bomb well before it takes the
    // machine's memory. Not set in sanitizer builds, whose shadow memory needs
    // terabytes of it.
    qint64 addressSpaceBytes = qint64(1536) * 1024 * 1024;
    // CPU seconds of the whole reader process (RLIMIT_CPU), a backstop for a
    // parent that is gone.
    int cpuSeconds = 30 * 60;
    // The most of the text, in UTF-16 units, that the result carries when the
    // reader was given a folder for the whole text (see readDocumentInReader);
    // 0: the reader's own, maxResultTextUnits.
    qsizetype resultTextUnits = maxResultTextUnits;
};

// How the app reads documents: which reader program, within which bounds.
struct ReaderSetup {
    QString program; // empty: defaultReaderProgram()
    ReaderLimits limits;
};

// The time the reader has after secondsPerDocument to give up the page it is
// recognising and write its result before it is killed: Tesseract stops at
// its next word, but drawing or preparing a page image cannot be interrupted.
inline constexpr int readerWindUpSeconds = 10;

// Where the app finds the reader: QM_READER_PATH when set, otherwise
// "quillmarsh-reader" beside the running executable, or (for the command line
// installed in bin/) in ../lib/quillmarsh/.
QString defaultReaderProgram();

// "エラー: 読み込みに <seconds> 秒以上かかったため中止しました(...)": a stage of
// reading ran out of time (the app's reader process and the command line).
QString readingTimedOutMessage(int seconds);

// "エラー: この書類の読み込みに合計 <seconds> 秒以上かかったため中止しました(...)":
// the whole document ran out of time (ReaderLimits::secondsPerDocument)
// although each stage kept within its own.
QString documentTimedOutMessage(int seconds);

// "エラー: 読み込み中にPDFエンジンが止まりました(...)": the process that read the
// document ended without a result (memory limit, or a damaged PDF).
QString readingStoppedMessage();

// Reads `path` in a separate reader process (see reader_protocol.h), so that
// a document that makes the PDF engine spin, recurse or allocate without end
// costs that process and not the app: it is killed when a stage takes longer
// than its limit or the whole document longer than its own (at that time the
// reader has ended recognition by itself: the pages read until then, with a
// notice line, are an Ok result), it cannot use more memory than allowed, and
// it is killed at once when `isCancelled` returns true (polled every 50 ms;
// the result is then Cancelled). `progress` gets the reader's "page i of n"
// reports. Blocking: call it off the UI thread; the callbacks run on the
// calling thread. Never throws; every failure is an Error result with its
// Japanese description.
// The reader proposes vendors with what the settings store at `settingsFile`
// (an INI file) has learned; empty: the application's own store.
// Given a `textFolder` (which the caller owns and removes), the reader keeps
// the result small however long the document: a text longer than the limits'
// resultTextUnits goes whole into a file there (the result's textFile) and the
// result carries its beginning (cutResultText). Without one the result holds
// the whole text, however long.
DocumentReadResult
readDocumentInReader(const QString& readerProgram, const QString& path,
                     const ReaderLimits& limits = {}, const std::function<bool()>& isCancelled = {},
                     const std::function<void(int, int)>& progress = {}, bool recognizeScans = true,
                     const QString& settingsFile = {}, const QString& textFolder = {});

// What drawing a document's pages for the preview came to.
struct PagePreviewsResult {
    int drawn = 0; // pages handed to onPage
    bool cancelled = false;
    QString failure; // empty when every page asked for was drawn
};

// Draws the first pages of `path` for the preview in the reader process, into
// PNG files in `folder` (which the caller owns and removes), within the same
// bounds as reading: each page has secondsPerStage and all of them
// secondsPerDocument (and the wind-up), the process its memory and CPU
// limits, and it is killed at once when `isCancelled` returns true.
// `onPage` gets each page as soon as it is drawn. Blocking: call it off the
// UI thread; the callbacks run on the calling thread. A failure is described
// in Japanese; pages drawn before it stay usable.
PagePreviewsResult renderPagesInReader(const QString& readerProgram, const QString& path,
                                       const QString& folder, const ReaderLimits& limits,
                                       const std::function<bool()>& isCancelled,
                                       const std::function<void(const PagePreview&)>& onPage);

} // namespace qm
