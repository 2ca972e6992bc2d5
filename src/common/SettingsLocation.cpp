/*
 * Builds the candidate paths as text, without checking whether a file exists there.
 */
#include "common/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString FileName = QStringLiteral("korvanix.kvo");
}

namespace SettingsLocation {

QString firstCandidate()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is treated as unset, as the XDG rules ask; otherwise the path would change
    // with the working directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QLatin1Char('/') + FileName;
}

QString secondCandidate()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()) + QLatin1Char('/') + FileName;
}

QString folderOf(const QString &candidate)
{
    return QFileInfo(candidate).absolutePath();
}

} // namespace SettingsLocation
