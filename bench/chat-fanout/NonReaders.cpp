/*
 * Fills a chat host with peers that register a nick and then never read, floods them through one
 * talker that does read, and samples the host's resident memory before, during and after it drops
 * them. One event loop drives the sockets: callbacks set flags and counters such as `connected`,
 * `dropped` and `talkerClosed`, and the main path waits on them between phases. The order matters:
 * the talker connects, the others join, the nick list shows everybody, and only then does the
 * flood start. A last short message must come back to the talker, which shows that the host still
 * relays.
 */
#include "NonReaders.h"

#include "EventLoop.h"
#include "Fanout.h"

#include <algorithm>
#include <vector>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int talkerLineBytes = 4000;
constexpr size_t talkerBacklog = 64 * 1024;

// The nick list the talker last received ends with `count` registered nicks.
bool registered(const std::string &lists, int count)
{
    // Without a final line break the list is still arriving, so the caller keeps waiting.
    if (lists.size() < 2 || lists.compare(lists.size() - 2, 2, "\r\n") != 0)
        return false;
    // Walks backwards, one entry per round. With "a\r\nb\r\n" and `count` 2, `end` starts at 4 and
    // the break at 1 puts `from` at 3, which gives "b"; then `end` is 1, no earlier break exists,
    // "a" starts at 0 and `k + 1` is 2, so the answer is true.
    size_t end = lists.size() - 2;
    for (int k = 0; k < count; ++k) {
        const size_t previous = end == 0 ? std::string::npos : lists.rfind("\r\n", end - 1);
        const size_t from = previous == std::string::npos ? 0 : previous + 2;
        // An entry that begins with a loopback address stands where a nick should be, so somebody
        // has not registered yet.
        if (end == from || lists.compare(from, 4, "127.") == 0)
            return false;
        if (previous == std::string::npos)
            return k + 1 == count;
        end = previous;
    }
    return true;
}
} // namespace

