#pragma once

#include <QtGlobal>

// What reading and saving the icons of one file may cost, whatever its tables claim: a small
// crafted file can make every one of many groups list the same long table of images.
class WorkBudget
{
public:
    struct Limits
    {
        int icons = 20000;                       // icons listed
        quint64 entries = 1000000;               // directory and group entries examined
        quint64 decodedBytes = quint64(1) << 30; // pixels decoded, 4 bytes each
        quint64 writtenBytes = quint64(1) << 30; // bytes saved
    };

    WorkBudget() = default;
    explicit WorkBudget(const Limits &limits) : m_limits(limits) {}

    const Limits &limits() const { return m_limits; }
    /// Each takes `amount` of what is left; false, and exhausted from then on, when less is left.
    bool takeEntries(quint64 amount) { return take(m_entries, amount, m_limits.entries); }
    bool takeDecoded(quint64 amount) { return take(m_decoded, amount, m_limits.decodedBytes); }
    bool takeWritten(quint64 amount) { return take(m_written, amount, m_limits.writtenBytes); }
    bool exhausted() const { return m_exhausted; }

private:
    bool take(quint64 &used, quint64 amount, quint64 limit)
    {
        if (m_exhausted || amount > limit - used) {
            m_exhausted = true;
            return false;
        }
        used += amount;
        return true;
    }

    Limits m_limits;
    quint64 m_entries = 0;
    quint64 m_decoded = 0;
    quint64 m_written = 0;
    bool m_exhausted = false;
};
