#include "media/EarlyEnd.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 1000000;

TEST(EarlyEnd, SaysWhereASourceStopsShortOfItsStatedLength)
{
    const struct {
        int64_t declared, reached;
        const char* text;
    } cases[] = {
        {20 * kSecond, 10 * kSecond, "ends early at 00:10 of 00:00:20"},
        {20 * kSecond, 18 * kSecond, "ends early at 00:18 of 00:00:20"},
        {6000 * kSecond, 5700 * kSecond + 999999, "ends early at 95:00 of 01:40:00"},
        {20 * kSecond, 0, "ends early at 00:00 of 00:00:20"},
        {20 * kSecond, -5, "ends early at 00:00 of 00:00:20"},
        // Within a second, or within 2 %: the header and the last frame never
        // agree exactly.
        {20 * kSecond, 19 * kSecond + 1, ""},
        {20 * kSecond, 20 * kSecond + 40000, ""},
        {200 * kSecond, 196 * kSecond, ""},
        {200 * kSecond, 196 * kSecond - 1, "ends early at 03:15 of 00:03:20"},
        // No stated length, nothing to judge by.
        {0, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EarlyEndText(c.declared, c.reached), c.text) << c.declared << " " << c.reached;
}

} // namespace
