// Watched folders on real temporary folders: files written in pieces by a
// thread of their own, downloads renamed at the end as browsers do, found by
// the real QFileSystemWatcher and by listings on short timers.

#include "core/intake/watched_folders.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// Short, so that a test takes seconds; far longer than the pauses between
// the pieces of a file, so that a file still being written never settles.
constexpr int settleMs = 300;
// Shorter than settleMs, so at least one listing is due within every settle period.
constexpr int scanIntervalMs = 200;
// Must stay well below settleMs: with 40 of 300 ms, the writer's thread can be about 260 ms late
// before a file still growing would look finished.
constexpr int pieceIntervalMs = 40;
// Generous: the machine running the suite may be busy with other tests.
constexpr int reportTimeoutMs = 30000;

// Handed to every WatchedFolders in these tests. Both times are set together because the waits
// below are worked out from settleMs and assume that listings come more often than that.
WatchTiming fastTiming() {
    WatchTiming timing;
    timing.scanIntervalMs = scanIntervalMs;
    timing.settleMs = settleMs;
    return timing;
}

// Both kinds are taken unless a test says otherwise. The folder need not exist: fileNames passes
// "/a", since only the name is judged there.
WatchSettings settingsFor(const QString& folder, bool takePdfs = true, bool takeImages = true) {
    WatchSettings settings;
    settings.folders = {folder};
    settings.takePdfs = takePdfs;
    settings.takeImages = takeImages;
    return settings;
}

// The folder as the watch reports paths in it.
QString folderOf(const QTemporaryDir& dir) {
    // Reported paths are compared as plain strings, so a doubled or trailing slash would make the
    // same file look like another one.
    return QDir::cleanPath(dir.path());
}

