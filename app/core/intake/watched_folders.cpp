#include "core/intake/watched_folders.h"

#include "core/base/debug_log.h"
#include "core/base/json_text.h"
#include "core/document/document_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QList>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <QDateTime>
#endif

using nlohmann::ordered_json;

namespace qm {

// A document file that a listing found: named like one (whatever kinds the
// settings take) and a regular file.
struct WatchedFolderEntry {
    QString path;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool downloadBeside = false; // "x.pdf.part" or the like is next to it
};

// One folder as a pool thread listed it.
struct WatchedFolderListing {
    QString path;
    bool present = false; // opened as a folder
    bool listed = false;  // and every entry read: `files` is all there is
    quint64 device = 0;
    quint64 inode = 0;
    QList<WatchedFolderEntry> files;
};

// Every folder listed once, with when the listing began and ended on the
// steady clock: a file counts as settled only when the later listing began
// settleMs after the earlier one ended, however long the listings took.
struct WatchedFolderScan {
    QList<WatchedFolderListing> folders;
    qint64 startedMs = 0;
    qint64 finishedMs = 0;
};

namespace {

// A burst of events (an archive unpacked, a download's renames) costs one
// listing instead of one per event, and an event is never more than this
// late.
constexpr int eventCoalescingMs = 100;

const QString foldersKey = QStringLiteral("folders");
const QString takePdfsKey = QStringLiteral("take_pdfs");
const QString takeImagesKey = QStringLiteral("take_images");

// What browsers and download tools append to a name until the file is
// complete (Chrome, Firefox, Safari's bundle, wget and others).
const QStringList& downloadSuffixes() {
    static const QStringList suffixes{QStringLiteral(".crdownload"), QStringLiteral(".part"),
                                      QStringLiteral(".partial"), QStringLiteral(".download"),
                                      QStringLiteral(".tmp")};
    return suffixes;
}

// Hidden files (LibreOffice's ".~lock.x#" among them), Office's "~$x" locks
// and downloads in progress: never a finished document, even when the name
// ends in ".pdf".
bool isUnfinishedOrHidden(const QString& fileName) {
    if (fileName.startsWith(QLatin1Char('.')) || fileName.startsWith(QLatin1String("~$")))
        return true;
    return std::any_of(downloadSuffixes().cbegin(), downloadSuffixes().cend(),
                       [&fileName](const QString& suffix) {
                           return fileName.endsWith(suffix, Qt::CaseInsensitive);
                       });
}

// A name the listing reports; the kinds the settings take are decided on
// the UI thread, so that every document's key is known for offeredKeys().
bool isDocumentName(const QString& fileName) {
    return !isUnfinishedOrHidden(fileName) && isSupportedDocument(fileName);
}

bool isKindTaken(const QString& path, const WatchSettings& settings) {
    switch (documentKindOf(path)) {
    case DocumentKind::Pdf:
        return settings.takePdfs;
    case DocumentKind::Image:
        return settings.takeImages;
    case DocumentKind::Unsupported:
        break;
    }
    return false;
}

// Firefox keeps an empty "x.pdf" beside "x.pdf.part" until it renames the
// part over it; other tools leave a finished-looking name beside their
// partial file too.
bool hasDownloadBeside(const QString& fileName, const QSet<QString>& lowerCaseNames) {
    const QString lowerName = fileName.toLower();
    return std::any_of(
        downloadSuffixes().cbegin(), downloadSuffixes().cend(),
        [&](const QString& suffix) { return lowerCaseNames.contains(lowerName + suffix); });
}

qint64 monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString filePathIn(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name; // the root folder
    return folder + QLatin1Char('/') + name;
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The path at the end of an offeredKey(); empty for a key of another form.
QString pathOfKey(const QString& key) {
    const qsizetype first = key.indexOf(QLatin1Char('|'));
    const qsizetype second = first < 0 ? -1 : key.indexOf(QLatin1Char('|'), first + 1);
    return second < 0 ? QString() : key.mid(second + 1);
}

QStringList stringsOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // QSettings gives back a list of one entry as that entry alone.
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    QStringList texts;
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList items = value.toList();
        for (const QVariant& item : items) {
            if (item.typeId() == QMetaType::QString)
                texts.append(item.toString());
        }
    }
    return texts;
}

// A bool, or the text "true" / "false" that string-valued stores keep.
bool flagOf(const QVariant& value, bool fallback) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return fallback;
}