NonReaderDrop dropNonReaders(uint16_t port, int serverPid, int count)
{
    NonReaderDrop result;
    EventLoop loop;
    std::vector<int> fds;
    const auto closeAll = [&] {
        for (const int fd : fds) {
            loop.unwatch(fd);
            ::close(fd);
        }
    };
    // The talker reads everything and keeps only the end of what it got.
    const int talkerMain = connectFrom(addressOf(2, 0), port);
    std::string heard, lists, pending;
    bool talkerUp = false, talkerClosed = false;
    fds.push_back(talkerMain);
    // Sends until the socket takes no more and keeps the rest for the next EPOLLOUT. That event is
    // requested only while bytes remain, since an idle socket is nearly always writable and would
    // keep waking the loop.
    const auto flush = [&] {
        while (!pending.empty()) {
            const ssize_t n = ::send(talkerMain, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            pending.erase(0, size_t(n));
        }
        loop.change(talkerMain, EPOLLIN | EPOLLRDHUP | (pending.empty() ? 0u : uint32_t(EPOLLOUT)));
    };
    const auto openNick = [&](int block, int index, const std::string &nick, bool reads) {
        const int fd = connectFrom(addressOf(block, index), uint16_t(port + 1), reads ? 0 : 4096);
        fds.push_back(fd);
        // The callback outlives this call, so `fd`, `nick` and `reads` are copied; what it holds
        // by reference belongs to the outer function.
        loop.watch(fd, EPOLLOUT, [&, fd, nick, reads](uint32_t events) {
            // epoll reports these two even for an empty event mask, which is what a non-reader's
            // nick socket has after its nick is sent.
            if (events & (EPOLLHUP | EPOLLERR)) {
                loop.unwatch(fd);
                return;
            }
            if (events & EPOLLOUT) {
                ::send(fd, nick.data(), nick.size(), MSG_NOSIGNAL);
                loop.change(fd, reads ? uint32_t(EPOLLIN) : 0u);
            }
            if (events & EPOLLIN) {
                char buffer[65536];
                ssize_t n;
                while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                    lists.append(buffer, size_t(n));
                // 16 bytes per nick hold one whole list: "talker" with its line break takes 8,
                // "n999" takes 6.
                if (lists.size() > size_t(count + 1) * 16)
                    lists.erase(0, lists.size() - size_t(count + 1) * 16);
            }
        });
    };
    loop.watch(talkerMain, EPOLLOUT | EPOLLIN | EPOLLRDHUP, [&](uint32_t events) {
        if (!talkerUp && (events & EPOLLOUT)) {
            talkerUp = true;
            openNick(2, 0, "talker", true);
        }
        if (events & EPOLLIN) {
            char buffer[65536];
            ssize_t n;
            while ((n = ::recv(talkerMain, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                heard.append(buffer, size_t(n));
            if (n == 0) {
                talkerClosed = true;
                loop.unwatch(talkerMain);
                return;
            }
            if (heard.size() > 64)
                heard.erase(0, heard.size() - 64);
        }
        flush();
    });
    if (!loop.runUntil([&] { return talkerUp; }, 10000)) {
        result.error = "the talker did not connect";
        closeAll();
        return result;
    }

    int connected = 0;
    int dropped = 0;
    std::vector<char> up(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const int fd = connectFrom(addressOf(3, i), port, 4096);
        fds.push_back(fd);
        loop.watch(fd, EPOLLOUT, [&, fd, i](uint32_t events) {
            if (!up[size_t(i)] && (events & EPOLLOUT)) {
                up[size_t(i)] = 1;
                ++connected;
                loop.change(fd, EPOLLRDHUP); // never reads: only its end is watched
                openNick(3, i, "n" + std::to_string(i), false);
            } else if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                ++dropped;
                loop.unwatch(fd);
            }
        });
        // At most 50 connections are in progress at once: at `i` 49 all 50 must be up before the
        // next begins. A timeout only stops opening more; the wait for the nick list then decides
        // the outcome.
        if (i % 50 == 49 && !loop.runUntil([&] { return connected == i + 1; }, 10000))
            break;
    }
    if (!loop.runUntil([&] { return registered(lists, count + 1); }, 60000)) {
        result.error = "the non-readers did not all register";
        closeAll();
        return result;
    }

    result.beforeKb = residentKb(serverPid);
    const std::string line(talkerLineBytes, 'z');
    const int64_t start = nowNs();
    result.peakKb = result.beforeKb;
    // Each tick tops the backlog up to at least 64 KiB, which is 17 lines from empty, and samples
    // memory. The wait also ends when the talker itself is closed, so a true result does not yet
    // mean success.
    const bool allDropped = loop.runUntil([&] { return dropped == count || talkerClosed; }, 120000,
                                          [&] {
                                              while (pending.size() < talkerBacklog)
                                                  pending += line;
                                              flush();
                                              result.peakKb =
                                                  std::max(result.peakKb, residentKb(serverPid));
                                          },
                                          10);
    result.seconds = double(nowNs() - start) / 1e9;
    pending.clear();
    // Runs the loop for a full second instead of sleeping, so the talker goes on reading what was
    // already under way.
    loop.runUntil([] { return false; }, 1000);
    result.afterKb = residentKb(serverPid);
    pending = "fin";
    flush();
    const bool heardBack = loop.runUntil(
        [&] {
            // The 13 bytes must be the very end of what was heard. Leftover 'z' bytes between the
            // prefix and "fin" would not match.
            return heard.size() >= 13 && heard.compare(heard.size() - 13, 13, "<talker>: fin") == 0;
        },
        30000);
    closeAll();
    if (!allDropped || talkerClosed)
        result.error = "the host kept " + std::to_string(count - dropped) + " non-readers" +
                       (talkerClosed ? " and dropped the talker" : "");
    else if (!heardBack)
        result.error = "the talker was not heard after the drop";
    result.ok = result.error.empty();
    return result;
}
