/*
 * Builds the early-end warning, formatting microsecond times as minutes:seconds and as
 * hours:minutes:seconds.
 */
#include "media/EarlyEnd.h"

#include <cstdio>

namespace {

constexpr int64_t kSecond = 1000000;

std::string MinutesSeconds(int64_t us)
{
    const int64_t s = us / kSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

std::string HoursMinutesSeconds(int64_t us)
{
    const int64_t s = us / kSecond;
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

} // namespace

std::string EarlyEndText(int64_t declaredUs, int64_t reachedUs)
{
    if (declaredUs <= 0) return {};
    if (reachedUs < 0) reachedUs = 0;
    const int64_t missing = declaredUs - reachedUs;
    // Example: declared 180 s, reached 90 s. The 90 s missing exceed both 1 s and 3.6 s, so the
    // text is "ends early at 01:30 of 00:03:00". Reaching 177 s misses only 3 s and gives nothing.
    if (missing <= kSecond || missing <= declaredUs / 50) return {};
    return "ends early at " + MinutesSeconds(reachedUs) + " of " + HoursMinutesSeconds(declaredUs);
}
