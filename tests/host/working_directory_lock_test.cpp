// The lock by which a shell holds its working directory: one holder at a time, the holder's
// process number for whoever finds it taken, and no lock where there is no folder to keep one.
#include "host/working_directory_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorkingDirectoryLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Lock-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    fs::path dir;
};

TEST_F(WorkingDirectoryLockTest, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    const std::string self = std::to_string(getpid());
    std::optional<WorkingDirectoryLock> first(std::in_place);
    std::string holder = "x";
    ASSERT_TRUE(first->take(dir.string(), holder));
    EXPECT_TRUE(first->held());
    EXPECT_EQ(holder, "");
    EXPECT_EQ(readText(dir / ".lumetra-lock"), self + "\n");

    // A second open of the lock, even in this process, finds it taken and by whom.
    WorkingDirectoryLock second;
    EXPECT_FALSE(second.take(dir.string(), holder));
    EXPECT_FALSE(second.held());
    EXPECT_EQ(holder, self);
    EXPECT_FALSE(second.take(dir.string() + "/.", holder)) << "the same folder named otherwise";

    first.reset();
    EXPECT_TRUE(second.take(dir.string(), holder));
    EXPECT_TRUE(second.held());
    EXPECT_EQ(readText(dir / ".lumetra-lock"), self + "\n");
}

TEST_F(WorkingDirectoryLockTest, AHolderThatHasNotWrittenItsNumberIsUnknown) {
    const int other = open((dir / ".lumetra-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    WorkingDirectoryLock lock;
    std::string holder = "x";
    EXPECT_FALSE(lock.take(dir.string(), holder));
    EXPECT_EQ(holder, "");
    close(other);
}

// Nothing of the instrument's can land where no lock file can be made, so nothing is held
// there and nothing stops the shell: it says what is wrong with the folder itself.
TEST_F(WorkingDirectoryLockTest, AFolderThatCannotKeepALockFileHoldsNone) {
    fs::create_directories(dir / "folder-named-so" / ".lumetra-lock");
    fs::create_directories(dir / "linked");
    fs::create_symlink("elsewhere", dir / "linked" / ".lumetra-lock");
    const fs::path folders[] = {dir / "not-there", dir / "folder-named-so", dir / "linked"};
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.string());
        WorkingDirectoryLock lock;
        std::string holder;
        EXPECT_TRUE(lock.take(folder.string(), holder));
        EXPECT_FALSE(lock.held());
    }
    EXPECT_FALSE(fs::exists(dir / "not-there"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "a link is never followed";
}

}  // namespace