// Adds exactly one slash, so `folder` must not end in one; folderOf sees to that for the temporary
// folders.
QString pathIn(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// Works on its own copy, so the caller's list keeps its order. Used where the order of the reports
// is not part of what is tested.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The letter follows the index, so neighbouring pieces differ in content: 0 gives 'a', 25 gives
// 'z' and 26 starts again at 'a'.
QByteArray piece(int bytes, int index) {
    return QByteArray(bytes, char('a' + index % 26));
}

// Writes in one go on the test's own thread and replaces what the file held. The file is closed on
// return, so the watch, which shares this thread's event loop, gets its turn only after that.
[[nodiscard]] bool writeWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One step of a writer, at a time after it began: bytes appended to `path`
// (no bytes: the file is only created), or `path` renamed over `renameTo`.
struct WriteStep {
    int atMs = 0;
    QString path;
    QByteArray bytes;
    // When this is set, perform() only renames and ignores `bytes`.
    QString renameTo;
};

// Where a planned file ends up, and how large it is once it is complete.
struct PlannedFile {
    // The path expected in the reports. A partial name is never entered here, so a report of one
    // shows up as a surplus.
    QString finalPath;
    qint64 finalSize = 0;
};

// Files written the ways documents arrive in a downloads or scans folder.
struct WritePlan {
    // In the order they were added, not by time: the files of a plan overlap, and PlanWriter sorts
    // the steps before it runs them.
    std::vector<WriteStep> steps;
    QList<PlannedFile> files;

    // Appends `count` pieces to `path`, one every pieceIntervalMs from
    // `startMs`; returns when the last is written.
    int appendPieces(const QString& path, int startMs, int count, int pieceBytes) {
        // 25 pieces from 0 ms put the last one at 24 * 40 = 960 ms. `count` must be at least 1, or
        // the returned time would lie before `startMs`. Nothing is entered in `files` here; the
        // callers do that, as only they know the final name.
        for (int index = 0; index < count; ++index) {
            steps.push_back(
                {startMs + index * pieceIntervalMs, path, piece(pieceBytes, index), QString()});
        }
        return startMs + (count - 1) * pieceIntervalMs;
    }

    // One piece holds the whole content, so apart from the instant between creating and closing
    // it, the file is never seen incomplete.
    void whole(const QString& path, int atMs, int bytes) {
        appendPieces(path, atMs, 1, bytes);
        files.append(PlannedFile{path, bytes});
    }

    // The file carries its final name from the first piece on, so nothing but its growth tells the
    // watch that it is unfinished.
    void slowly(const QString& path, int startMs, int count, int pieceBytes) {
        appendPieces(path, startMs, count, pieceBytes);
        // Widened before multiplying, so that the product is worked out in 64 bits.
        files.append(PlannedFile{path, qint64(count) * pieceBytes});
    }

    // Written under `partialPath` and renamed to `path` at the end (Chrome's
    // ".crdownload", rsync's hidden ".name.XXXXXX", a scanner's ".tmp").
    void download(const QString& path, const QString& partialPath, int startMs, int count,
                  int pieceBytes) {
        const int lastMs = appendPieces(partialPath, startMs, count, pieceBytes);
        // The rename comes one interval after the last piece: 12 pieces from 0 ms end at 440 ms,
        // and the final name appears at 480 ms with the full size at once.
        steps.push_back({lastMs + pieceIntervalMs, partialPath, QByteArray(), path});
        files.append(PlannedFile{path, qint64(count) * pieceBytes});
    }

    // Firefox: an empty file under the final name at once, the content in
    // "<name>.part", renamed over the empty one at the end.
    void firefoxDownload(const QString& path, int startMs, int count, int pieceBytes) {
        // A step without bytes or target creates the empty file. The ".part" file starts one
        // interval later, so with 12 pieces from 0 ms the placeholder is there from 0 to 520 ms,
        // longer than the settle time, and must not be reported while empty.
        steps.push_back({startMs, path, QByteArray(), QString()});
        download(path, path + QStringLiteral(".part"), startMs + pieceIntervalMs, count,
                 pieceBytes);
    }

    // An empty file that gets its content only after `emptyMs`, longer than
    // the settle time.
    void emptyFirst(const QString& path, int startMs, int emptyMs, int count, int pieceBytes) {
        // With 600 ms of emptiness and 300 ms to settle, the file stays unchanged for two settle
        // periods. A watch that looked only for a steady size would report it at 0 bytes, which
        // differs from the size entered below.
        steps.push_back({startMs, path, QByteArray(), QString()});
        appendPieces(path, startMs + emptyMs, count, pieceBytes);
        files.append(PlannedFile{path, qint64(count) * pieceBytes});
    }

    // Gives -1 for a path that was not planned. No file has that size, so a comparison with it
    // fails instead of passing by chance.
    qint64 finalSizeOf(const QString& path) const {
        for (const PlannedFile& file : files) {
            if (file.finalPath == path)
                return file.finalSize;
        }
        return -1;
    }
};

// Plain stdio: no Qt object lives on the writer's thread.
bool perform(const WriteStep& step) {
    // The C functions take bytes, so the name is put into the encoding Qt uses for file names.
    const QByteArray path = QFile::encodeName(step.path);
    if (!step.renameTo.isEmpty()) {
        // rename(2) replaces the target, as browsers replace their placeholder.
        return std::rename(path.constData(), QFile::encodeName(step.renameTo).constData()) == 0;
    }
    // Append mode creates a missing file and keeps the earlier pieces. Opening and closing for
    // each step makes every piece visible to the watch before the next pause.
    std::FILE* file = std::fopen(path.constData(), "ab");
    if (file == nullptr)
        return false;
    // With no bytes the size is 0 and fwrite returns 0, so a step that only creates the file
    // counts as written.
    const auto size = std::size_t(step.bytes.size());
    const bool written = std::fwrite(step.bytes.constData(), 1, size, file) == size;
    // fclose comes first in the expression, so the file is closed even after a short write. It
    // also flushes the buffer, so an error that shows only then counts as a failure too.
    return std::fclose(file) == 0 && written;
}

// Runs a plan's steps, each at its time, on a thread of its own: the files
// grow while the test's event loop runs the watch. Joins when destroyed.
class PlanWriter {
public:
    explicit PlanWriter(std::vector<WriteStep> steps) {
        // Stable, because steps due at the same time must keep the order in which they were
        // planned.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const WriteStep& a, const WriteStep& b) { return a.atMs < b.atMs; });
        // Started in the body, when the counters it uses already exist. The thread owns the steps,
        // so the plan may change or go away. It takes no stop token, so destroying the writer
        // waits for the last step rather than cutting the plan short.
        m_thread = std::jthread([this, steps = std::move(steps)] {
            const auto began = std::chrono::steady_clock::now();
            for (const WriteStep& step : steps) {
                // Each time is measured from the start and not from the previous step, so delays
                // do not add up. Steps that are overdue run at once, still in order.
                std::this_thread::sleep_until(began + std::chrono::milliseconds(step.atMs));
                // A failed step is only counted and the rest of the plan still runs. The test
                // checks failures() on its own thread once the writer is done.
                if (!perform(step))
                    m_failures.fetch_add(1);
            }
            // Set after the last step, so once isDone() is true every file has its final size and
            // the number of failures no longer changes.
            m_done.store(true);
        });
    }
    // The running thread holds a pointer to this object, so it must stay where it is. Deleting the
    // copy operations also rules out moving.
    PlanWriter(const PlanWriter&) = delete;
    PlanWriter& operator=(const PlanWriter&) = delete;

    // Polled from the QTRY macros, which keep the event loop turning, so the watch works on while
    // the files are being written.
    bool isDone() const { return m_done.load(); }
    int failures() const { return m_failures.load(); }

private:
    // Both counters are written by the writer's thread and read by the test's, hence atomic.
    std::atomic<bool> m_done{false};
    std::atomic<int> m_failures{0};
    std::jthread m_thread; // last: joined before the counters go
};

// What a watch reported, and the size each reported file had at that moment.
struct Reports {
    // Repeats are kept, so a document reported twice makes the list longer than expected.
    QStringList arrived;
    // One list for each signal, empty ones included. Its length tells how often existing files
    // were announced, which the tests expect exactly once per start.
    QList<QStringList> existing;
    // A second report of the same path replaces the size of the first.
    QHash<QString, qint64> sizeWhenReported;

    // Call this before start(), or early signals are missed. The slots write into this object, so
    // it must outlive `watched`; that is why the tests declare their Reports first. The
    // connections end with `watched`.
    void listenTo(WatchedFolders& watched) {
        QObject::connect(&watched, &WatchedFolders::documentsArrived, &watched,
                         [this](const QStringList& paths) {
                             for (const QString& path : paths) {
                                 arrived.append(path);
                                 // Read in the slot and not at the end of the test: by then the
                                 // file would be complete even if it had been reported too early.
                                 sizeWhenReported.insert(path, QFileInfo(path).size());
                             }
                         });
        QObject::connect(&watched, &WatchedFolders::existingFound, &watched,
                         [this](const QStringList& paths) { existing.append(paths); });
    }
};

} // namespace

