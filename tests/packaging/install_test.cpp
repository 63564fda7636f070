// cmake --install into a scratch prefix, then the installed programs as a user starts them:
// lumetra from the menu (no --dir) fills the user's data folder from the installed store and
// never overwrites what the user changed; lumetra-headless powers the instrument on there and
// shows the mode menu of the reference image. Installed for one user (--prefix ~/.local), the
// store stays out of the working directory and Wireshark finds the link's dissector by
// itself; a games layout leaves the desktop's files where desktops look.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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
        store = fs::canonical(prefix / "share/lumetra-filestore");
    }

    // The installed window started as the menu starts it, for a user whose home is `home`.
    Ran startFromMenu(const fs::path& home) { return startFromMenu(prefix, home); }
    Ran startFromMenu(const fs::path& installed, const fs::path& home) {
        return runProgram({(installed / "bin/lumetra").string()}, scratch, kNoDisplay,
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
    // The handset on a transparent ground, which laid over the face's desk is the window's
    // icon.
    const std::optional<Image> windowIcon = readBmp24(kBuild / "filestore/bmp/icon.bmp");
    ASSERT_TRUE(windowIcon);
    constexpr uint8_t kDesk[3] = {226, 228, 232};
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::optional<RgbaImage> icon =
            readPngRgba(prefix / "share/icons/hicolor" / name / "apps/lumetra.png");
        ASSERT_TRUE(icon) << name;
        EXPECT_TRUE(icon->storedWithAlpha);
        ASSERT_EQ(icon->width, size);
        ASSERT_EQ(icon->height, size);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1},
                                   {size - 1, size - 1}}) {
            EXPECT_EQ(icon->at(x, y)[3], 0) << "corner " << x << "," << y << " is the ground";
        }
        EXPECT_EQ(icon->at(size / 2, size / 2)[3], 255) << "the handset is opaque";
        if (size != windowIcon->width) continue;
        int worst = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = icon->at(x, y);
                for (int c = 0; c < 3; ++c) {
                    const double over = (p[c] * p[3] + kDesk[c] * (255 - p[3])) / 255.0;
                    worst = std::max(worst,
                                     static_cast<int>(std::lround(std::abs(
                                         over - windowIcon->at(x, y)[c]))));
                }
            }
        }
        EXPECT_LE(worst, 2) << "laid over the desk, the menu's icon is the window's";
    }
    // The scalable icon is the same design: in the 256-pixel icon, the middle of each of its
    // boxes has the colour of the last box drawn over that point.
    const std::string svg = readText(prefix / "share/icons/hicolor/scalable/apps/lumetra.svg");
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos) << svg;
    struct Box {
        double x, y, w, h;
        unsigned colour;
    };
    std::vector<Box> boxes;
    const std::regex rect(R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" rx="[0-9.]+" fill="#([0-9a-f]{6})"/>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
        boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4]),
                         static_cast<unsigned>(std::stoul((*it)[5], nullptr, 16))});
    }
    ASSERT_GE(boxes.size(), 2u) << svg;
    const std::optional<RgbaImage> big =
        readPngRgba(prefix / "share/icons/hicolor/256x256/apps/lumetra.png");
    ASSERT_TRUE(big);
    for (const Box& box : boxes) {
        const double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
        unsigned shown = 0;
        for (const Box& over : boxes) {
            if (cx > over.x && cx < over.x + over.w && cy > over.y && cy < over.y + over.h) {
                shown = over.colour;
            }
        }
        const uint8_t* p = big->at(static_cast<int>(cx * 8), static_cast<int>(cy * 8));
        EXPECT_EQ((p[0] << 16 | p[1] << 8 | p[2]), static_cast<int>(shown))
            << "at " << cx << "," << cy;
        EXPECT_EQ(p[3], 255);
    }

    // The documentation, the licence and the news as the changelog.
    const fs::path doc = prefix / "share/doc/lumetra";
    EXPECT_EQ(readText(doc / "README.md"), readText(kSource / "README.md"));
    EXPECT_EQ(readText(doc / "pc-link.md"), readText(kSource / "docs/pc-link.md"));
    EXPECT_EQ(readText(doc / "console.md"), readText(kSource / "docs/console.md"));
    const std::string copyright = readText(doc / "copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n",
                              0),
              0u);
    std::istringstream licence(readText(kSource / "LICENSE"));
    std::string line;
    std::getline(licence, line);
    EXPECT_EQ(line, "MIT License");
    while (std::getline(licence, line)) {
        if (line.rfind("Copyright (c) ", 0) == 0) {
            EXPECT_NE(copyright.find("Copyright: " + line.substr(14) + "\n"), std::string::npos)
                << line;
        } else if (!line.empty()) {
            EXPECT_NE(copyright.find("\n " + line + "\n"), std::string::npos)
                << "the copyright file lacks the licence's line: " << line;
        }
    }
    const Ran changelog = runProgram({"gzip", "-dc", (doc / "changelog.gz").string()}, scratch);
    ASSERT_EQ(changelog.status, 0) << changelog.err;
    EXPECT_EQ(changelog.out.rfind("lumetra (" + kVersion + ") unstable; urgency=medium\n\n", 0),
              0u)
        << "the newest entry is this version's:\n"
        << changelog.out;

    // The dissector where Wireshark looks for Lua plugins under this prefix, and the converter
    // on the PATH.
    EXPECT_EQ(readText(prefix / LUMETRA_WIRESHARK_PLUGIN_DIR / "lumetra_link.lua"),
              readText(kSource / "tools/wireshark/lumetra_link.lua"));
    const fs::path converter = prefix / "bin/link-log-to-pcap";
    EXPECT_EQ(readText(converter), readText(kSource / "tools/wireshark/link-log-to-pcap"));
    EXPECT_EQ(access(converter.c_str(), X_OK), 0) << converter;
    EXPECT_GT(readText(prefix / "share/man/man1/link-log-to-pcap.1.gz").size(), 100u);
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
    EXPECT_EQ(second.out, "lumetra: 1 new file in " + dir.string() + " from " + store.string() +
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

// Installed for one user as the README says (--prefix ~/.local): the data folder holds the
// working directory, ~/.local/share/lumetra, and the store must lie outside it, or the PC link
// would list and delete it and recordings would count it.
class UserInstallTest : public InstallTest {
protected:
    void SetUp() override {
        PackagingTest::SetUp();
        home = scratch / "home";
        prefix = home / ".local";
        const Ran installed =
            runProgram({LUMETRA_CMAKE, "--install", kBuild.string(), "--prefix", prefix.string()},
                       scratch);
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
        store = fs::canonical(prefix / "share/lumetra-filestore");
        dir = home / ".local/share/lumetra";
    }

    fs::path home;
    fs::path dir;
};

TEST_F(UserInstallTest, TheStoreStaysOutOfTheWorkingDirectory) {
    const Ran first = startFromMenu(home);
    EXPECT_EQ(first.status, 3) << first.err;
    const fs::path working = fs::canonical(dir);
    const std::string relative = fs::relative(store, working).string();
    EXPECT_EQ(relative.rfind("..", 0), 0u) << store << " lies inside " << working;
    EXPECT_TRUE(storeIn(dir) == filesUnder(store))
        << "the working directory holds the store's files and nothing else";
}

TEST_F(UserInstallTest, WiresharkDecodesALinkCaptureWithTheInstalledDissector) {
    if (!findOnPath("tshark") || !findOnPath("text2pcap") || !findOnPath("mergecap")) {
        GTEST_SKIP() << "tshark, text2pcap or mergecap is not installed (Debian packages tshark "
                        "and wireshark-common): no capture is decoded";
    }
    // The installed instrument serves one hello on a free port while logging the link's
    // bytes; the installed converter makes the log a capture.
    const fs::path log = scratch / "link.log";
    const std::string session =
        "\"$1/bin/lumetra-headless\" --dir \"$2\" --store \"$3\" --link-port 0 "
        "--link-log \"$4\" --link-log-bytes -e 'key KeyPower; serve 3000' & instrument=$!\n"
        "for i in $(seq 200); do grep -q 'listening on' \"$4\" 2>/dev/null && break; "
        "sleep 0.05; done\n"
        "port=$(sed -n 's/.*listening on [0-9.]*:\\([0-9]*\\).*/\\1/p' \"$4\" | head -n 1)\n"
        "\"$1/bin/lumetra-link\" --port \"$port\" hello || exit 1\n"
        "wait $instrument || exit 1\n"
        "\"$1/bin/link-log-to-pcap\" \"$4\" \"$5\" || exit 1\n"
        "echo \"$port\"\n";
    const fs::path capture = scratch / "link.pcapng";
    const Ran served = runProgram({"sh", "-c", session, "sh", prefix.string(),
                                   (scratch / "store").string(), store.string(), log.string(),
                                   capture.string()},
                                  scratch);
    ASSERT_EQ(served.status, 0) << served.out << served.err << readText(log);
    const std::string port = served.out.substr(served.out.rfind('\n', served.out.size() - 2) + 1);

    // tshark as the user runs it: no script named, so only the plugin folders Wireshark looks
    // in by itself, the user's under ~/.local among them, hold the dissector.
    const Ran folders = runProgram({"tshark", "-G", "folders"}, scratch, {"XDG_CONFIG_HOME"},
                                   {"HOME=" + home.string()});
    EXPECT_NE(folders.out.find((prefix / LUMETRA_WIRESHARK_PLUGIN_DIR).string()),
              std::string::npos)
        << "Wireshark does not look in the installed plugin folder:\n"
        << folders.out;
    const Ran decoded =
        runProgram({"tshark", "-r", capture.string(), "-o", "tcp.try_heuristic_first:TRUE", "-o",
                    "lumetra_link.port:" + port.substr(0, port.find('\n')), "-Y", "lumetra_link",
                    "-T", "fields", "-e", "lumetra_link.command"},
                   scratch, {"XDG_CONFIG_HOME"}, {"HOME=" + home.string()});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_NE(decoded.out.find("160"), std::string::npos)
        << "the hello is decoded as command 160:\n"
        << decoded.out << decoded.err;

    // The same capture without the user's plugin folder shows no link at all, so the decoding
    // above is the installed dissector's; unless the machine has the package installed.
    const Ran global = runProgram({"tshark", "-G", "folders"}, scratch, {"XDG_CONFIG_HOME"},
                                  {"HOME=" + (scratch / "nobody").string()});
    std::istringstream lines(global.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Global Lua Plugins:", 0) != 0) continue;
        const fs::path folder = line.substr(line.find('/'));
        if (fs::exists(folder / "lumetra_link.lua")) {
            std::printf("the machine's Wireshark has the dissector in %s: not shown to decode "
                        "nothing without the user's\n",
                        folder.c_str());
            return;
        }
    }
    const Ran without =
        runProgram({"tshark", "-r", capture.string(), "-Y", "lumetra_link"}, scratch,
                   {"XDG_CONFIG_HOME"}, {"HOME=" + (scratch / "nobody").string()});
    EXPECT_EQ(without.out, "") << "a dissector was found elsewhere";
}

// A games layout (data under share/games) keeps the desktop entry, the icons and the
// AppStream description under share/, where desktops and software centres look; the store
// goes with the data. Read from the install rules of a configure, which builds nothing.
TEST_F(PackagingTest, AGamesLayoutKeepsTheDesktopFilesWhereDesktopsLook) {
    const fs::path tree = scratch / "games";
    const Ran configured =
        runProgram({LUMETRA_CMAKE, "-S", LUMETRA_SOURCE_DIR, "-B", tree.string(), "-G", "Ninja",
                    "-DCMAKE_INSTALL_DATADIR=share/games", "-DBUILD_TESTING=OFF",
                    "-DLUMETRA_BENCH=OFF"},
                   scratch);
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const std::string rules = readText(tree / "packaging/cmake_install.cmake");
    for (const char* folder : {"share/applications", "share/icons", "share/metainfo",
                               "share/games/lumetra-filestore"}) {
        EXPECT_NE(rules.find(std::string("${CMAKE_INSTALL_PREFIX}/") + folder + "\""),
                  std::string::npos)
            << "nothing is installed in " << folder;
    }
    EXPECT_EQ(rules.find("share/games/applications"), std::string::npos);
    EXPECT_EQ(rules.find("share/games/icons"), std::string::npos);
}

// The AppStream description, as software centres read it.
TEST_F(InstallTest, TheAppStreamDescriptionValidates) {
    const fs::path metainfo = prefix / "share/metainfo/lumetra.metainfo.xml";
    const std::string text = readText(metainfo);
    EXPECT_NE(text.find("<release version=\"" + kVersion + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">lumetra.desktop</launchable>"),
              std::string::npos);
    if (!findOnPath("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream): the "
                        "description is not validated";
    }
    // The program has no domain of its own to take a reverse-DNS name from; its component
    // is named as its package and its desktop entry are.
    const Ran checked =
        runProgram({"appstreamcli", "validate", "--no-net", "--pedantic",
                    "--override=cid-desktopapp-is-not-rdns=info", metainfo.string()},
                   scratch);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::printf("validated by appstreamcli: %s", checked.out.c_str());
}

}  // namespace