#ifdef Q_OS_UNIX
// Runs on a pool thread. lstat through the folder's descriptor: a link is
// reported as a link, and the name is looked up in the folder that was
// listed even if the path is replaced meanwhile.
WatchedFolderListing listFolder(const QString& path) {
    WatchedFolderListing folder;
    folder.path = path;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (dir == nullptr)
        return folder;
    folder.present = true;
    const int descriptor = ::dirfd(dir);
    struct stat folderStatus {};
    if (::fstat(descriptor, &folderStatus) == 0) {
        folder.device = quint64(folderStatus.st_dev);
        folder.inode = quint64(folderStatus.st_ino);
    }
    QList<QByteArray> rawNames;
    bool readToEnd = false;
    for (;;) {
        // readdir tells the end from a failure only through errno.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            readToEnd = errno == 0;
            break;
        }
        rawNames.append(QByteArray(entry->d_name));
    }
    if (readToEnd) {
        QSet<QString> lowerCaseNames;
        QList<std::pair<QByteArray, QString>> documents;
        for (const QByteArray& rawName : std::as_const(rawNames)) {
            if (rawName == "." || rawName == "..")
                continue;
            const QString name = QFile::decodeName(rawName);
            lowerCaseNames.insert(name.toLower());
            if (isDocumentName(name))
                documents.emplaceBack(rawName, name);
        }
        for (const auto& [rawName, name] : std::as_const(documents)) {
            struct stat status {};
            if (::fstatat(descriptor, rawName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode)) {
                continue; // gone since it was listed, or no regular file
            }
            WatchedFolderEntry file;
            file.path = filePathIn(path, name);
            file.size = qint64(status.st_size);
            file.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
            file.downloadBeside = hasDownloadBeside(name, lowerCaseNames);
            folder.files.append(file);
        }
        folder.listed = true;
    }
    ::closedir(dir);
    return folder;
}
#else
// Runs on a pool thread. Without the POSIX calls a failed listing cannot be
// told from an empty one; such a folder only loses its pending files.
WatchedFolderListing listFolder(const QString& path) {
    WatchedFolderListing folder;
    folder.path = path;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return folder;
    folder.present = true;
    folder.listed = true;
    const QStringList names = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QSet<QString> lowerCaseNames;
    for (const QString& name : names)
        lowerCaseNames.insert(name.toLower());
    for (const QString& name : names) {
        if (!isDocumentName(name))
            continue;
        const QFileInfo file(filePathIn(path, name));
        if (file.isSymLink() || !file.isFile())
            continue;
        WatchedFolderEntry entry;
        entry.path = filePathIn(path, name);
        entry.size = file.size();
        entry.modifiedNs = file.lastModified().toMSecsSinceEpoch() * 1000000;
        entry.downloadBeside = hasDownloadBeside(name, lowerCaseNames);
        folder.files.append(entry);
    }
    return folder;
}
#endif

// Runs on a pool thread; blocks for as long as the file systems take.
WatchedFolderScan scanFolders(const QStringList& folders) {
    WatchedFolderScan scan;
    scan.startedMs = monotonicMs();
    for (const QString& folder : folders)
        scan.folders.append(listFolder(folder));
    scan.finishedMs = monotonicMs();
    return scan;
}

} // namespace