// The first tests check settings and names without touching a folder; the rest run a real watch in
// one common pattern. They connect a Reports, start the watch, wait for the first existingFound
// and only then write files, because files found by the first listing count as existing and not as
// arrived. Most end with a quiet wait of a few settle times, in which an unwanted second report
// would still come in.
class WatchedFoldersTest final : public QObject {
    Q_OBJECT

private slots:
    void settingsKeepTheirForm();
    // Qt Test calls the slot ending in "_data" first and then runs the test of the same name once
    // for each row.
    void settingsReadWhatTheyCan_data();
    void settingsReadWhatTheyCan();
    void fileNames_data();
    void fileNames();
    void slowlyWrittenFileOnce();
    void browserDownload_data();
    void browserDownload();
    void kindsTaken_data();
    void kindsTaken();
    void onlyRegularFiles();
    void existingFilesOncePerStart();
    void changedContentOfferedAgain();
    void folderRemovedAndMadeAgain_data();
    void folderRemovedAndMadeAgain();
    void twoHundredFiles();
};

void WatchedFoldersTest::settingsKeepTheirForm() {
    WatchSettings settings;
    settings.folders = {QStringLiteral("/home/a/Downloads"), QStringLiteral("/srv/スキャン")};
    settings.takeImages = false;

    const QString json = watchSettingsToJson(settings);
    // Compared as text, not as parsed JSON, so this fixes the key names, their order and that
    // Japanese folder names are written without escapes.
    QCOMPARE(json, QStringLiteral(R"({"folders":["/home/a/Downloads","/srv/スキャン"],)"
                                  R"("take_pdfs":true,"take_images":false})"));
    QVERIFY(watchSettingsFromJson(json) == settings);
    QVERIFY(watchSettingsFromVariantMap(watchSettingsToVariantMap(settings)) == settings);

    // What a string-valued store gives back: one folder as a plain string,
    // flags as text.
    QVariantMap stored;
    // The closing slash is dropped on reading, as the comparison below shows.
    stored.insert(QStringLiteral("folders"), QVariant(QStringLiteral("/home/a/Scans/")));
    stored.insert(QStringLiteral("take_pdfs"), QVariant(QStringLiteral("false")));
    // A number other than zero reads as true, which is also the default.
    stored.insert(QStringLiteral("take_images"), QVariant(3));
    const WatchSettings read = watchSettingsFromVariantMap(stored);
    QCOMPARE(read.folders, QStringList{QStringLiteral("/home/a/Scans")});
    QCOMPARE(read.takePdfs, false);
    QCOMPARE(read.takeImages, true);

    // The path comes last in the key, so a '|' in a file name needs no escaping: size 512 and
    // third argument 7 give "7|512|" and then the path as it is.
    const QStringList keys{offeredKey(QStringLiteral("/home/a/Downloads/a|b.pdf"), 512, 7),
                           offeredKey(QStringLiteral("/home/a/Downloads/領収書.pdf"), 9, 8)};
    QCOMPARE(keys.at(0), QStringLiteral("7|512|/home/a/Downloads/a|b.pdf"));
    // Reading the keys back does not promise their order, so both sides are sorted.
    QCOMPARE(sorted(offeredKeysFromJson(offeredKeysToJson(keys)).values()), sorted(keys));
}

