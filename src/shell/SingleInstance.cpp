#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstance::SingleInstance(QString path) : m_path(std::move(path))
{}

SingleInstance::~SingleInstance()
{
    release();
}

namespace {

// A folder only this user can enter: made 0700 when missing, and refused when it is a link,
// someone else's, or open to others (anyone could then replace or hold the marker).
bool isPrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString SingleInstance::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QStringLiteral("/korvanix");
    // The temporary folder is shared by all users: a private folder each.
    const QString shared = QDir::tempPath() + QStringLiteral("/korvanix-%1").arg(::getuid());
    if (isPrivateFolder(shared))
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
