// cmake --install into a scratch prefix, then the installed programs as a user starts them:
// lumetra from the menu (no --dir) fills the user's data folder from the installed store and
// never overwrites what the user changed; lumetra-headless powers the instrument on there and
// shows the mode menu of the reference image.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "packaging_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = LUMETRA_BUILD_DIR;
const fs::path kSource = LUMETRA_SOURCE_DIR;
const std::string kVersion = LUMETRA_VERSION;

// No display, whatever the machine has: the window cannot open and says so with status 3,
// after it has seeded the working directory.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME"};

// The files of a working directory a program ran in: its store, and beside it the lock file
// by which the program held the folder, which stays.
std::map<std::string, std::string> storeIn(const fs::path& dir) {
    std::map<std::string, std::string> files = filesUnder(dir);
    EXPECT_EQ(files.erase(".lumetra-lock"), 1u) << dir;
    return files;
}

class InstallTest : public PackagingTest {
protected:
    void SetUp() override {
        PackagingTest::SetUp();
        prefix = scratch / "prefix";
        const Ran installed =
            runProgram({LUMETRA_CMAKE, "--install", kBuild.string(), "--prefix", prefix.string()},
                       scratch);
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
        store = fs::canonical(prefix / "share/lumetra/filestore");
    }

    // The installed window started as the menu starts it, for a user whose home is `home`.
    Ran startFromMenu(const fs::path& home) {
        return runProgram({(prefix / "bin/lumetra").string()}, scratch, kNoDisplay,
                          {"HOME=" + home.string(), "SDL_VIDEODRIVER=x11"});
    }

    fs::path prefix;
    fs::path store;
};

TEST_F(InstallTest, PutsEveryPartWhereTheConventionsSay) {
    for (const char* command : kCommands) {
        const fs::path program = prefix / "bin" / command;
        struct stat info {};
        ASSERT_EQ(stat(program.c_str(), &info), 0) << program;
        EXPECT_EQ(info.st_mode & 0111, 0111u) << program << " is not executable by all";
        const Ran version = runProgram({program.string(), "--version"}, scratch);
        EXPECT_EQ(version.status, 0) << command;
        EXPECT_EQ(version.out, std::string(command) + " " + kVersion + "\n");
        const fs::path page = prefix / "share/man/man1" / (std::string(command) + ".1.gz");
        const std::string gzip = readText(page);
        EXPECT_TRUE(gzip.size() > 100 && gzip.substr(0, 2) == "\x1f\x8b") << page;
    }

    const std::map<std::string, std::string> generated = filesUnder(kBuild / "filestore");
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(filesUnder(store) == generated) << "the installed store differs from the build's";
    EXPECT_TRUE(fs::is_directory(store / "trace/Leakage detector")) << "empty folders come too";

    EXPECT_EQ(readText(prefix / "share/applications/lumetra.desktop"),
              readText(kSource / "packaging/lumetra.desktop"));
    const std::optional<Image> windowIcon = readBmp24(kBuild / "filestore/bmp/icon.bmp");
    ASSERT_TRUE(windowIcon);
    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::optional<Image> icon =
            readPng(prefix / "share/icons/hicolor" / name / "apps/lumetra.png");
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        if (size == windowIcon->width) {
            EXPECT_TRUE(icon->rgb == windowIcon->rgb) << "the menu's icon is the window's";
        }
    }
}

TEST_F(InstallTest, TheMenuStartSeedsTheUsersFolderAndKeepsWhatTheUserChanged) {
    const fs::path home = scratch / "home";
    const fs::path dir = home / ".local/share/lumetra";
    const Ran first = startFromMenu(home);
    EXPECT_EQ(first.status, 3) << first.err;
    EXPECT_NE(first.err.find("lumetra: cannot open a window"), std::string::npos) << first.err;
    const std::map<std::string, std::string> factory = filesUnder(store);
    EXPECT_EQ(first.out, "lumetra: " + std::to_string(factory.size()) + " new files in " +
                             dir.string() + " from " + store.string() + "\n");
    EXPECT_TRUE(storeIn(dir) == factory) << "the user's folder holds the installed store";

    // The user's own access code stays; a lost key picture comes back.
    std::ofstream(dir / "serv/access_code", std::ios::binary) << "54321";
    fs::remove(dir / "bmp/KeyOk.bmp");
    const Ran second = startFromMenu(home);
    EXPECT_EQ(second.status, 3) << second.err;
    EXPECT_EQ(second.out, "lumetra: 1 new files in " + dir.string() + " from " + store.string() +
                              "\n");
    EXPECT_EQ(readText(dir / "serv/access_code"), "54321");
    EXPECT_EQ(readText(dir / "bmp/KeyOk.bmp"), factory.at("bmp/KeyOk.bmp"));

    // XDG_DATA_HOME, when set, holds the folder instead.
    const Ran data = runProgram({(prefix / "bin/lumetra").string()}, scratch, kNoDisplay,
                                {"HOME=" + home.string(), "SDL_VIDEODRIVER=x11",
                                 "XDG_DATA_HOME=" + (scratch / "data").string()});
    EXPECT_EQ(data.status, 3) << data.err;
    EXPECT_TRUE(storeIn(scratch / "data/lumetra") == factory);
}

TEST_F(InstallTest, TheInstalledHeadlessShellPowersOnToTheModeMenuOfTheReference) {
    // The folder a user's first menu start seeded, then the headless shell run there as a
    // test script would, seeding again from the installed store (which adds nothing).
    const fs::path home = scratch / "home";
    const fs::path dir = home / ".local/share/lumetra";
    ASSERT_EQ(startFromMenu(home).status, 3);
    const Ran ran = runProgram(
        {(prefix / "bin/lumetra-headless").string(), "--dir", dir.string(), "--store",
         store.string(), "--clock", "2026-03-02T08:05:09Z", "--link-address", "127.0.0.1",
         "--link-port", "0", "-e", "key KeyPower; wait 1500; shot menu.ppm"},
        scratch);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "") << "nothing was missing";
    const std::optional<Image> shown = readPpm(dir / "menu.ppm");
    const std::optional<Image> reference = readPng(kSource / "tests/reference/images/mode_menu.png");
    ASSERT_TRUE(shown);
    ASSERT_TRUE(reference);
    EXPECT_EQ(shown->width, reference->width);
    EXPECT_EQ(shown->height, reference->height);
    EXPECT_TRUE(shown->rgb == reference->rgb) << "the mode menu differs from the reference image";
}

}  // namespace
