/*
 * Drives a crowd of loopback clients against one chat server and turns what they receive into
 * latency, loss, CPU and memory figures. The order of use is fixed: join opens the sockets in
 * waves and waits for registration, then paced or burst sends numbered lines through deliver.
 * Arriving bytes reach readMain from the event loop, are split into lines for the parser of the
 * wire in use, and end in take, which compares them with what the senders recorded in m_expected.
 * The per-participant counts kept there tell deliver when to stop waiting. No state is locked:
 * handlers and ticks are meant to run inside runUntil.
 */
#include "Fanout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Has to match the channel named in the configuration that main.cpp writes for ngircd.
const std::string channel = "#bench";
constexpr int joinBatch = 50; // stays within the listeners' backlog
// Bounds one wait, for a batch to connect or a wave to register, not the join as a whole.
constexpr int stepTimeoutMs = 30000;
// A pause this long without new bytes ends quiet. Both join and deliver read the server's CPU
// before that pause, so it is not in their figures.
constexpr int quietMs = 300;
// Five milliseconds between two readings of the host's CPU; with idleSamples at 10, the host must
// stay unchanged for about 50 ms to count as idle.
constexpr int64_t sampleNs = 5000000;
// Samples of unchanged host CPU that show the host idle, its joins done, before a list.
constexpr int idleSamples = 10;
} // namespace

// Looks for a line such as "VmRSS:   1234 kB"; stoll skips the blanks and stops at the unit, which
// gives 1234. If the process is gone the stream does not open, the loop is skipped and the result
// is 0.
int64_t residentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

// Sums the first field of schedstat, the time on a CPU, over the threads that exist at this
// moment. The callers here compare or subtract readings, so one value alone means little.
int64_t cpuMicroseconds(int pid)
{
    // The scheduler's nanosecond count of every thread; the tick counts of /proc/PID/stat are
    // too coarse for a few hundred joins.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(tasks.c_str());
    if (!dir)
        return 0;
    int64_t ns = 0;
    while (const dirent *entry = ::readdir(dir)) {
        // Leaves out "." and "..", which are not threads.
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        int64_t running = 0;
        // A thread that ended after readdir named it has no file left to read; it then adds
        // nothing.
        if (stat >> running)
            ns += running;
    }
    ::closedir(dir);
    return ns / 1000;
}

// Spreads participants over the last two parts, 250 to each third part, and avoids a final 0 or
// 255: index 0 ends in 0.1, index 249 in 0.250 and index 250 in 1.1.
std::string addressOf(int block, int index)
{
    return "127." + std::to_string(block) + "." + std::to_string(index / 250) + "." +
           std::to_string(index % 250 + 1);
}