QStringList cleanedWatchFolders(const QStringList& folders) {
    QStringList cleaned;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            continue;
        const QString path = QDir::cleanPath(folder);
        if (!cleaned.contains(path))
            cleaned.append(path);
    }
    return cleaned;
}

QVariantMap watchSettingsToVariantMap(const WatchSettings& settings) {
    QVariantMap map;
    map.insert(foldersKey, QVariant(settings.folders));
    map.insert(takePdfsKey, QVariant(settings.takePdfs));
    map.insert(takeImagesKey, QVariant(settings.takeImages));
    return map;
}

WatchSettings watchSettingsFromVariantMap(const QVariantMap& map) {
    WatchSettings settings;
    settings.folders = cleanedWatchFolders(stringsOf(map.value(foldersKey)));
    settings.takePdfs = flagOf(map.value(takePdfsKey), settings.takePdfs);
    settings.takeImages = flagOf(map.value(takeImagesKey), settings.takeImages);
    return settings;
}

QString watchSettingsToJson(const WatchSettings& settings) {
    ordered_json json = ordered_json::object();
    json["folders"] = json_text::stringArray(settings.folders);
    json["take_pdfs"] = settings.takePdfs;
    json["take_images"] = settings.takeImages;
    return json_text::dump(json);
}

WatchSettings watchSettingsFromJson(const QString& text) {
    WatchSettings settings;
    const auto json = json_text::parseAs(text, ordered_json::value_t::object);
    if (!json)
        return settings;
    const auto folders = json->find("folders");
    if (folders != json->end() && folders->is_array()) {
        QStringList texts;
        for (const auto& element : *folders) {
            if (element.is_string())
                texts.append(QString::fromStdString(element.get<std::string>()));
        }
        settings.folders = cleanedWatchFolders(texts);
    }
    const auto takePdfs = json->find("take_pdfs");
    if (takePdfs != json->end() && takePdfs->is_boolean())
        settings.takePdfs = takePdfs->get<bool>();
    const auto takeImages = json->find("take_images");
    if (takeImages != json->end() && takeImages->is_boolean())
        settings.takeImages = takeImages->get<bool>();
    return settings;
}

QString offeredKey(const QString& absolutePath, qint64 size, qint64 modifiedNs) {
    return QString::number(modifiedNs) + QLatin1Char('|') + QString::number(size) +
           QLatin1Char('|') + absolutePath;
}

QString offeredKeysToJson(const QStringList& keys) {
    return json_text::dump(json_text::stringArray(keys));
}

QSet<QString> offeredKeysFromJson(const QString& text) {
    QSet<QString> keys;
    const auto json = json_text::parseAs(text, ordered_json::value_t::array);
    if (!json)
        return keys;
    for (const auto& element : *json) {
        if (element.is_string())
            keys.insert(QString::fromStdString(element.get<std::string>()));
    }
    return keys;
}

bool isWatchedFileName(const QString& fileName, const WatchSettings& settings) {
    return !isUnfinishedOrHidden(fileName) && isKindTaken(fileName, settings);
}

WatchedFolders::WatchedFolders(WatchTiming timing, QObject* parent)
    : QObject(parent), m_timing(timing), m_watcher(new QFileSystemWatcher(this)),
      m_scanTimer(new QTimer(this)), m_settleTimer(new QTimer(this)),
      m_eventTimer(new QTimer(this)) {
    if (m_timing.scanIntervalMs > 0)
        m_scanTimer->setInterval(m_timing.scanIntervalMs);
    m_settleTimer->setSingleShot(true);
    // A coarse timer may fire a little early, and a check before the file
    // can have settled is a listing for nothing.
    m_settleTimer->setTimerType(Qt::PreciseTimer);
    m_eventTimer->setSingleShot(true);
    m_eventTimer->setInterval(eventCoalescingMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_watching && !m_eventTimer->isActive())
            m_eventTimer->start();
    });
    connect(m_eventTimer, &QTimer::timeout, this, [this] { requestScan(); });
    connect(m_scanTimer, &QTimer::timeout, this, [this] { requestScan(); });
    connect(m_settleTimer, &QTimer::timeout, this, [this] { requestScan(); });
}

