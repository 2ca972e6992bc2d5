#pragma once

#include <cstdint>
#include <string>

// Peers that register and then never read, beside one participant that talks with long lines:
// the host must drop them before their queues hold its memory, and give that memory back.
struct NonReaderDrop
{
    bool ok = false;
    std::string error;
    int64_t beforeKb = 0; // host resident memory with everybody registered
    int64_t peakKb = 0;
    int64_t afterKb = 0; // one second after the last of them was dropped
    double seconds = 0;  // from the first line to the last drop
};

NonReaderDrop dropNonReaders(uint16_t port, int serverPid, int count);
