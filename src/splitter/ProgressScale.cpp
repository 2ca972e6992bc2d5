#include "splitter/ProgressScale.h"

#include <limits>

// Rounding the divisor up keeps positions within int: 3,000,000,000 gives divisor 2.
ProgressScale::ProgressScale(qint64 total)
    : m_total(total > 0 ? total : 0),
      m_divisor(m_total > 0 ? (m_total - 1) / std::numeric_limits<int>::max() + 1 : 1)
{}