WatchedFolders::~WatchedFolders() = default;

void WatchedFolders::start(const WatchSettings& settings, const QSet<QString>& alreadyOffered) {
    stop();
    m_settings = settings;
    m_settings.folders = cleanedWatchFolders(settings.folders);
    m_offered = alreadyOffered;
    m_folders.clear();
    for (const QString& folder : std::as_const(m_settings.folders))
        m_folders.insert(folder, FolderState{});
    m_watching = true;
    m_startPhase = StartPhase::FirstListing;
    if (m_timing.scanIntervalMs > 0)
        m_scanTimer->start();
    startScan();
}

void WatchedFolders::stop() {
    ++m_generation;
    m_watching = false;
    m_scanRunning = false;
    m_scanAgain = false;
    m_scanTimer->stop();
    m_settleTimer->stop();
    m_eventTimer->stop();
    const QStringList watched = m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_observed.clear();
    m_startPhase = StartPhase::Reported;
    m_startCandidates.clear();
    m_existing.clear();
}

QStringList WatchedFolders::offeredKeys() const {
    QStringList keys;
    keys.reserve(m_offered.size());
    for (const QString& key : m_offered) {
        const auto folder = m_folders.constFind(folderOf(pathOfKey(key)));
        if (folder != m_folders.cend() && folder->listed && !folder->keys.contains(key))
            continue;
        keys.append(key);
    }
    keys.sort();
    return keys;
}

void WatchedFolders::requestScan() {
    if (!m_watching)
        return;
    if (m_scanRunning) {
        m_scanAgain = true;
        return;
    }
    startScan();
}

void WatchedFolders::startScan() {
    m_scanRunning = true;
    m_scanAgain = false;
    const quint64 generation = m_generation;
    // QThreadPool takes a copyable function; the promise is move-only.
    auto promise = std::make_shared<QPromise<WatchedFolderScan>>();
    auto* watcher = new QFutureWatcher<WatchedFolderScan>(this);
    connect(watcher, &QFutureWatcher<WatchedFolderScan>::finished, this,
            [this, watcher, generation] {
                watcher->deleteLater();
                if (generation != m_generation)
                    return;
                m_scanRunning = false;
                applyScan(watcher->result());
            });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, folders = m_settings.folders] {
        promise->addResult(scanFolders(folders));
        promise->finish();
    });
}

