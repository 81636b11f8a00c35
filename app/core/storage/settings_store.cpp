#include "core/storage/settings_store.h"

#include "core/base/errors.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace qm {
namespace {

constexpr char organisationName[] = "quillmarsh";
constexpr char applicationName[] = "quillmarsh";

// Explicit names rather than QCoreApplication's, so the CLI, the app and the
// tests open the same store whatever the process calls itself.
std::unique_ptr<QSettings> openApplicationStore() {
#ifdef Q_OS_WIN
    const auto format = QSettings::NativeFormat;
#else
    // An INI file under the configuration folder, which XDG_CONFIG_HOME moves.
    const auto format = QSettings::IniFormat;
#endif
    return std::make_unique<QSettings>(format, QSettings::UserScope,
                                       QString::fromLatin1(organisationName),
                                       QString::fromLatin1(applicationName));
}

QString statusText(QSettings::Status status) {
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("access denied");
    case QSettings::FormatError:
        return QStringLiteral("the stored settings are damaged");
    case QSettings::NoError:
        break;
    }
    return QStringLiteral("unknown error");
}

// sync() also reports an AccessError when it merely cannot take its lock
// file (a read-only configuration folder); the values can still be read then.
bool readable(const QSettings& settings) {
    switch (settings.status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        return false;
    case QSettings::AccessError:
        break;
    }
    const QFileInfo file(settings.fileName());
    return settings.format() == QSettings::NativeFormat || !file.exists() || file.isReadable();
}

} // namespace

SettingsStore::SettingsStore() : m_settings(openApplicationStore()) {}

SettingsStore::SettingsStore(const QString& iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

std::optional<QString> SettingsStore::readString(const QString& key) const {
    const QMutexLocker lock(&m_mutex);
    // Picks up what another process (the CLI or the app) wrote meanwhile.
    m_settings->sync();
    if (!readable(*m_settings)) {
        throw FileSystemError(QStringLiteral("Cannot read settings: ") +
                                  statusText(m_settings->status()),
                              location());
    }
    const QVariant value = m_settings->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QString) {
        throw FileSystemError(QStringLiteral("The stored value of \"%1\" is not a string").arg(key),
                              location());
    }
    return value.toString();
}

void SettingsStore::writeString(const QString& key, const QString& value) {
    const QMutexLocker lock(&m_mutex);
    const QVariant previous = m_settings->value(key);
    m_settings->setValue(key, value);
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status != QSettings::NoError) {
        // QSettings keeps an unwritten value in its process-wide cache and
        // would hand it to the next read; put back what is on disk.
        if (previous.isValid()) {
            m_settings->setValue(key, previous);
        } else {
            m_settings->remove(key);
        }
        throw FileSystemError(QStringLiteral("Cannot write settings: ") + statusText(status),
                              location());
    }
}

QString SettingsStore::location() const {
    return m_settings->fileName();
}

} // namespace qm
