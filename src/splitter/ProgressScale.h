#pragma once

#include <QtGlobal>

// Maps 64-bit byte counts onto a progress bar's int range, so bars work for 2 GB and more.
class ProgressScale
{
public:
    explicit ProgressScale(qint64 total);

    int maximum() const { return position(m_total); }
    int position(qint64 value) const { return static_cast<int>(value / m_divisor); }

private:
    qint64 m_total;
    qint64 m_divisor;
};
