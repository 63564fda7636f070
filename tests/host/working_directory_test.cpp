// Where the instrument's files live when no folder is named.
#include "host/working_directory.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkingDirectoryTest, TheUsersDataFolderFollowsTheDesktopConventions) {
    struct Case {
        // Null stands for an unset variable, which the table keeps apart from one set to an empty
        // string.
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An absolute first value wins over home; unset, empty or relative ones fall back to home plus
    // .local/share. With no absolute path in either, the result is empty.
    const Case cases[] = {
        {"/data", "/home/tech", "/data/lumetra"},
        {nullptr, "/home/tech", "/home/tech/.local/share/lumetra"},
        {"", "/home/tech", "/home/tech/.local/share/lumetra"},
        {"relative/data", "/home/tech", "/home/tech/.local/share/lumetra"},  // ignored
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // A mismatch doesn't stop the loop, so the printed inputs tell which row failed.
        EXPECT_EQ(defaultWorkingDirectory(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << ", "
            << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
