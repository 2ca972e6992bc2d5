#pragma once

#include "EventLoop.h"

#include <cstdint>
#include <string>
#include <vector>

// N participants on one server, ours or the reference IRC server, driven by the same loop. The
// first few participants send; every other participant checks every byte it receives against
// what the senders sent, in order, and stamps each line as its last byte arrives.
class Fanout
{
public:
    enum class Wire { Ours, Irc };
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
        double seconds = 0;       // first send to the last byte at the last receiver
        double cpuMs = 0;         // server CPU meanwhile
        int64_t bytesEach = 0;    // chat bytes every participant had to receive
        int64_t fewestBytes = 0;  // the least any participant received
        int64_t damagedReads = 0; // bytes that were not what the sender sent, or duplicates
        int64_t linesDelivered = 0;
    };

    Fanout(Wire wire, uint16_t port, int serverPid, int participants, int senders);
    ~Fanout();

    /// Connects everybody in `waves` waves and waits until each participant is registered.
    Join join(int waves);
    /// `lines` lines, one every `intervalMs`, from the senders in turn.
    Delivery paced(int lines, int intervalMs);
    /// `lines` lines written at once by the first participant.
    Delivery burst(int lines);

    /// Line `seq`: "L" + seq + "." and letters up to 100 bytes, with no byte the wires treat
    /// specially.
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
        bool welcomed = false;        // reference: the server greeted it
        bool joined = false;          // reference: it is in the channel
        bool operatorMode = false;    // reference: flood protection is off for it
        int current = -1;             // ours: the sender of the payload being read
        std::vector<int64_t> offsets; // per sender: payload bytes taken from it
        int64_t delivered = 0;
        int64_t damaged = 0;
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
    void takeOurs(int index);
    void payload(int receiver, int sender, const char *data, size_t size);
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
    std::vector<std::string> m_expected;        // per sender: everything it sent
    std::vector<std::vector<int64_t>> m_sentAt; // per sender: send time of each line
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
