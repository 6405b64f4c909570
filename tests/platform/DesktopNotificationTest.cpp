#include "platform/DesktopNotification.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Without a session bus (a console login, a build machine) the notice is
// dropped at once and nothing else happens. The bus is looked up once per
// process, so this runs in a process of its own (ctest runs each test so).
TEST(DesktopNotification, NoSessionBusIsNoError)
{
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DISPLAY");
    setenv("XDG_RUNTIME_DIR", "/nonexistent-varnel-runtime", 1);
    EXPECT_FALSE(NotifyDesktop("Conversion finished", "2 converted"));
    EXPECT_FALSE(NotifyDesktop("Conversion finished", "again"));
}
