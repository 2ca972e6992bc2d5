#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <random>

// Real files for the splitter tests.
namespace SplitterFiles {

/// Writes `size` pseudo-random bytes (fixed by `seed`) to `path`.
inline bool make(const QString &path, qint64 size, unsigned seed = 1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 random(seed);
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        for (char &c : block)
            c = static_cast<char>(random());
        const qint64 n = std::min<qint64>(block.size(), size - done);
        if (file.write(block.constData(), n) != n)
            return false;
        done += n;
    }
    return file.flush();
}

/// True when both files hold the same bytes.
inline bool same(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 block = 4 << 20;
    while (!fa.atEnd()) {
        if (fa.read(block) != fb.read(block))
            return false;
    }
    return true;
}

/// The bytes of `path`.
inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes `bytes` to `path`.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace SplitterFiles
