#pragma once

#include "EventLoop.h"

#include <cstdint>
#include <string>
#include <vector>

// N participants on one server, ours or the reference IRC server, driven by the same loop. The
// first few participants send CR LF lines; every participant takes what it receives line by
// line, counts each line that is whole and in order from its sender, and stamps it as its line
// break arrives. A line cut by a relay prefix, damaged, out of order or repeated counts as cut.
class Fanout
{
public:
    enum class Wire { Ours, Irc };
    /// A line with its CR LF.
    static constexpr int lineBytes = 100;

    struct Join
    {
        bool ok = false;
        std::string error;
        double cpuMs = 0;                 // server CPU for all joins
        std::vector<double> cpuUsPerJoin; // server CPU per join, wave by wave
        // Ours, wave by wave: the part of cpuUsPerJoin spent before the wave's participant list
        // went out (-1 when the host was not seen idle before it), and the list bytes that all
        // participants together received per join of the wave.
        std::vector<double> cpuUsPerJoinBeforeList;
        std::vector<double> listBytesPerJoin;
        double kbPerParticipant = 0; // server resident memory per participant
    };
    struct Delivery
    {
        bool ok = false;
        std::string error;
        double p50Ms = 0;
        double p99Ms = 0;
        double seconds = 0;      // first send to the last byte at the last receiver
        double cpuMs = 0;        // server CPU meanwhile
        int64_t linesEach = 0;   // lines every participant that does not send had to receive
        int64_t fewestWhole = 0; // the fewest whole lines any of them received
        int64_t linesWhole = 0;  // whole lines at every participant together
        int64_t linesCut = 0;    // lines that were not what their sender sent, or repeated
    };

    Fanout(Wire wire, uint16_t port, int serverPid, int participants, int senders);
    ~Fanout();

    /// Connects everybody in `waves` waves and waits until each participant is registered.
    Join join(int waves);
    /// `lines` lines, one every `intervalMs`, from the senders in turn.
    Delivery paced(int lines, int intervalMs);
    /// `lines` lines written at once by the first participant.
    Delivery burst(int lines);

    /// The text of line `seq`: "L" + seq + "." and letters up to 98 bytes, with no byte the
    /// wires treat specially; CR LF ends it on the wire.
    static std::string makeLine(int seq);

private:
    struct Participant
    {
        int main = -1;
        int nick = -1;
        std::string in;
        std::string nickIn;
        std::string out;
        bool connected = false;
        bool closed = false;
        bool welcomed = false;     // reference: the server greeted it
        bool joined = false;       // reference: it is in the channel
        bool operatorMode = false; // reference: flood protection is off for it
        int current = -1;          // ours: the sender of the message being read
        std::vector<size_t> next;  // per sender: the line expected next from it
        int64_t whole = 0;
        int64_t cut = 0;
        int64_t lastByteNs = 0;
    };

    bool connectWave(int first, int last);
    bool waveRegistered(int count) const;
    bool ircRegistered(int index) const;
    bool connectedWithoutError(int fd);
    bool ourListComplete(const Participant &p, int count) const;
    void openNick(int index);
    void readMain(int index);
    void readNick(int index);
    void readIrcLine(int index, const std::string &line);
    void readOurLine(int index, const std::string &line);
    void take(int receiver, int sender, const std::string &text);
    void write(int index, const std::string &bytes);
    void flush(int index);
    void quiet(int ms);
    bool registerWave(int count, Join &result, int64_t cpuBefore, int joins);
    Delivery deliver(const std::function<void(int64_t start)> &send, int timeoutMs);
    std::string nickOf(int index) const { return "u" + std::to_string(index); }
    int indexOf(const std::string &nick) const;

    Wire m_wire;
    uint16_t m_port;
    int m_serverPid;
    int m_senders;
    std::vector<Participant> m_people;
    std::vector<std::vector<std::string>> m_expected; // per sender: the lines it sent
    std::vector<std::vector<int64_t>> m_sentAt;       // per sender: send time of each line
    std::vector<int64_t> m_latencies;
    bool m_failed = false;
    EventLoop m_loop;
    int64_t m_lastReceiptNs = 0;
    int64_t m_nickBytes = 0; // everything received on nick channels
};

/// Resident memory of a process in KiB, 0 when unknown.
int64_t residentKb(int pid);
/// User + system CPU time of a process in microseconds, 0 when unknown.
int64_t cpuMicroseconds(int pid);
/// A socket bound to `address` (dotted IPv4) and connecting to 127.0.0.1:`port`, non-blocking;
/// `receiveBuffer`, when positive, is set before connecting. -1 on failure.
int connectFrom(const std::string &address, uint16_t port, int receiveBuffer = 0);
/// The loopback address of participant `index` within block `block`.
std::string addressOf(int block, int index);
