/*
 * Seals passwords with libsodium's secretbox under a key kept in a file, and opens them again.
 * Both directions fetch the key through key(), which reads the file on each call; only protect()
 * lets it create one. Failures to get the key are thrown when protecting but become nullopt when
 * revealing.
 */
#include "mail/SecretStore.h"

#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String Prefix("kvx1:");

void ensureSodium()
{
    // The static runs sodium_init once per process. It returns 1 when the library was already
    // initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw InOutError(EIO);
}

QByteArray readKey(const QByteArray &path)
{
    // O_NOFOLLOW makes a symbolic link at this path an error. Only a missing file counts as "no
    // key yet"; other failures are thrown.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QByteArray();
        throw InOutError(errno);
    }
    // One byte of room beyond the 32 exposes a file that is too long: it reads as 33 bytes and is
    // refused, as is a short one.
    QByteArray key(crypto_secretbox_KEYBYTES + 1, '\0');
    const ssize_t got = ::read(fd, key.data(), key.size());
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (got < 0)
        throw InOutError(error);
    if (got != crypto_secretbox_KEYBYTES)
        throw InOutError(EINVAL);
    key.resize(crypto_secretbox_KEYBYTES);
    return key;
}

// Written under a temporary name and linked into place, so two processes never see half a key
// and the first one to finish wins.
QByteArray makeKey(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw InOutError(errno ? errno : EACCES);
    // The temporary file sits in the key's own folder because link cannot cross file systems.
    // mkostemp replaces the X's in place, so `pattern` then holds the real name.
    QByteArray pattern = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw InOutError(errno);
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    // The steps stop at the first failure, and the key is flushed to disk before it gets its final
    // name.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.constData(), key.size()) == key.size() && ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    const QByteArray target = QFile::encodeName(path);
    // link fails with EEXIST when the target exists, where rename would replace it and leave
    // passwords sealed under the old key unreadable. The loser of a race reads the winner's key
    // below.
    const bool linked = written && ::link(pattern.constData(), target.constData()) == 0;
    if (written && !linked)
        error = errno;
    ::unlink(pattern.constData());
    if (!written || (!linked && error != EEXIST))
        throw InOutError(error);
    return linked ? key : readKey(target);
}

} // namespace

QString SecretStore::defaultKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/korvanix/key");
}

SecretStore::SecretStore(QString keyPath) : m_keyPath(std::move(keyPath))
{}

QByteArray SecretStore::key(bool create) const
{
    ensureSodium();
    const QByteArray existing = readKey(QFile::encodeName(m_keyPath));
    if (!existing.isEmpty() || !create)
        return existing;
    return makeKey(m_keyPath);
}

QString SecretStore::protect(const QString &plain) const
{
    if (plain.isEmpty())
        return QString();
    const QByteArray secret = key(true);
    const QByteArray message = plain.toUtf8();
    // Layout: 24-byte nonce, 16-byte MAC, ciphertext as long as the text. "abc" makes 43 bytes, or
    // 60 base64 characters after the prefix.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                      '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; the same password gives
    // a different result each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          message.size(), nonce,
                          reinterpret_cast<const unsigned char *>(secret.constData()));
    return Prefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretStore::reveal(const QString &stored) const
{
    if (!stored.startsWith(Prefix))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    // Anything under 40 bytes cannot hold nonce and MAC, and would make the size of `plain` below
    // negative.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    QByteArray secret;
    try {
        // No key is created here, since a new one could not open an existing value.
        secret = key(false);
    } catch (const InOutError &) {
        return std::nullopt;
    }
    if (secret.isEmpty())
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // Nonzero means the MAC did not match: another key or altered data.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
            reinterpret_cast<const unsigned char *>(secret.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}
