#include "shell/SingleInstance.h"

#include "common/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(QString path) : m_path(std::move(path))
{}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QStringLiteral("/korvanix");
    // The temporary folder is shared by all users: a private folder each.
    const QString shared = PrivateFolder::temporary();
    if (!shared.isEmpty())
        return shared + QStringLiteral("/korvanix");
    // Someone planted that name: the user's own state folder cannot be planted by others.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    state += QStringLiteral("/korvanix");
    QDir().mkpath(state);
    return state + QStringLiteral("/korvanix.marker");
}

bool SingleInstance::anotherIsRunning()
{
    if (m_fd >= 0)
        return false;
    // O_NOFOLLOW: in a shared temporary folder a planted link must not lead elsewhere.
    const QByteArray path = QFile::encodeName(m_path);
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int result = -1;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        return false;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void SingleInstance::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