void WatchedFolders::applyScan(const WatchedFolderScan& scan) {
    struct Completed {
        QString path;
        qint64 modifiedNs = 0;
    };
    QList<Completed> completed;
    QHash<QString, Observation> observed;
    const bool firstListing = m_startPhase == StartPhase::FirstListing;
    for (const WatchedFolderListing& folder : scan.folders) {
        FolderState& state = m_folders[folder.path];
        updateWatch(folder, state);
        if (!folder.listed)
            continue; // its pending files start over once it can be listed again
        QSet<QString> keys;
        for (const WatchedFolderEntry& file : folder.files) {
            const QString key = offeredKey(file.path, file.size, file.modifiedNs);
            keys.insert(key);
            if (m_offered.contains(key) || file.downloadBeside ||
                !isKindTaken(file.path, m_settings))
                continue;
            if (firstListing)
                m_startCandidates.insert(file.path);
            const auto seen = m_observed.constFind(file.path);
            if (seen == m_observed.cend() || seen->size != file.size ||
                seen->modifiedNs != file.modifiedNs) {
                observed.insert(file.path,
                                Observation{file.size, file.modifiedNs, scan.finishedMs});
            } else if (file.size > 0 && scan.startedMs - seen->sinceMs >= m_timing.settleMs) {
                m_offered.insert(key);
                completed.append(Completed{file.path, file.modifiedNs});
            } else {
                observed.insert(file.path, *seen);
            }
        }
        state.keys = std::move(keys);
        state.listed = true;
    }
    // Files no longer listed (gone, renamed, their folder missing) are
    // forgotten with the old map.
    m_observed = std::move(observed);

    if (firstListing) {
        m_startPhase = StartPhase::Settling;
        m_startSettledAtMs = scan.finishedMs + m_timing.settleMs;
    }
    std::sort(completed.begin(), completed.end(), [](const Completed& a, const Completed& b) {
        return a.modifiedNs != b.modifiedNs ? a.modifiedNs < b.modifiedNs : a.path < b.path;
    });
    QStringList arrived;
    for (const Completed& file : std::as_const(completed)) {
        if (m_startPhase == StartPhase::Settling && m_startCandidates.contains(file.path))
            m_existing.append(file.path);
        else
            arrived.append(file.path);
    }
    // Files of the first listing can settle no earlier than one settle period
    // after it; those still changing then arrive later, one by one.
    bool existingDecided = false;
    QStringList existing;
    if (m_startPhase == StartPhase::Settling &&
        (m_startCandidates.isEmpty() || scan.startedMs >= m_startSettledAtMs)) {
        m_startPhase = StartPhase::Reported;
        m_startCandidates.clear();
        existing = std::exchange(m_existing, QStringList());
        existingDecided = true;
    }

    scheduleSettleCheck();
    if (m_scanAgain)
        startScan();

    if (!arrived.isEmpty())
        debugLog(QStringLiteral("監視フォルダーの新しい書類: ") +
                 arrived.join(QStringLiteral("、")));
    // A receiver may stop or restart the watch; what was decided for the old
    // one is not reported after that.
    const quint64 generation = m_generation;
    if (existingDecided)
        emit existingFound(existing);
    if (generation == m_generation && !arrived.isEmpty())
        emit documentsArrived(arrived);
}

void WatchedFolders::updateWatch(const WatchedFolderListing& folder, FolderState& state) {
    const bool watched = m_watcher->directories().contains(folder.path);
    if (!folder.present) {
        if (watched)
            m_watcher->removePath(folder.path);
        if (state.present)
            debugLog(QStringLiteral("監視フォルダーが見つかりません: ") + folder.path);
        state = FolderState{};
        return;
    }
    // A folder removed and made again between two listings: the watch on
    // the old one reports nothing about the new one.
    const bool replaced =
        state.present && (folder.device != state.device || folder.inode != state.inode);
    const bool appeared = !state.present;
    state.present = true;
    state.device = folder.device;
    state.inode = folder.inode;
    if (watched && !replaced)
        return;
    // A refused watch (inotify's limit reached, a file system without
    // events) is asked for again only for a new folder; the listings cover it.
    if (!watched && state.watchRefused && !replaced && !appeared)
        return;
    if (watched)
        m_watcher->removePath(folder.path);
    state.watchRefused = !m_watcher->addPath(folder.path);
    if (state.watchRefused) {
        debugLog(QStringLiteral("監視フォルダーの変更を受け取れません。定期的に確認します: ") +
                 folder.path);
    } else {
        // What was created between the listing and the watch sends no event.
        m_scanAgain = true;
    }
}

void WatchedFolders::scheduleSettleCheck() {
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    qint64 due = none;
    // An empty file never completes by waiting; its content, when it comes,
    // is found by the next listing.
    for (const Observation& seen : std::as_const(m_observed)) {
        if (seen.size > 0)
            due = std::min(due, seen.sinceMs + m_timing.settleMs);
    }
    if (m_startPhase == StartPhase::Settling)
        due = std::min(due, m_startSettledAtMs);
    if (due == none) {
        m_settleTimer->stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(due - monotonicMs() + 1, 0, 24 * 3600 * 1000);
    m_settleTimer->start(int(wait));
}

} // namespace qm