void WatchedFoldersTest::settingsReadWhatTheyCan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("takePdfs");
    QTest::addColumn<bool>("takeImages");

    QTest::newRow("nothing stored") << QString() << QStringList() << true << true;
    // Text that is no JSON, or JSON that is no object, gives the defaults: no folders and both
    // kinds taken.
    QTest::newRow("no JSON") << QStringLiteral("folders: /a") << QStringList() << true << true;
    QTest::newRow("an array") << QStringLiteral(R"(["/a"])") << QStringList() << true << true;
    // JSON is read more strictly than the variant map above: a single folder as a string is not
    // accepted, and "no" and 0 are not taken for false, so both flags stay true.
    QTest::newRow("mistyped values")
        << QStringLiteral(R"({"folders":"/a","take_pdfs":"no","take_images":0})") << QStringList()
        << true << true;
    // "/a/b/../c/" becomes "/a/c", which makes the later "/a/c" a repeat. The relative path, the
    // empty string and the number 7 are dropped, so two folders remain.
    QTest::newRow("folders cleaned")
        << QStringLiteral(R"({"folders":["/a/b/../c/","relative/x","",7,"/a/c","/d"],)"
                          R"("take_images":false})")
        << QStringList{QStringLiteral("/a/c"), QStringLiteral("/d")} << true << false;
}

void WatchedFoldersTest::settingsReadWhatTheyCan() {
    QFETCH(QString, text);
    QFETCH(QStringList, folders);
    QFETCH(bool, takePdfs);
    QFETCH(bool, takeImages);

    const WatchSettings read = watchSettingsFromJson(text);
    QCOMPARE(read.folders, folders);
    QCOMPARE(read.takePdfs, takePdfs);
    QCOMPARE(read.takeImages, takeImages);
}

void WatchedFoldersTest::fileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takePdfs");
    QTest::addColumn<bool>("takeImages");
    QTest::addColumn<bool>("taken");

    const auto row = [](const char* label, const char* name, bool pdfs, bool images, bool taken) {
        QTest::newRow(label) << QString::fromUtf8(name) << pdfs << images << taken;
    };
    // Case does not matter in the suffix, and each kind follows its own switch.
    row("pdf", "receipt.pdf", true, true, true);
    row("pdf in capitals", "RECEIPT.PDF", true, true, true);
    row("pdf, pdfs off", "receipt.pdf", false, true, false);
    row("jpeg", "scan.jpeg", true, true, true);
    row("jpeg, images off", "scan.jpeg", true, false, false);
    row("heic", "IMG_0001.HEIC", false, true, true);
    row("text", "notes.txt", true, true, false);
    // Only the last suffix counts, so a ".pdf" in the middle does not make an unfinished download
    // a document.
    row("chrome download", "receipt.pdf.crdownload", true, true, false);
    row("chrome unnamed download", "Unconfirmed 123456.crdownload", true, true, false);
    row("firefox part", "receipt.pdf.part", true, true, false);
    row("part in capitals", "receipt.PDF.PART", true, true, false);
    row("partial", "receipt.pdf.partial", true, true, false);
    row("download", "receipt.pdf.download", true, true, false);
    row("tmp", "receipt.pdf.tmp", true, true, false);
    // A leading dot rules a name out even though its suffix would be taken.
    row("hidden", ".receipt.pdf", true, true, false);
    row("dot tilde lock", ".~receipt.pdf", true, true, false);
    row("office lock", "~$receipt.pdf", true, true, false);
    // "~$" marks a lock file only at the start of the name.
    row("tilde in the name", "a~$b.pdf", true, true, true);
}

