#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QFileSystemWatcher;
class QTimer;

namespace qm {

// The folders whose new documents join the queue, and which kinds are taken
// from them.
struct WatchSettings {
    QStringList folders; // absolute paths; only the files directly inside are taken
    bool takePdfs = true;
    bool takeImages = true;

    bool operator==(const WatchSettings&) const = default;
};

// The stored form of WatchSettings, the same in both representations:
//
//   {"folders": ["/home/a/Downloads", "/home/a/Scans"],
//    "take_pdfs": true, "take_images": true}
//
// Reading keeps what it can: a missing or mistyped value takes its default
// (no folders, both kinds on), folder entries that are not strings or not
// absolute paths are left out, and the rest is cleaned (QDir::cleanPath) with
// repeats dropped. From a QVariantMap it also reads what QSettings gives back
// for that map: one folder as a plain string, "true" / "false" as text.
// Pure; any thread; never throws.
QVariantMap watchSettingsToVariantMap(const WatchSettings& settings);
WatchSettings watchSettingsFromVariantMap(const QVariantMap& map);
// Compact JSON text of the form above; text that is no JSON object reads as
// the defaults.
QString watchSettingsToJson(const WatchSettings& settings);
WatchSettings watchSettingsFromJson(const QString& text);

// The absolute, cleaned folder paths, repeats and relative or empty entries
// left out, in the given order.
QStringList cleanedWatchFolders(const QStringList& folders);

// The identity under which a file is remembered as offered:
// "<modified, ns since 1970 UTC>|<size in bytes>|<absolute path>". The same
// path with other content (another size or modification time) is another
// document and is offered again.
QString offeredKey(const QString& absolutePath, qint64 size, qint64 modifiedNs);

// The offered keys as stored: a JSON array of strings. Reading drops entries
// that are not strings; text that is no JSON array reads as none.
QString offeredKeysToJson(const QStringList& keys);
QSet<QString> offeredKeysFromJson(const QString& text);

// True when a file of this name (no folder) is one the settings take: a PDF
// or image (document_kind.h) of an accepted kind, and neither hidden (".x"),
// an editor's lock ("~$x", ".~x") nor a download in progress (".crdownload",
// ".part", ".partial", ".download", ".tmp"; any letter case).
bool isWatchedFileName(const QString& fileName, const WatchSettings& settings);

// How often the folders are listed besides the watcher's events, and how
// long a file must stay unchanged to count as complete.
struct WatchTiming {
    int scanIntervalMs = 5000; // <= 0: only the watcher's events and pending files
    int settleMs = 2000;
};

struct WatchedFolderListing;
struct WatchedFolderScan;

// Watches folders for documents that arrive in them (downloads, a scanner's
// output) and reports each once it is complete. Lives on the UI thread; the
// folders are listed on a pool thread (one listing at a time), so a slow
// network share does not pause the window. Only adding the watch for a
// folder that a listing found touches the path on the UI thread.
//
// New files are found by QFileSystemWatcher and, because its events go
// missing on network shares and some FUSE file systems, by listing every
// folder each scanIntervalMs. A folder that is missing, or removed and made
// again, is watched again once a listing finds it.
//
// A file counts as complete when isWatchedFileName() takes its name, no
// download of it is in progress beside it ("x.pdf.part" next to "x.pdf",
// as Firefox leaves an empty "x.pdf" while it downloads), it is a regular
// file (not a link, pipe or device; links are left alone because filing
// would move the link, not the document), it is not empty, and two listings
// at least settleMs apart found the same size and modification time. Whether
// another process still holds it open is not asked: on Linux that means
// reading every process's open files, too costly to do every few seconds, so
// a writer that pauses longer than settleMs in the middle of a file can have
// it reported early; browsers and scanners write under a temporary name and
// rename at the end, which the name rules cover.
//
// Files are only listed and their metadata read: never opened, moved or
// changed. Folders are not searched below their first level.
class WatchedFolders final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedFolders)

public:
    explicit WatchedFolders(WatchTiming timing = {}, QObject* parent = nullptr);
    ~WatchedFolders() override;

    // Starts watching (stopping what was watched before). `alreadyOffered`
    // holds the keys (offeredKey) the caller kept from offeredKeys(): those
    // files are never reported while they stay unchanged. The first listing
    // and one settle period later decide existingFound(); what arrives after
    // the first listing comes through documentsArrived(). Changing the
    // settings is a new start with the current offeredKeys(); files in a
    // newly added folder are then reported through existingFound().
    void start(const WatchSettings& settings, const QSet<QString>& alreadyOffered);
    // Stops watching; nothing is emitted after it returns. offeredKeys()
    // stays readable.
    void stop();

    bool isWatching() const { return m_watching; }
    // The settings of the running (or last) watch, folders cleaned.
    const WatchSettings& settings() const { return m_settings; }

    // The keys of the files offered so far, including those passed to
    // start(), for the caller to keep. A key is dropped once its folder was
    // listed and the file is gone or has changed, so the kept list does not
    // grow with every document filed; keys of a folder that could not be
    // listed (an unmounted share) or is no longer watched are kept. Sorted.
    QStringList offeredKeys() const;

signals:
    // Files that became complete since the last report, oldest modification
    // first. Each file is reported once for as long as it stays unchanged.
    void documentsArrived(const QStringList& paths);
    // Once per start: the files that were already in the folders, complete
    // and not offered before (may be empty, when the caller shows nothing).
    void existingFound(const QStringList& paths);

private:
    // What a listing saw of a file that is not complete yet, and since when
    // (steady clock, ms).
    struct Observation {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 sinceMs = 0;
    };
    struct FolderState {
        bool present = false;
        // `keys` holds what a complete listing found since the folder was
        // last seen missing.
        bool listed = false;
        quint64 device = 0;
        quint64 inode = 0;
        bool watchRefused = false;
        // The key of every document file the last complete listing found
        // (whatever kinds are taken): what offeredKeys() keeps for this folder.
        QSet<QString> keys;
    };
    enum class StartPhase {
        FirstListing, // nothing listed yet: what the first listing finds was already there
        Settling,     // those files settle and are gathered for existingFound()
        Reported,
    };

    void requestScan();
    void startScan();
    void applyScan(const WatchedFolderScan& scan);
    void updateWatch(const WatchedFolderListing& folder, FolderState& state);
    void scheduleSettleCheck();

    WatchTiming m_timing;
    WatchSettings m_settings;
    bool m_watching = false;
    // Counts starts and stops: a listing of an earlier watch is dropped.
    quint64 m_generation = 0;
    bool m_scanRunning = false;
    bool m_scanAgain = false;

    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_scanTimer = nullptr;
    QTimer* m_settleTimer = nullptr;
    QTimer* m_eventTimer = nullptr;

    QSet<QString> m_offered;
    QHash<QString, Observation> m_observed; // by path
    QHash<QString, FolderState> m_folders;  // by cleaned folder path

    StartPhase m_startPhase = StartPhase::Reported;
    qint64 m_startSettledAtMs = 0;
    QSet<QString> m_startCandidates;
    QStringList m_existing;
};

} // namespace qm