// Returns while the connection is still being made. The caller owns the descriptor and learns the
// outcome when the socket becomes writable.
int connectFrom(const std::string &address, uint16_t port, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set before connecting because TCP agrees on its window scale in the handshake; 0 leaves the
    // size to the kernel.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port stays 0, so the kernel picks a free one on the participant's own address.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EINPROGRESS is the usual answer of a non-blocking connect, not a failure;
    // connectedWithoutError reads the real result later.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0 &&
         errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The content depends on seq, so a line mixed with another one does not compare equal. For seq 7
// the text starts "L7.", the first letter is at i = 3, (7 + 3) % 26 = 10, which is 'k', and
// letters follow until 98 bytes are reached.
std::string Fanout::makeLine(int seq)
{
    std::string line = "L" + std::to_string(seq) + ".";
    for (size_t i = line.size(); i < size_t(lineBytes) - 2; ++i)
        line += char('a' + (seq + i) % 26);
    return line;
}

// m_people gets its final size here. Handlers find their participant by index in it, and the outer
// vectors of m_expected and m_sentAt have one entry per sender. Senders are the participants with
// the lowest indexes.
Fanout::Fanout(Wire wire, uint16_t port, int serverPid, int participants, int senders)
    : m_wire(wire), m_port(port), m_serverPid(serverPid), m_senders(senders),
      m_people(size_t(participants)), m_expected(size_t(senders)), m_sentAt(size_t(senders))
{
    for (Participant &p : m_people)
        p.next.assign(size_t(senders), 0);
}

// Sockets leave the loop before they are closed, while the descriptor still names them. After a
// join the nick sockets have been unwatched once already, so unwatch has to accept a descriptor it
// no longer holds.
Fanout::~Fanout()
{
    for (Participant &p : m_people) {
        for (const int fd : {p.main, p.nick}) {
            if (fd >= 0) {
                m_loop.unwatch(fd);
                ::close(fd);
            }
        }
    }
}

// The inverse of nickOf: "u12" gives 12, while "u", "x12" and "u1a" give -1. At most five digits
// are accepted, so the number cannot overflow an int, and an index beyond the participants is
// refused, so a result of 0 or more can index m_people.
int Fanout::indexOf(const std::string &nick) const
{
    if (nick.size() < 2 || nick[0] != 'u' || nick.size() > 6)
        return -1;
    int index = 0;
    for (size_t i = 1; i < nick.size(); ++i) {
        if (nick[i] < '0' || nick[i] > '9')
            return -1;
        index = index * 10 + (nick[i] - '0');
    }
    return index < int(m_people.size()) ? index : -1;
}

// Goes through the out buffer even when the socket could take the bytes at once, so new bytes
// cannot overtake those still waiting.
void Fanout::write(int index, const std::string &bytes)
{
    m_people[size_t(index)].out += bytes;
    flush(index);
}

// Sends until the buffer is empty or the socket takes no more; what is left stays in out. EPOLLOUT
// is asked for only while bytes wait, and the handler set in connectWave then calls this again.
void Fanout::flush(int index)
{
    Participant &p = m_people[size_t(index)];
    while (!p.out.empty()) {
        const ssize_t n = ::send(p.main, p.out.data(), p.out.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        p.out.erase(0, size_t(n));
    }
    m_loop.change(p.main, EPOLLIN | EPOLLRDHUP | (p.out.empty() ? 0u : uint32_t(EPOLLOUT)));
}

// Opens the second connection of our protocol, on the port after the main one, and sends the bare
// nick once connected. From then on it only listens: the participant lists arrive here and are
// collected by readNick.
void Fanout::openNick(int index)
{
    Participant &p = m_people[size_t(index)];
    p.nick = connectFrom(addressOf(1, index), uint16_t(m_port + 1));
    m_loop.watch(p.nick, EPOLLOUT, [this, index](uint32_t events) {
        Participant &q = m_people[size_t(index)];
        if ((events & EPOLLOUT) && connectedWithoutError(q.nick)) {
            const std::string nick = nickOf(index);
            ::send(q.nick, nick.data(), nick.size(), MSG_NOSIGNAL);
            m_loop.change(q.nick, EPOLLIN);
        }
        if (events & EPOLLIN)
            readNick(index);
    });
}

// Connects participants first to last - 1, waiting for a whole batch before starting the next.
// Registration begins in the handler as soon as a socket is up, but this does not wait for it;
// registerWave does.
bool Fanout::connectWave(int first, int last)
{
    for (int batch = first; batch < last; batch += joinBatch) {
        const int end = std::min(last, batch + joinBatch);
        for (int i = batch; i < end; ++i) {
            Participant &p = m_people[size_t(i)];
            p.main = connectFrom(addressOf(1, i), m_port);
            if (p.main < 0)
                return false;
            m_loop.watch(p.main, EPOLLOUT | EPOLLIN | EPOLLRDHUP, [this, i](uint32_t events) {
                Participant &q = m_people[size_t(i)];
                // The first EPOLLOUT reports the end of the connection attempt; later ones mean
                // that there is room for waiting bytes.
                if (!q.connected && (events & EPOLLOUT)) {
                    if (!connectedWithoutError(q.main))
                        return;
                    q.connected = true;
                    m_loop.change(q.main, EPOLLIN | EPOLLRDHUP);
                    if (m_wire == Wire::Ours)
                        openNick(i);
                    else
                        write(i, "NICK " + nickOf(i) + "\r\nUSER " + nickOf(i) +
                                     " 0 * :" + nickOf(i) + "\r\n");
                }
                if (events & EPOLLIN)
                    readMain(i);
                if (events & EPOLLOUT)
                    flush(i);
            });
        }
        // The condition also holds after a failure, so that the wait ends early; the test below it
        // tells the two apart.
        const bool up = m_loop.runUntil(
            [&] {
                if (m_failed)
                    return true;
                for (int i = batch; i < end; ++i) {
                    if (!m_people[size_t(i)].connected)
                        return false;
                }
                return true;
            },
            stepTimeoutMs);
        if (!up || m_failed)
            return false;
    }
    return true;
}

// Walks backwards over the last lines. With count 3, "u0 u1 u0 u1 u2", one nick per line, is
// complete, as its last three lines are u2, u1 and u0; "u0 u1 u1" is not, because u1 repeats. Text
// without a final line break is still arriving and is refused.
bool Fanout::ourListComplete(const Participant &p, int count) const
{
    // Lists may arrive merged: the last `count` lines must be `count` different nicks.
    const std::string &text = p.nickIn;
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return false;
    std::set<int> seen;
    size_t end = text.size() - 2;
    for (int k = 0; k < count; ++k) {
        const size_t previous = end == 0 ? std::string::npos : text.rfind("\r\n", end - 1);
        const size_t from = previous == std::string::npos ? 0 : previous + 2;
        const int index = indexOf(text.substr(from, end - from));
        if (index < 0 || !seen.insert(index).second)
            return false;
        if (previous == std::string::npos)
            return k + 1 == count;
        end = previous;
    }
    return true;
}

// Senders also wait for the server to confirm +F, so that flood protection does not slow the lines
// being measured.
bool Fanout::ircRegistered(int index) const
{
    const Participant &p = m_people[size_t(index)];
    return p.joined && (index >= m_senders || p.operatorMode);
}

// SO_ERROR holds the result of a non-blocking connect. A failure is kept in m_failed, so
// connectWave gives up at once instead of waiting for its time limit.
bool Fanout::connectedWithoutError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        m_failed = true;
        return false;
    }
    return true;
}