void WatchedFoldersTest::fileNames() {
    QFETCH(QString, name);
    QFETCH(bool, takePdfs);
    QFETCH(bool, takeImages);
    QFETCH(bool, taken);

    QCOMPARE(isWatchedFileName(name, settingsFor(QStringLiteral("/a"), takePdfs, takeImages)),
             taken);
}

void WatchedFoldersTest::slowlyWrittenFileOnce() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    const QString path = pathIn(folder, QStringLiteral("receipt.pdf"));
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);
    // The first listing is announced even when it finds nothing, so the other tests can wait for
    // it too.
    QCOMPARE(reports.existing.at(0), QStringList());

    // 25 pieces, one every 40 ms: about a second of writing.
    WritePlan plan;
    plan.slowly(path, 0, 25, 1024);
    PlanWriter writer(plan.steps);
    // Waits for the writer before looking at the reports. A report that came too early is not
    // lost: its recorded size is below the 25 * 1024 = 25600 bytes expected.
    QTRY_VERIFY_WITH_TIMEOUT(writer.isDone(), reportTimeoutMs);
    QCOMPARE(writer.failures(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(reports.arrived.size(), 1, reportTimeoutMs);
    QCOMPARE(reports.arrived, QStringList{path});
    // Reported no earlier than the last piece was written.
    QCOMPARE(reports.sizeWhenReported.value(path), plan.finalSizeOf(path));
    // 900 ms is longer than a settle period and a listing together (500 ms), so a second report
    // would have had time to come.
    QTest::qWait(settleMs * 3);
    QCOMPARE(reports.arrived.size(), 1);
}

void WatchedFoldersTest::browserDownload_data() {
    QTest::addColumn<QString>("partialName"); // empty: Firefox's placeholder and ".part"

    QTest::newRow("chrome") << QStringLiteral("statement.pdf.crdownload");
    QTest::newRow("firefox") << QString();
    // This name is hidden and its last suffix is that of no document, while the final name differs
    // from it at both ends.
    QTest::newRow("rsync") << QStringLiteral(".statement.pdf.Xy12Ab");
    QTest::newRow("scanner") << QStringLiteral("statement.pdf.tmp");
}

void WatchedFoldersTest::browserDownload() {
    QFETCH(QString, partialName);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    const QString path = pathIn(folder, QStringLiteral("statement.pdf"));
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    WritePlan plan;
    // The empty name in the "firefox" row stands for the way with two files, where the final name
    // exists from the start and is replaced at the end.
    if (partialName.isEmpty())
        plan.firefoxDownload(path, 0, 12, 2048);
    else
        plan.download(path, pathIn(folder, partialName), 0, 12, 2048);
    PlanWriter writer(plan.steps);
    QTRY_VERIFY_WITH_TIMEOUT(writer.isDone(), reportTimeoutMs);
    QCOMPARE(writer.failures(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(reports.arrived.size(), 1, reportTimeoutMs);
    QCOMPARE(reports.arrived, QStringList{path});
    QCOMPARE(reports.sizeWhenReported.value(path), plan.finalSizeOf(path));
    QTest::qWait(settleMs * 3);
    // Compares the whole list, so a late report of the partial name would fail the test as well as
    // a repeat of the final one.
    QCOMPARE(reports.arrived, QStringList{path});
    QCOMPARE(reports.existing.size(), 1);
}

// The same choice as in fileNames, but made by a running watch on real files. Each row takes at
// least one kind, which the marker file in the test relies on.
void WatchedFoldersTest::kindsTaken_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takePdfs");
    QTest::addColumn<bool>("takeImages");
    QTest::addColumn<bool>("taken");

    QTest::newRow("pdf") << QStringLiteral("a.pdf") << true << true << true;
    QTest::newRow("jpg") << QStringLiteral("a.jpg") << true << true << true;
    QTest::newRow("jpg, pdfs only") << QStringLiteral("a.jpg") << true << false << false;
    QTest::newRow("png, images only") << QStringLiteral("a.png") << false << true << true;
    QTest::newRow("pdf, images only") << QStringLiteral("a.pdf") << false << true << false;
    QTest::newRow("txt") << QStringLiteral("a.txt") << true << true << false;
}

void WatchedFoldersTest::kindsTaken() {
    QFETCH(QString, name);
    QFETCH(bool, takePdfs);
    QFETCH(bool, takeImages);
    QFETCH(bool, taken);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder, takePdfs, takeImages), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    // A file of a kind that is taken, written after the one under test: once
    // it is reported, the other would have been too.
    const QString path = pathIn(folder, name);
    // The marker must be of a kind that is switched on, or the wait for it would run into the
    // timeout.
    const QString marker =
        pathIn(folder, takePdfs ? QStringLiteral("marker.pdf") : QStringLiteral("marker.png"));
    QVERIFY(writeWhole(path, piece(3000, 1)));
    QVERIFY(writeWhole(marker, piece(2000, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(reports.arrived.contains(marker), reportTimeoutMs);
    // Another 600 ms, in case the file under test is reported slightly after the marker.
    QTest::qWait(settleMs * 2);

    // When the file is not taken, the marker alone must be there. The order of the two reports is
    // left open.
    const QStringList expected = taken ? QStringList{marker, path} : QStringList{marker};
    QCOMPARE(sorted(reports.arrived), sorted(expected));
}

void WatchedFoldersTest::onlyRegularFiles() {
    QTemporaryDir root;
    // The link's target lies outside the watched folder, so it could only be reported by way of
    // the link.
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const QString folder = folderOf(root);
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    // A pipe would block whoever opened it for reading; a link would be
    // filed as a link; a folder named like a PDF is no document.
    const QString target = pathIn(folderOf(elsewhere), QStringLiteral("target.pdf"));
    QVERIFY(writeWhole(target, piece(4000, 3)));
    QVERIFY(QFile::link(target, pathIn(folder, QStringLiteral("link.pdf"))));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(pathIn(folder, QStringLiteral("pipe.pdf"))).constData(), 0600),
        0);
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.pdf")));
    const QString regular = pathIn(folder, QStringLiteral("regular.pdf"));
    // Written last, so that its report shows the watch had the chance to see the three others.
    QVERIFY(writeWhole(regular, piece(4000, 4)));

    QTRY_VERIFY_WITH_TIMEOUT(reports.arrived.contains(regular), reportTimeoutMs);
    QTest::qWait(settleMs * 2);
    QCOMPARE(reports.arrived, QStringList{regular});
}

void WatchedFoldersTest::existingFilesOncePerStart() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    const QString pdf = pathIn(folder, QStringLiteral("a.pdf"));
    const QString photo = pathIn(folder, QStringLiteral("b.jpg"));
    QVERIFY(writeWhole(pdf, piece(5000, 5)));
    QVERIFY(writeWhole(photo, piece(6000, 6)));
    // Neither this text file nor the unfinished download below may turn up among the existing
    // files.
    QVERIFY(writeWhole(pathIn(folder, QStringLiteral("notes.txt")), piece(100, 7)));
    QVERIFY(writeWhole(pathIn(folder, QStringLiteral("c.pdf.crdownload")), piece(100, 8)));

    QString storedKeys;
    {
        // The inner scope ends the first watch completely before the second one starts on the same
        // folder.
        Reports reports;
        WatchedFolders watched(fastTiming());
        reports.listenTo(watched);
        watched.start(settingsFor(folder), {});
        QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);
        QCOMPARE(sorted(reports.existing.at(0)), sorted({pdf, photo}));
        QTest::qWait(settleMs * 3);
        QCOMPARE(reports.existing.size(), 1);
        // Files that were there at the start come through existingFound only and are not announced
        // a second time as arrived.
        QCOMPARE(reports.arrived, QStringList());
        QCOMPARE(watched.offeredKeys().size(), 2);
        // Passed on as JSON, so the second start also depends on the keys surviving being stored
        // and read.
        storedKeys = offeredKeysToJson(watched.offeredKeys());
        watched.stop();
    }

    // The next start of the app, with the keys the first one kept.
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    // Both files are unchanged, so their keys match and neither is offered again. The announcement
    // still comes, with an empty list.
    watched.start(settingsFor(folder), offeredKeysFromJson(storedKeys));
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);
    QCOMPARE(reports.existing.at(0), QStringList());

    // Still watching: a new file is reported, the old ones are not.
    const QString later = pathIn(folder, QStringLiteral("d.pdf"));
    QVERIFY(writeWhole(later, piece(7000, 9)));
    QTRY_VERIFY_WITH_TIMEOUT(!reports.arrived.isEmpty(), reportTimeoutMs);
    QTest::qWait(settleMs * 2);
    QCOMPARE(reports.arrived, QStringList{later});
    QCOMPARE(reports.existing.size(), 1);
}

