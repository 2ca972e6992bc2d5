#pragma once

#include "common/KorError.h"

#include <QFile>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `job` in a child process that may take `seconds` and `memory` bytes more than this one
// holds now; its exit status, or -1 when it was stopped (out of time or memory, a crash). A job
// that blocks or floods fails the test instead of freezing it.
inline int boundedInChild(const std::function<int()> &job, unsigned seconds, qint64 memory)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        // The sanitizers reserve far more address space than they use.
#if !defined(__SANITIZE_ADDRESS__)
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly)) {
            const rlim_t now = rlim_t(statm.readLine().split(' ').first().toLongLong()) *
                               rlim_t(sysconf(_SC_PAGESIZE));
            const rlimit limit{now + rlim_t(memory), now + rlim_t(memory)};
            setrlimit(RLIMIT_AS, &limit);
        }
#endif
        _exit(job());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/// Whether `read`, run in a bounded child, refuses the state file at `path` with an error that
/// names it, within `seconds` and `memory` bytes.
inline bool refusedInChild(const std::function<void()> &read, const QString &path,
                           unsigned seconds = 10, qint64 memory = 256 * 1024 * 1024)
{
    return boundedInChild(
               [&] {
                   try {
                       read();
                       return 1;
                   } catch (const KorError &error) {
                       return error.message().contains(path) ? 0 : 2;
                   }
               },
               seconds, memory) == 0;
}
