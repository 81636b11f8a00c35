#include "core/ledger/content_hash_cache.h"

#include "core/base/debug_log.h"
#include "core/filing/filing_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <nlohmann/json.hpp>
#include <optional>

namespace qm {
namespace {

constexpr char cacheFileName[] = "content_hashes.json";
constexpr int formatVersion = 1;
// Far above the table of any save folder (about 150 bytes a document).
constexpr qint64 largestCacheBytes = qint64(64) * 1024 * 1024;

// The cache is read only from a plain file of modest size: a named pipe at
// its path would block the read for good, and a link to a device would be
// read until the memory runs out.
bool isReadableCacheFile(const QFileInfo& info) {
    return info.isFile() && info.size() <= largestCacheBytes;
}

} // namespace

QByteArray sha256OfFile(const QString& path) {
    // The journal's digest reads the file the same way (streamed, a plain
    // file only); the cache keeps the raw bytes.
    const std::optional<ContentDigest> digest = contentDigestOf(path);
    return digest ? QByteArray::fromHex(digest->sha256.toLatin1()) : QByteArray();
}

ContentHashCache::ContentHashCache(QString filePath) : m_filePath(std::move(filePath)) {}

QString ContentHashCache::defaultFilePath() {
#ifdef Q_OS_WIN
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quillmarsh";
#else
    // Same folder as the settings INI file, which XDG_CONFIG_HOME moves.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quillmarsh";
#endif
    return folder + u'/' + QString::fromLatin1(cacheFileName);
}

void ContentHashCache::load() {
    if (m_filePath.isEmpty()) {
        return;
    }
    const QFileInfo info(m_filePath);
    if (!info.exists()) {
        return;
    }
    if (!isReadableCacheFile(info)) {
        debugLog(QStringLiteral("ハッシュキャッシュが通常のファイルではないため読み込みません: ") +
                 m_filePath);
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QHash<QString, Entry> loaded;
    try {
        const auto document = nlohmann::json::parse(file.readAll().toStdString());
        if (document.at("version").get<int>() != formatVersion) {
            throw std::runtime_error("unknown version");
        }
        for (const auto& [path, value] : document.at("files").items()) {
            Entry entry;
            entry.size = value.at(0).get<qint64>();
            entry.modifiedMs = value.at(1).get<qint64>();
            entry.digest = QByteArray::fromHex(value.at(2).get<std::string>().c_str());
            if (entry.digest.size() == 32) {
                loaded.insert(QString::fromStdString(path), entry);
            }
        }
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("ハッシュキャッシュを読み込めません(作り直します): ") +
                 QString::fromLocal8Bit(failure.what()));
        loaded.clear();
    }
    const QMutexLocker lock(&m_mutex);
    m_entries = std::move(loaded);
    m_dirty = false;
}

void ContentHashCache::save() {
    if (m_filePath.isEmpty()) {
        return;
    }
    nlohmann::json files = nlohmann::json::object();
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_dirty) {
            return;
        }
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            files[it.key().toStdString()] =
                nlohmann::json::array({it->size, it->modifiedMs, it->digest.toHex().toStdString()});
        }
        m_dirty = false;
    }
    // Written only over a plain file or none: saving through a link would
    // replace whatever the link points to.
    const QFileInfo info(m_filePath);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        debugLog(
            QStringLiteral("ハッシュキャッシュの場所が通常のファイルではないため保存しません: ") +
            m_filePath);
        return;
    }
    const nlohmann::json document = {{"version", formatVersion}, {"files", std::move(files)}};
    QDir().mkpath(m_filePath.left(m_filePath.lastIndexOf(u'/')));
    QSaveFile out(m_filePath);
    const std::string text =
        document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.commit()) {
        debugLog(QStringLiteral("ハッシュキャッシュを保存できません: ") + out.errorString());
    }
}

QByteArray ContentHashCache::hashOf(const QString& path, qint64 size, qint64 modifiedMs) {
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_entries.constFind(path);
        if (found != m_entries.cend() && found->size == size && found->modifiedMs == modifiedMs) {
            return found->digest;
        }
    }
    const QByteArray digest = sha256OfFile(path);
    if (!digest.isEmpty()) {
        const QMutexLocker lock(&m_mutex);
        m_entries.insert(path, Entry{size, modifiedMs, digest});
        m_dirty = true;
    }
    return digest;
}

void ContentHashCache::forgetMissingBelow(const QString& root, const QSet<QString>& present) {
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    const QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key().startsWith(prefix) && !present.contains(it.key())) {
            it = m_entries.erase(it);
            m_dirty = true;
        } else {
            ++it;
        }
    }
}

qsizetype ContentHashCache::size() const {
    const QMutexLocker lock(&m_mutex);
    return m_entries.size();
}

} // namespace qm