void WatchedFoldersTest::changedContentOfferedAgain() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    const QString path = pathIn(folder, QStringLiteral("scan.pdf"));
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    QVERIFY(writeWhole(path, piece(1000, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(reports.arrived.size(), 1, reportTimeoutMs);
    const QStringList keysBefore = watched.offeredKeys();
    QCOMPARE(keysBefore.size(), 1);

    // A scanner that always writes to the same name: the next scan, written
    // beside it and renamed over it, is another document.
    const QString next = pathIn(folder, QStringLiteral("scan.pdf.tmp"));
    // The ".tmp" name is not watched, so the new scan is seen only once it takes over the final
    // name.
    QVERIFY(writeWhole(next, piece(2000, 2)));
    // std::rename replaces an existing file, whereas QFile::rename would refuse to.
    QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) ==
            0);
    QTRY_COMPARE_WITH_TIMEOUT(reports.arrived.size(), 2, reportTimeoutMs);
    QCOMPARE(reports.arrived, QStringList({path, path}));
    // The second report replaced the recorded size of 1000, so this shows that the new content was
    // in place when it was announced.
    QCOMPARE(reports.sizeWhenReported.value(path), qint64(2000));

    // The key of the replaced content is no longer kept.
    const QStringList keysAfter = watched.offeredKeys();
    // Still one key for the one path: the new key took the place of the old one, so the kept list
    // does not grow with every scan.
    QCOMPARE(keysAfter.size(), 1);
    QVERIFY(keysAfter != keysBefore);

    QTest::qWait(settleMs * 3);
    QCOMPARE(reports.arrived.size(), 2);
}

