// A chat host in a process of its own, for what must be measured apart from the test's own
// sockets: its descriptors and its memory. It prints "ready PORT CAP" once it listens, answers
// "probe" (can it still open files and start a thread?) and "counts" on its standard input, and
// prints every message the suite would have shown as "message: TEXT". It ends when its input
// closes.
//   chat_test_host [--nofile N]
#include "RawPeer.h"

#include "chat/ChatServer.h"
#include "common/Prompter.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class PrintingPrompter : public Prompter
{
public:
    void message(const QString &text) override { say("message: " + text.toUtf8()); }
    bool askYesNo(const QString &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }

    static void say(const QByteArray &line)
    {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }
};

// What the rest of the suite needs now and then: a few files and a thread with an event loop.
QByteArray probe()
{
    std::vector<int> files;
    for (int i = 0; i < 64; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        files.push_back(fd);
    }
    const size_t opened = files.size();
    for (const int fd : files)
        ::close(fd);
    QThread thread;
    thread.start();
    const bool started = thread.isRunning();
    thread.quit();
    thread.wait();
    return opened == 64 && started ? "probe ok" : "probe failed " + QByteArray::number(opened);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--nofile") == 0) {
            const rlim_t n = rlim_t(std::atol(argv[i + 1]));
            const rlimit limit{n, n};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                return 3;
        }
    }
    QCoreApplication app(argc, argv);
    PrintingPrompter prompter;
    Prompter::install(&prompter);
    ChatServer server;
    const quint16 port = startOnFreePorts(server);
    if (port == 0)
        return 2;
    PrintingPrompter::say("ready " + QByteArray::number(port) + ' ' +
                          QByteArray::number(server.connectionCap()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "probe")
                PrintingPrompter::say(probe());
            else if (command == "counts")
                PrintingPrompter::say("counts " + QByteArray::number(server.mainConnectionCount()) +
                                      ' ' + QByteArray::number(server.nickConnectionCount()));
        }
    });
    const int code = QCoreApplication::exec();
    Prompter::install(nullptr);
    return code;
}
