#include "chat/DescriptorBudget.h"

#include <QDir>

#include <algorithm>

#include <sys/resource.h>

namespace {
constexpr long largestReserve = 256;

long softLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return long(std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 30));
}
} // namespace

namespace DescriptorBudget {

long raiseToHardLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        // Refused under some sandboxes: the chat then lives within the limit it has.
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return softLimit();
}

int openNow()
{
    // The listing itself holds one descriptor, and ".", ".." are filtered out.
    const int entries = int(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
    return std::max(0, entries - 1);
}

int connectionCap()
{
    const long limit = softLimit();
    const long reserve = std::min(largestReserve, limit / 4);
    return int(std::clamp(limit - openNow() - reserve, 0L, long(1) << 30));
}

} // namespace DescriptorBudget
