#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>

// What every bench prints beside its figures: the commit it measured and the machine's load,
// before and after, so that a figure can be told from one taken on a busy machine.
namespace RunInfo {

/// The commit of the source tree at `sourceDir`, with "+ local changes" when files differ from
/// it; "unknown commit" outside a git checkout.
inline QString commit(const QString &sourceDir)
{
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), sourceDir, QStringLiteral("log"),
                                      QStringLiteral("-1"), QStringLiteral("--format=%h %s")});
    if (!git.waitForFinished(5000) || git.exitCode() != 0)
        return QStringLiteral("unknown commit");
    QString text = QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    if (text.size() > 70)
        text = text.left(67) + QStringLiteral("...");
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), sourceDir, QStringLiteral("status"),
                                      QStringLiteral("--porcelain"), QStringLiteral("--"),
                                      QStringLiteral("src"), QStringLiteral("bench")});
    if (git.waitForFinished(5000) && !git.readAllStandardOutput().trimmed().isEmpty())
        text += QStringLiteral(" + local changes");
    return QStringLiteral("commit ") + text;
}

/// The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

/// Prints "<bench>: <commit>, load before <load>" on its own line.
inline void printStart(const char *bench, const QString &sourceDir)
{
    std::printf("%s: %s, load before %s\n", bench, qPrintable(commit(sourceDir)),
                qPrintable(load()));
}

/// Prints "load after <load>" on its own line.
inline void printEnd()
{
    std::printf("load after %s\n", qPrintable(load()));
}

} // namespace RunInfo