// Here count is everybody connected so far: earlier participants must also have received a list
// that names the newcomers.
bool Fanout::waveRegistered(int count) const
{
    for (int i = 0; i < count; ++i) {
        const Participant &p = m_people[size_t(i)];
        if (m_wire == Wire::Ours ? !ourListComplete(p, count) : !ircRegistered(i))
            return false;
    }
    return true;
}

void Fanout::quiet(int ms)
{
    // Until nothing has arrived for `ms`: the notices of the joins are behind us.
    int64_t lastArrival = nowNs();
    // Complete lines leave the in buffer but stay counted in whole and cut, so the sum moves even
    // when a line is taken at once.
    const auto arrivals = [&] {
        int64_t bytes = 0;
        for (const Participant &p : m_people)
            bytes += int64_t(p.in.size() + p.nickIn.size()) + p.whole + p.cut;
        return bytes;
    };
    int64_t seen = arrivals();
    // Each tick compares the total with the last one and restarts the pause when it moved. Sixty
    // seconds limit the wait if traffic does not stop.
    m_loop.runUntil([&] { return nowNs() - lastArrival > int64_t(ms) * 1000000; }, 60000,
                    [&] {
                        const int64_t now = arrivals();
                        if (now != seen) {
                            seen = now;
                            lastArrival = nowNs();
                        }
                    });
}

// Must come before paced or burst. On an error the result keeps the figures of the waves already
// done, with ok still false.
Fanout::Join Fanout::join(int waves)
{
    Join result;
    const int count = int(m_people.size());
    const int64_t memoryBefore = residentKb(m_serverPid);
    const int64_t cpuStart = cpuMicroseconds(m_serverPid);
    for (int w = 0; w < waves; ++w) {
        // The bounds differ by at most one in wave size and end exactly at count: 50 participants
        // in 4 waves split at 0, 12, 25, 37 and 50.
        const int first = count * w / waves;
        const int last = count * (w + 1) / waves;
        const int64_t cpuBefore = cpuMicroseconds(m_serverPid);
        if (!connectWave(first, last)) {
            result.error = "participants did not all connect";
            return result;
        }
        if (!registerWave(last, result, cpuBefore, last - first)) {
            result.error = "participants did not all register";
            return result;
        }
    }
    result.cpuMs = double(cpuMicroseconds(m_serverPid) - cpuStart) / 1000;
    quiet(quietMs);
    // The nick channels carry nothing more; they stay open but out of the measuring loop.
    for (Participant &p : m_people) {
        if (p.nick >= 0)
            m_loop.unwatch(p.nick);
        // Bytes left over without a line break would otherwise become the start of the first
        // measured line.
        p.in.clear();
        p.nickIn.clear();
    }
    result.kbPerParticipant = double(residentKb(m_serverPid) - memoryBefore) / count;
    result.ok = true;
    return result;
}