void WatchedFoldersTest::folderRemovedAndMadeAgain_data() {
    QTest::addColumn<bool>("presentAtStart");
    QTest::addColumn<int>("missingMs"); // how long the folder is missing

    // The path exists again almost at once, yet it is a new folder, and QFileSystemWatcher stops
    // watching a folder that is removed.
    QTest::newRow("made again at once") << true << 0;
    QTest::newRow("missing for a while") << true << 1000;
    // start() must accept a folder that does not exist yet and still announce its first, empty
    // listing, for which the test waits.
    QTest::newRow("missing at start") << false << 1000;
}

void WatchedFoldersTest::folderRemovedAndMadeAgain() {
    QFETCH(bool, presentAtStart);
    QFETCH(int, missingMs);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A folder below the temporary one, so that it can be removed and made again while its parent
    // stays.
    const QString folder = pathIn(folderOf(root), QStringLiteral("scans"));
    if (presentAtStart)
        QVERIFY(QDir().mkpath(folder));
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    if (presentAtStart) {
        const QString first = pathIn(folder, QStringLiteral("first.pdf"));
        QVERIFY(writeWhole(first, piece(3000, 1)));
        // The first file must be reported before its folder is removed, or it would vanish
        // unreported and the wait would fail.
        QTRY_COMPARE_WITH_TIMEOUT(reports.arrived, QStringList{first}, reportTimeoutMs);
        QVERIFY(QDir(folder).removeRecursively());
    }
    if (missingMs > 0)
        QTest::qWait(missingMs);
    QVERIFY(QDir().mkpath(folder));

    const QString second = pathIn(folder, QStringLiteral("second.pdf"));
    WritePlan plan;
    plan.slowly(second, 0, 8, 1024);
    PlanWriter writer(plan.steps);
    QTRY_VERIFY_WITH_TIMEOUT(writer.isDone(), reportTimeoutMs);
    QCOMPARE(writer.failures(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(reports.arrived.contains(second), reportTimeoutMs);
    QCOMPARE(reports.sizeWhenReported.value(second), plan.finalSizeOf(second));
    QTest::qWait(settleMs * 3);
    // Only the second file is counted, because `arrived` also holds the first one in the rows
    // where the folder was present at the start.
    QCOMPARE(reports.arrived.count(second), 1);
}

void WatchedFoldersTest::twoHundredFiles() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = folderOf(root);
    Reports reports;
    WatchedFolders watched(fastTiming());
    reports.listenTo(watched);
    watched.start(settingsFor(folder), {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.existing.size(), 1, reportTimeoutMs);

    // A new file every 15 ms for three seconds, written each of the ways
    // documents arrive; every file's size is its own.
    WritePlan plan;
    for (int index = 0; index < 200; ++index) {
        // Index 7 gives "document007.jpg". The kind changes with index % 4 and the way of writing
        // with index % 5, so within 20 files each way meets both kinds.
        const QString name =
            QStringLiteral("document%1.%2")
                .arg(index, 3, 10, QLatin1Char('0'))
                .arg(index % 4 == 3 ? QStringLiteral("jpg") : QStringLiteral("pdf"));
        const QString path = pathIn(folder, name);
        const int startMs = index * 15;
        const int pieceBytes = 1000 + index;
        switch (index % 5) {
        case 0:
            plan.whole(path, startMs, pieceBytes * 3);
            break;
        case 1:
            plan.slowly(path, startMs, 6, pieceBytes);
            break;
        case 2:
            plan.download(path, path + QStringLiteral(".crdownload"), startMs, 6, pieceBytes);
            break;
        case 3:
            plan.firefoxDownload(path, startMs, 5, pieceBytes);
            break;
        default:
            // One file in twenty (4, 24, 44 and so on) stays empty for 600 ms, twice the settle
            // time, before its content comes.
            if (index % 20 == 4)
                plan.emptyFirst(path, startMs, settleMs * 2, 3, pieceBytes);
            else
                plan.slowly(path, startMs, 3, pieceBytes);
            break;
        }
    }
    QCOMPARE(plan.files.size(), 200);

    QElapsedTimer clock;
    clock.start();
    PlanWriter writer(plan.steps);
    QTRY_VERIFY_WITH_TIMEOUT(writer.isDone(), 4 * reportTimeoutMs);
    const qint64 writtenMs = clock.elapsed();
    QCOMPARE(writer.failures(), 0);
    // At least as many, not exactly as many: with repeats the count could pass 200 between two
    // looks, and an exact wait would then run into the timeout. The exact count is checked at the
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(reports.arrived.size() >= plan.files.size(), 4 * reportTimeoutMs);
    const qint64 reportedMs = clock.elapsed();
    QTest::qWait(settleMs * 3);
    qInfo().noquote() << QStringLiteral("200 files: written in %1 ms, all reported %2 ms after "
                                        "the writing began (settle %3 ms, listing every %4 ms)")
                             .arg(writtenMs)
                             .arg(reportedMs)
                             .arg(settleMs)
                             .arg(scanIntervalMs);

    QHash<QString, int> reportsPerPath;
    for (const QString& path : std::as_const(reports.arrived))
        ++reportsPerPath[path];
    QStringList missingOrRepeated;
    QStringList early;
    // Problems are collected first and checked after the loop, so a failure names all the files
    // concerned and not just the first.
    for (const PlannedFile& file : std::as_const(plan.files)) {
        const int count = reportsPerPath.value(file.finalPath);
        // A path that was never reported counts as 0. The size is looked at only for a single
        // report, since after a repeat only the last size is known.
        if (count != 1)
            missingOrRepeated.append(QStringLiteral("%1 ×%2").arg(file.finalPath).arg(count));
        else if (reports.sizeWhenReported.value(file.finalPath) != file.finalSize)
            early.append(QStringLiteral("%1 at %2 of %3 bytes")
                             .arg(file.finalPath)
                             .arg(reports.sizeWhenReported.value(file.finalPath))
                             .arg(file.finalSize));
        // Left where it was written, as it was written.
        QCOMPARE(QFileInfo(file.finalPath).size(), file.finalSize);
    }
    QVERIFY2(missingOrRepeated.isEmpty(), qPrintable(missingOrRepeated.join(QStringLiteral(", "))));
    QVERIFY2(early.isEmpty(), qPrintable(early.join(QStringLiteral(", "))));
    // Every planned path has been found exactly once by now, so an equal total means that nothing
    // else, such as a partial name, was reported.
    QCOMPARE(reports.arrived.size(), plan.files.size());
    QCOMPARE(reports.existing.size(), 1);
}

// Sets up a QCoreApplication: the timers and the file system watcher need its event loop, but no
// display.
QTEST_GUILESS_MAIN(WatchedFoldersTest)
#include "watched_folders_test.moc"
