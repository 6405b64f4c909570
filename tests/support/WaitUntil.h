#pragma once

#include <functional>

// Runs the event loop until `condition` holds, for at most timeoutMs. Returns
// whether it held. When the time runs out it prints what was awaited and how
// long, so a failing check says why; callers assert on the result:
//     ASSERT_TRUE(WaitUntil([&] { return ended; }, 120000, "the end of the run"));
//     QVERIFY(WaitUntil(...));
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, const char* awaited);