// The reading in cpuBefore predates the connecting, so that work is included. With 10000 before,
// 40000 while idle and 70000 at the end, 15 joins cost 4000 us each, 2000 of them before the list.
bool Fanout::registerWave(int count, Join &result, int64_t cpuBefore, int joins)
{
    // Ours sends its list 2 s after the last change, so the host idles between the joins and the
    // list: the host's CPU, sampled while nothing of the list has arrived, splits the two.
    const int64_t listBytesBefore = m_nickBytes;
    int64_t lastSampleNs = 0;
    int64_t cpuBeforeList = -1;
    int unchanged = 0;
    const auto sample = [&] {
        const int64_t now = nowNs();
        if (m_wire != Wire::Ours || m_nickBytes != listBytesBefore || now - lastSampleNs < sampleNs)
            return;
        lastSampleNs = now;
        const int64_t cpu = cpuMicroseconds(m_serverPid);
        // The first reading differs from the initial -1 and so counts as a change; any later
        // change starts the count of idle samples again.
        unchanged = cpu == cpuBeforeList ? unchanged + 1 : 0;
        cpuBeforeList = cpu;
    };
    if (!m_loop.runUntil([&] { return waveRegistered(count); }, stepTimeoutMs, sample, 1))
        return false;
    const int64_t cpuAfter = cpuMicroseconds(m_serverPid);
    result.cpuUsPerJoin.push_back(double(cpuAfter - cpuBefore) / joins);
    if (m_wire == Wire::Ours) {
        result.cpuUsPerJoinBeforeList.push_back(
            unchanged >= idleSamples ? double(cpuBeforeList - cpuBefore) / joins : -1);
        result.listBytesPerJoin.push_back(double(m_nickBytes - listBytesBefore) / joins);
    }
    return true;
}

// Reads until the socket is drained. m_nickBytes grows by what was received, before any trimming
// of nickIn, so registerWave can use it to notice the first bytes of a list.
void Fanout::readNick(int index)
{
    Participant &p = m_people[size_t(index)];
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(p.nick, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        p.nickIn.append(buffer, size_t(n));
        m_nickBytes += n;
    }
    if (n == 0) {
        m_loop.unwatch(p.nick);
        p.closed = true;
    }
    // Only the end can matter: keep what holds the longest list.
    if (p.nickIn.size() > size_t(m_people.size()) * 16)
        p.nickIn.erase(0, p.nickIn.size() - m_people.size() * 16);
}

void Fanout::readMain(int index)
{
    Participant &p = m_people[size_t(index)];
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(p.main, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        p.in.append(buffer, size_t(n));
        p.lastByteNs = nowNs();
    }
    // Acknowledged at once, as for a participant that only listens: a participant that also
    // talks would otherwise delay its acknowledgements, and a server that leaves Nagle's
    // algorithm on (ngircd) would hold its next line to it for up to 40 ms, a cost of the
    // client's kernel rather than of the server's relaying.
    const int one = 1;
    ::setsockopt(p.main, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    if (n == 0) {
        m_loop.unwatch(p.main);
        p.closed = true;
    }
    // An unfinished line stays in the buffer for the next read. The parsers may add to out but do
    // not touch in, so the positions hold, and the consumed part is erased once at the end instead
    // of line by line.
    size_t start = 0;
    for (size_t end = p.in.find("\r\n"); end != std::string::npos; end = p.in.find("\r\n", start)) {
        const std::string line = p.in.substr(start, end - start);
        if (m_wire == Wire::Ours)
            readOurLine(index, line);
        else
            readIrcLine(index, line);
        start = end + 2;
    }
    p.in.erase(0, start);
}

// For "<u3>: L7.k" the mark is found at 3, the nick is "u3" and the text starts at 6. Further
// lines of the same message have no prefix and belong to the sender kept in current, even across
// reads.
void Fanout::readOurLine(int index, const std::string &line)
{
    // A message is "<" + nick + ">: " + its lines; a prefix anywhere else cut a line in two.
    Participant &p = m_people[size_t(index)];
    std::string text = line;
    if (!line.empty() && line[0] == '<') {
        const size_t close = line.find(">: ");
        const int sender = close == std::string::npos ? -1 : indexOf(line.substr(1, close - 1));
        p.current = sender >= 0 && sender < m_senders ? sender : -1;
        text = close == std::string::npos ? line : line.substr(close + 3);
    }
    if (p.current < 0) {
        ++p.cut;
        return;
    }
    take(index, p.current, text);
}

// Registration advances here: 001 triggers the JOIN and, for senders, OPER and MODE; the +F reply
// and 366, the end of the names list, set the flags that ircRegistered tests.
void Fanout::readIrcLine(int index, const std::string &line)
{
    Participant &p = m_people[size_t(index)];
    if (line.rfind("PING", 0) == 0) {
        write(index, "PONG" + line.substr(4) + "\r\n");
        return;
    }
    std::istringstream words(line);
    std::string prefix, command, target;
    words >> prefix >> command >> target;
    if (command == "PRIVMSG") {
        // In ":u3!x@y PRIVMSG #bench :L7.k" the text begins after " :", and the sender is what
        // stands between the first colon and '!', here u3.
        const size_t text = line.find(" :", prefix.size() + command.size() + target.size());
        const int sender = indexOf(prefix.substr(1, prefix.find('!') - 1));
        if (text == std::string::npos || sender < 0 || sender >= m_senders) {
            ++p.cut;
            return;
        }
        take(index, sender, line.substr(text + 2));
    } else if (command == "001" && !p.welcomed) {
        p.welcomed = true;
        std::string next = "JOIN " + channel + "\r\n";
        // Senders are operators without flood protection, as load tests of this server run.
        if (index < m_senders)
            next += "OPER bench bench\r\nMODE " + nickOf(index) + " +F\r\n";
        write(index, next);
    } else if (command == "MODE" && target == nickOf(index) &&
               line.find("+F") != std::string::npos) {
        p.operatorMode = true;
    } else if (command == "366") {
        p.joined = true;
    }
}

// Each line from another participant counts once, as whole or as cut, and deliver relies on the
// sum of the two. Only an exact match with the next expected text gives a latency.
void Fanout::take(int receiver, int sender, const std::string &text)
{
    if (sender == receiver)
        return; // our server echoes lines to their sender; the reference does not
    Participant &p = m_people[size_t(receiver)];
    size_t &next = p.next[size_t(sender)];
    const std::vector<std::string> &expected = m_expected[size_t(sender)];
    if (next < expected.size() && text == expected[next]) {
        const int64_t now = nowNs();
        m_latencies.push_back(now - m_sentAt[size_t(sender)][next]);
        m_lastReceiptNs = now;
        ++next;
        ++p.whole;
        return;
    }
    ++p.cut;
    // The counting goes on after the line this one started as, when it says which it was.
    if (text.size() > 1 && text[0] == 'L') {
        const size_t seq = size_t(std::strtoull(text.c_str() + 1, nullptr, 10));
        if (seq >= next && seq < expected.size())
            next = seq + 1;
    }
}

// Runs send, waits for the receipts and then works out the figures. The counts and m_expected are
// not reset here, so one Fanout serves one delivery; main.cpp builds a new one for each run.
Fanout::Delivery Fanout::deliver(const std::function<void(int64_t)> &send, int timeoutMs)
{
    Delivery result;
    m_latencies.clear();
    const int64_t cpuBefore = cpuMicroseconds(m_serverPid);
    const int64_t start = nowNs();
    send(start);
    // A sender is not owed its own lines: with 200 lines from 10 senders, a sender expects 180 and
    // the others 200.
    const auto expectedFor = [&](int receiver) {
        int64_t lines = 0;
        for (int s = 0; s < m_senders; ++s) {
            if (s != receiver)
                lines += int64_t(m_expected[size_t(s)].size());
        }
        return lines;
    };
    const auto complete = [&] {
        for (int i = 0; i < int(m_people.size()); ++i) {
            const Participant &p = m_people[size_t(i)];
            if (p.whole + p.cut < expectedFor(i))
                return false;
        }
        return true;
    };
    const bool done = m_loop.runUntil(complete, timeoutMs);
    // Taken from the last whole line rather than from the end of the wait, so a timeout does not
    // stretch it.
    result.seconds = double(m_lastReceiptNs - start) / 1e9;
    result.cpuMs = double(cpuMicroseconds(m_serverPid) - cpuBefore) / 1000;
    quiet(quietMs);                            // duplicates and stray bytes would arrive now
    result.linesEach = expectedFor(m_senders); // what a participant that does not send gets
    result.fewestWhole = result.linesEach;
    for (int i = 0; i < int(m_people.size()); ++i) {
        const Participant &p = m_people[size_t(i)];
        if (i >= m_senders)
            result.fewestWhole = std::min(result.fewestWhole, p.whole);
        result.linesWhole += p.whole;
        result.linesCut += p.cut + (p.in.empty() ? 0 : 1); // a line that never ended
    }
    std::sort(m_latencies.begin(), m_latencies.end());
    // Picks from the sorted list without interpolating: of 200 latencies, 0.50 gives index 100.
    // The limit keeps the index inside the list.
    const auto at = [&](double q) {
        return m_latencies.empty()
                   ? 0.0
                   : double(m_latencies[std::min(m_latencies.size() - 1,
                                                 size_t(q * double(m_latencies.size())))]) /
                         1e6;
    };
    result.p50Ms = at(0.50);
    result.p99Ms = at(0.99);
    // Reaching the count is not enough, since cut lines also count towards it.
    result.ok = done && result.linesCut == 0 && result.fewestWhole == result.linesEach;
    if (!done)
        result.error = "not every line arrived";
    else if (!result.ok)
        result.error = std::to_string(result.linesCut) + " lines cut, damaged or repeated";
    return result;
}

Fanout::Delivery Fanout::paced(int lines, int intervalMs)
{
    int next = 0;
    int64_t due = 0;
    const auto sendDue = [&] {
        const int64_t now = nowNs();
        while (next < lines && now >= due) {
            const int sender = next % m_senders;
            const std::string line = makeLine(next);
            m_expected[size_t(sender)].push_back(line);
            // The real time of the write, not the planned one, so a late tick does not add to the
            // latency.
            m_sentAt[size_t(sender)].push_back(nowNs());
            write(sender,
                  (m_wire == Wire::Ours ? line : "PRIVMSG " + channel + " :" + line) + "\r\n");
            ++next;
            due += int64_t(intervalMs) * 1000000;
        }
    };
    return deliver(
        [&](int64_t start) {
            due = start;
            sendDue();
            // The pacing runs inside the loop: lines go out on time while receipts are read.
            m_loop.runUntil([&] { return next == lines; }, lines * intervalMs + stepTimeoutMs,
                            sendDue, 1);
        },
        lines * intervalMs + stepTimeoutMs);
}

// Line n is stored at position n of the first sender's list, which has to be empty beforehand.
Fanout::Delivery Fanout::burst(int lines)
{
    return deliver(
        [&](int64_t start) {
            std::string bytes;
            for (int seq = 0; seq < lines; ++seq) {
                const std::string line = makeLine(seq);
                m_expected[0].push_back(line);
                // All lines share the start time, so the latency of a later line includes its wait
                // behind the earlier ones.
                m_sentAt[0].push_back(start);
                bytes +=
                    (m_wire == Wire::Ours ? line : "PRIVMSG " + channel + " :" + line) + "\r\n";
            }
            // What the socket does not take at once stays in out and follows while deliver's loop
            // reads the receipts.
            write(0, bytes);
        },
        stepTimeoutMs * 2);
}
