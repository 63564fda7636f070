// The desktop window as a user meets it: the built `lumetra` on a virtual X display (Xvfb),
// clicked with xdotool and photographed straight from the X server. What the screen opening
// shows is compared pixel for pixel with the headless shell's frames after the same keys, and
// the face around it with the generated face picture. Every tool must be there: a missing one
// fails the test. Waits end as soon as the window shows what is wanted; their limits are
// generous, for a loaded machine.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console_client.h"
#include "free_port.h"
#include "host/key_table.h"
#include "host/menu_layout.h"
#include "host/program_version.h"
#include "host/store_checksum.h"
#include "host/window/window_scale.h"
#include "link_probe.h"
#include "picture_files.h"
#include "x_display.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClientWidth = 615;
constexpr int kClientHeight = 1000;
constexpr int kScreenX = 185;
constexpr int kScreenY = 72;
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kFaceTop = -160;  // the face picture's first row, above the window
constexpr int kAboutX = 157;    // the window's own About box, 300 x 150, centred
constexpr int kAboutY = 160;
// How long the window may take to show what a click asks for; a wait ends as soon as it does.
constexpr std::chrono::milliseconds kReact{15000};
// Between two looks at the window: on a machine of two cores, looking without a pause would
// take the time the window and the X server need to show what is looked for.
constexpr std::chrono::milliseconds kLookPause{2};

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Pixels of the window shot inside the screen opening that differ from `frame`.
int openingDifferences(const Image& shot, const Image& frame) {
    int differences = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (std::memcmp(shot.at(kScreenX + x, kScreenY + y), frame.at(x, y), 3) != 0) {
                ++differences;
            }
        }
    }
    return differences;
}

// Pixels of the window shot around the screen opening that differ from the face picture.
int faceDifferences(const Image& shot, const Image& face) {
    int differences = 0;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            const bool inOpening = x >= kScreenX && x < kScreenX + kScreenWidth && y >= kScreenY &&
                                   y < kScreenY + kScreenHeight;
            if (!inOpening && std::memcmp(shot.at(x, y), face.at(x, y - kFaceTop), 3) != 0) {
                ++differences;
            }
        }
    }
    return differences;
}

// A PC on loopback says hello and goodbye to the instrument on `port`: the milliseconds until
// the hello's reply arrived, or nothing when none came within kReact.
std::optional<double> linkHello(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    const double start = monotonicMs();
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    const uint8_t helloGoodbye[8] = {160, 0, 0, 0, 161, 0, 0, 0};
    uint8_t reply[4] = {};
    timeval wait{kReact.count() / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ok = ok && send(fd, helloGoodbye, sizeof helloGoodbye, MSG_NOSIGNAL) == 8 &&
         recv(fd, reply, sizeof reply, MSG_WAITALL) == 4 && reply[0] == 160;
    const double took = monotonicMs() - start;
    close(fd);
    if (!ok) return std::nullopt;
    return took;
}

// Pixels of the window shot that differ from `picture` drawn with its corner at (left, top).
int pictureDifferences(const Image& shot, const Image& picture, int left, int top) {
    int differences = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            differences += std::memcmp(shot.at(left + x, top + y), picture.at(x, y), 3) != 0;
        }
    }
    return differences;
}

// An 8-bit RGB PNG as the window and the headless shell write them; nothing for another file.
std::optional<Image> readPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
    return image;
}

bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The window at `scale` as it should look: the face picture with `frame` in its opening,
// drawn 1:1 and scaled as the window scales it.
Image scaledWindow(const Image& face, const Image& frame, double scale) {
    std::vector<uint32_t> client(static_cast<size_t>(kClientWidth) * kClientHeight);
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            const bool inOpening = x >= kScreenX && x < kScreenX + kScreenWidth && y >= kScreenY &&
                                   y < kScreenY + kScreenHeight;
            const uint8_t* p =
                inOpening ? frame.at(x - kScreenX, y - kScreenY) : face.at(x, y - kFaceTop);
            client[static_cast<size_t>(y) * kClientWidth + x] =
                uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    Image scaled;
    scaled.width = scaledLength(kClientWidth, scale);
    scaled.height = scaledLength(kClientHeight, scale);
    std::vector<uint32_t> pixels(static_cast<size_t>(scaled.width) * scaled.height);
    scalePixels(client.data(), kClientWidth, kClientHeight, pixels.data(), scaled.width,
                scaled.height);
    for (uint32_t p : pixels) {
        scaled.rgb.insert(scaled.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
    return scaled;
}

// Pixels of a window shot at `scale` inside the scaled screen opening that differ from
// `expected`, the whole window as it should look.
int scaledOpeningDifferences(const Image& shot, const Image& expected, double scale) {
    if (shot.width != expected.width || shot.height != expected.height) return -1;
    const int left = static_cast<int>(kScreenX * scale);
    const int top = static_cast<int>(kScreenY * scale);
    const int right = std::min(shot.width, static_cast<int>((kScreenX + kScreenWidth) * scale + 1));
    const int bottom =
        std::min(shot.height, static_cast<int>((kScreenY + kScreenHeight) * scale + 1));
    int differences = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            differences += std::memcmp(shot.at(x, y), expected.at(x, y), 3) != 0;
        }
    }
    return differences;
}

// The names of the keys a recording presses, in order.
std::vector<std::string> recordedKeys(const fs::path& recording) {
    std::ifstream in(recording);
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
    }
    return keys;
}

uint64_t storeSum(const fs::path& store) {
    uint64_t sum = 0;
    std::string error;
    EXPECT_TRUE(storeChecksum(store.string(), {}, sum, error)) << error;
    return sum;
}

// The About box the window showed: SDL's X11 message box, which needs the X server's core
// fonts (Debian's xfonts-base), or the window's own, drawn over the face.
enum class AboutBox { System, Own };

const char* describe(AboutBox box) {
    return box == AboutBox::System
               ? "SDL's X11 message box (this X server has the core fonts it needs)"
               : "the window's own, over the face (SDL has no message box here)";
}

class Process {
public:
    // Starts `argv` (looked up on PATH) with `display` as its X display and `settings` added
    // to the environment ("NAME=value"), standard output and error into the given files.
    bool start(const std::vector<std::string>& argv, const std::string& display,
               const fs::path& output, const fs::path& errors,
               const std::vector<std::string>& settings = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                entry.rfind("LUMETRA_ABOUT_BOX=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("DISPLAY=" + display);
        env.insert(env.end(), settings.begin(), settings.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int spawned =
            posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) pid_ = -1;
        return spawned == 0;
    }

    // The exit status, or nothing if it has not ended within `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    pid_t pid() const { return pid_; }

    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Window-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(startDisplay()) << "cannot start Xvfb (Debian package xvfb)";
    }

    void TearDown() override {
        stopDisplay();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    void stopDisplay() {
        x11.close();
        if (xvfbPid > 0) {
            kill(xvfbPid, SIGTERM);
            waitpid(xvfbPid, nullptr, 0);
        }
        xvfbPid = -1;
    }

    // Xvfb picks a free display itself and writes its number to the pipe it is handed. A test
    // that needs another screen size stops the display first.
    bool startDisplay(const std::string& screen = "800x1100x24") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                         "0",    screen,       "-nolisten", "tcp"};
        std::vector<char*> argp;
        for (std::string& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "xvfb.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = posix_spawnp(&xvfbPid, "Xvfb", &actions, nullptr, argp.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            xvfbPid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd watch{fds[0], POLLIN, 0};
        const Clock::time_point end = Clock::now() + kReact;
        while (Clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&watch, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t got = read(fds[0], c, sizeof c);
            if (got <= 0) break;
            number.append(c, static_cast<size_t>(got));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        display = ":" + number.substr(0, number.find('\n'));
        return x11.open(display);
    }

    // Runs a tool to its end; its standard output, or nothing when it failed.
    std::optional<std::string> tool(const std::vector<std::string>& argv) {
        Process p;
        const fs::path out = dir / "tool-out.txt";
        if (!p.start(argv, display, out, dir / "tool-errors.txt")) {
            ADD_FAILURE() << "cannot run " << argv[0];
            return std::nullopt;
        }
        const std::optional<int> status = p.wait(kReact);
        if (status != 0) return std::nullopt;
        const std::vector<uint8_t> bytes = readBytes(out);
        return std::string(bytes.begin(), bytes.end());
    }

    // A working directory holding the default file store, with or without its pictures.
    fs::path storeCopy(const std::string& name, bool withPictures) {
        const fs::path copy = dir / name;
        fs::copy(LUMETRA_DEFAULT_STORE, copy, fs::copy_options::recursive);
        if (!withPictures) fs::remove_all(copy / "bmp");
        return copy;
    }

    // The headless shell's frames after power-on, one second later, and KeyF2.
    std::vector<Image> headlessFrames() {
        const fs::path store = storeCopy("headless", true);
        Process p;
        const std::string script =
            "key KeyPower; shot start.ppm; wait 1000; shot menu.ppm; key KeyF2; shot trace.ppm";
        EXPECT_TRUE(p.start({LUMETRA_HEADLESS_PATH, "--dir", store.string(), "--link-address",
                             "127.0.0.1", "--link-port", "0", "-e", script},
                            display, dir / "headless-out.txt", dir / "headless-errors.txt"));
        EXPECT_EQ(p.wait(2 * kReact), 0);
        std::vector<Image> frames;
        for (const char* name : {"start.ppm", "menu.ppm", "trace.ppm"}) {
            std::optional<Image> frame = readPpm(store / name);
            EXPECT_TRUE(frame) << name;
            frames.push_back(frame.value_or(Image{}));
        }
        return frames;
    }

    // Starts lumetra in `store`, its PC link on a free port of the loopback address it takes
    // by default, with `settings` in its environment and `options` besides, and waits until
    // its window is shown with the face painted, `width` x `height` pixels.
    bool startWindow(Process& lumetra, const fs::path& store,
                     const std::vector<std::string>& settings = {},
                     const std::vector<std::string>& options = {}, int width = kClientWidth,
                     int height = kClientHeight) {
        startedAt = monotonicMs();
        windowWidth = width;
        windowHeight = height;
        std::vector<std::string> argv = {LUMETRA_WINDOW_PATH,
                                         "--dir",
                                         store.string(),
                                         "--link-port",
                                         "0",
                                         "--link-log",
                                         (dir / "link.log").string(),
                                         "--timing"};
        argv.insert(argv.end(), options.begin(), options.end());
        if (!lumetra.start(argv, display, dir / "lumetra-out.txt", dir / "lumetra-errors.txt",
                           settings)) {
            return false;
        }
        const Clock::time_point end = Clock::now() + kReact;
        while (Clock::now() < end && lumetraErrors().find("face painted") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::optional<std::string> found =
            tool({"xdotool", "search", "--onlyvisible", "--name", "^Lumetra$"});
        if (!found || found->empty()) return false;
        window = found->substr(0, found->find('\n'));
        return true;
    }

    unsigned long windowId() const { return std::strtoul(window.c_str(), nullptr, 10); }

    // The window as it stands: read from the X server in milliseconds, so a screen that
    // stands for a second is never missed.
    std::optional<Image> shot() { return x11.window(windowId()); }

    // The window's own About box drawn over the face, centred.
    bool showsOwnAboutBox(const Image& s) {
        if (!aboutPicture) {
            aboutPicture = readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/about_box.bmp");
            if (!aboutPicture) return false;
        }
        return pictureDifferences(s, *aboutPicture, kAboutX, kAboutY) == 0;
    }

    // Opens About Lumetra from the face's right-click menu and waits for a box: SDL's message
    // box, a dialog whose WM_TRANSIENT_FOR names the window (its title is set only as UTF-8,
    // which `xdotool search --name` does not see), or the window's own box over the face.
    std::optional<AboutBox> openAboutBox(unsigned long& dialog) {
        if (!mouse(300, 300, "click", "3") || !click(350, 314)) return std::nullopt;
        const Clock::time_point end = Clock::now() + kReact;
        while (Clock::now() < end) {
            const std::vector<unsigned long> dialogs = x11.dialogsOf(windowId());
            if (!dialogs.empty()) {
                dialog = dialogs.front();
                return AboutBox::System;
            }
            if (const std::optional<Image> s = shot(); s && showsOwnAboutBox(*s)) {
                return AboutBox::Own;
            }
            std::this_thread::sleep_for(kLookPause);
        }
        return std::nullopt;
    }

    // Closes the About box as a user would: Return in SDL's box, OK in the window's own.
    bool closeAboutBox(AboutBox box, unsigned long dialog) {
        if (box == AboutBox::Own) return click(kAboutX + 150, kAboutY + 124);
        if (!tool({"xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "Return"})) {
            return false;
        }
        const Clock::time_point end = Clock::now() + kReact;
        while (Clock::now() < end && !x11.dialogsOf(windowId()).empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return x11.dialogsOf(windowId()).empty();
    }

    // Photographs the window until a shot passes `wanted`; that shot, or nothing.
    template <typename Wanted>
    std::optional<Image> awaitShot(Wanted wanted, std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        do {
            std::optional<Image> last = shot();
            if (last && last->width == windowWidth && last->height == windowHeight &&
                wanted(*last)) {
                return last;
            }
            std::this_thread::sleep_for(kLookPause);
        } while (Clock::now() < end);
        return std::nullopt;
    }

    // Photographs the window until its opening shows `frame`.
    std::optional<Image> awaitFrame(const Image& frame, std::chrono::milliseconds timeout) {
        return awaitShot([&](const Image& s) { return openingDifferences(s, frame) == 0; },
                         timeout);
    }

    // After KeyPower: the start-up screen, seen before the mode menu replaces it a second
    // later. Only the mode menu ends the wait early; a slow window gets all of kReact.
    bool awaitStartUp(const std::vector<Image>& frames) {
        const std::optional<Image> seen = awaitShot(
            [&](const Image& s) {
                return openingDifferences(s, frames[0]) == 0 ||
                       openingDifferences(s, frames[1]) == 0;
            },
            kReact);
        return seen && openingDifferences(*seen, frames[0]) == 0;
    }

    // Moves the pointer to (x, y) and clicks there, or only presses or releases a button.
    bool mouse(int x, int y, const char* action, const char* button = "1") {
        clicksAt.push_back(monotonicMs());
        return tool({"xdotool", "mousemove", "--window", window, std::to_string(x),
                     std::to_string(y), action, button})
            .has_value();
    }
    bool click(int x, int y) { return mouse(x, y, "click"); }

    bool pressEscape() { return pressKey("Escape"); }
    // A key of the computer's keyboard, such as "F12", typed into the window.
    bool pressKey(const char* name) {
        return tool({"xdotool", "windowfocus", "--sync", window, "key", name}).has_value();
    }

    // Runs lumetra-headless with `args` to its end: its exit status and standard error.
    std::pair<int, std::string> runHeadless(const std::vector<std::string>& args) {
        Process p;
        std::vector<std::string> argv = {LUMETRA_HEADLESS_PATH, "--link-address", "127.0.0.1",
                                         "--link-port", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        const fs::path errors = dir / "headless-errors.txt";
        EXPECT_TRUE(p.start(argv, display, dir / "headless-out.txt", errors));
        const int status = p.wait(4 * kReact).value_or(-1);
        const std::vector<uint8_t> bytes = readBytes(errors);
        return {status, std::string(bytes.begin(), bytes.end())};
    }

    // Waits until lumetra has said `text` on standard error.
    bool awaitErrors(const std::string& text, std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (lumetraErrors().find(text) == std::string::npos) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Clicks the centre of key `code` as a window at `scale` shows it.
    bool clickKey(int code, double scale = 1) {
        const FaceKey& key = kFaceKeys[code];
        return click(scaledLength(key.centre.x, scale), scaledLength(key.centre.y, scale));
    }

    std::string lumetraErrors() {
        const std::vector<uint8_t> bytes = readBytes(dir / "lumetra-errors.txt");
        return {bytes.begin(), bytes.end()};
    }

    // The figures lumetra reports, printed beside the test's own view of them.
    void printTiming() {
        std::istringstream lines(lumetraErrors());
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find("monotonic ");
            if (line.find("face painted") != std::string::npos && at != std::string::npos) {
                const double painted = std::atof(line.c_str() + at + 10);
                std::printf("%s\n  = %.1f ms from the test starting lumetra\n", line.c_str(),
                            painted - startedAt);
            } else if (line.find(" shown ") != std::string::npos && at != std::string::npos) {
                // Measured from the last xdotool call before the screen was shown.
                const double painted = std::atof(line.c_str() + at + 10);
                double clicked = 0;
                for (double c : clicksAt) {
                    if (c <= painted) clicked = c;
                }
                std::printf("%s\n  = %.1f ms from the test calling xdotool\n", line.c_str(),
                            painted - clicked);
            } else if (!line.empty()) {
                std::printf("%s\n", line.c_str());
            }
        }
    }

    fs::path dir;
    std::string display;
    XDisplay x11;
    std::optional<Image> aboutPicture;
    std::string window;
    int windowWidth = kClientWidth;
    int windowHeight = kClientHeight;
    pid_t xvfbPid = -1;
    double startedAt = 0;
    std::vector<double> clicksAt;
};

TEST_F(WindowTest, PictureKeysWorkTheInstrumentAndEscapeClosesTheWindow) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const std::optional<Image> face =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/lumetra.bmp");
    ASSERT_TRUE(face) << "the generated face picture";
    ASSERT_EQ(face->width, kClientWidth);
    ASSERT_EQ(face->height, kClientHeight - kFaceTop);

    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("window", true))) << lumetraErrors();
    const std::optional<Image> first = shot();
    ASSERT_TRUE(first) << "cannot read the window's pixels from the X server";
    ASSERT_EQ(first->width, kClientWidth);
    ASSERT_EQ(first->height, kClientHeight);
    const Image black{kScreenWidth, kScreenHeight,
                      std::vector<uint8_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3)};
    // The X server may show the painted face a moment after the window reported it.
    const std::optional<Image> off = awaitShot(
        [&](const Image& s) {
            return faceDifferences(s, *face) == 0 && openingDifferences(s, black) == 0;
        },
        kReact);
    const Image& seen = off ? *off : *first;
    EXPECT_EQ(faceDifferences(seen, *face), 0) << "the face is drawn at (0, -160)";
    EXPECT_EQ(openingDifferences(seen, black), 0) << "the screen is black while off";

    // The window's icon is the application icon the desktop's menu shows.
    const std::optional<Image> icon = readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/icon.bmp");
    ASSERT_TRUE(icon) << "the generated icon";
    const std::optional<Image> shown = x11.icon(windowId());
    ASSERT_TRUE(shown) << "the window has no icon";
    EXPECT_EQ(shown->width, icon->width);
    EXPECT_EQ(shown->height, icon->height);
    EXPECT_TRUE(shown->rgb == icon->rgb) << "the window's icon is not bmp/icon.bmp";

    // KeyOk held while off: its held picture shows and nothing else happens.
    const std::optional<Image> okHeld =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/KeyOk.bmp");
    ASSERT_TRUE(okHeld);
    ASSERT_TRUE(mouse(303, 593, "mousedown"))
        << "cannot click with xdotool (Debian package xdotool)";
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) { return pictureDifferences(s, *okHeld, 303 - 68, 593 - 35) == 0; },
        kReact))
        << "KeyOk held down at its image offset (68, 35)";
    ASSERT_TRUE(mouse(303, 593, "mouseup"));
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) {
            return faceDifferences(s, *face) == 0 && openingDifferences(s, black) == 0;
        },
        kReact))
        << "KeyOk released; the screen stays black";

    ASSERT_TRUE(click(125, 687));
    EXPECT_TRUE(awaitStartUp(frames)) << "the start-up screen\n" << lumetraErrors();
    EXPECT_TRUE(awaitFrame(frames[1], kReact)) << "the mode menu";

    // KeyF2 held down: the Trace menu, and the key's held picture over the face.
    ASSERT_TRUE(mouse(267, 463, "mousedown"));
    const std::optional<Image> trace = awaitFrame(frames[2], kReact);
    EXPECT_TRUE(trace) << "the Trace menu";
    const std::optional<Image> held = readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/KeyF2.bmp");
    ASSERT_TRUE(held);
    if (trace) {
        EXPECT_EQ(pictureDifferences(*trace, *held, 267 - 36, 463 - 21), 0)
            << "KeyF2 held down at its image offset (36, 21)";
        EXPECT_GT(faceDifferences(*trace, *face), 0);
    }
    ASSERT_TRUE(mouse(267, 463, "mouseup"));
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) {
            return openingDifferences(s, frames[2]) == 0 && faceDifferences(s, *face) == 0;
        },
        kReact))
        << "a released key looks as the face";

    // The face's right-click menu opens the About box: the system's message box where there
    // is one, otherwise the window's own over the face. Either closes as a user closes it.
    unsigned long dialog = 0;
    const std::optional<AboutBox> about = openAboutBox(dialog);
    ASSERT_TRUE(about) << "no About box";
    std::printf("About box: %s\n", describe(*about));
    if (*about == AboutBox::System) {
        EXPECT_EQ(x11.title(dialog), "About Lumetra");
    }
    EXPECT_TRUE(closeAboutBox(*about, dialog));
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) {
            return openingDifferences(s, frames[2]) == 0 && faceDifferences(s, *face) == 0;
        },
        kReact))
        << "the About box has gone";

    // A PC served through the window's loop: the hello is answered, then the PC leaves.
    // The window took any free port; it listens from the first power-on.
    uint16_t linkPort = 0;
    for (const Clock::time_point until = Clock::now() + kReact;
         linkPort == 0 && Clock::now() < until;) {
        linkPort = listeningPort(lumetra.pid());
        if (linkPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(linkPort, 0) << "the window does not listen for a PC";
    const std::optional<double> hello = linkHello(linkPort);
    EXPECT_TRUE(hello) << "the PC link does not answer";
    if (hello) std::printf("PC link hello answered after %.1f ms\n", *hello);
    // The window logs its link: the hello and its reply, decoded. A request's line is
    // written with its reply's once the reply has left, so the PC may read the reply first.
    std::string log;
    for (const Clock::time_point until = Clock::now() + kReact; Clock::now() < until;) {
        const std::vector<uint8_t> logBytes = readBytes(dir / "link.log");
        log.assign(logBytes.begin(), logBytes.end());
        if (log.find("< 160 hello:") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(log.find("> 160 hello: more 0, length 0"), std::string::npos) << log;
    EXPECT_NE(log.find("< 160 hello: 4 bytes, module 2 (GSM)"), std::string::npos) << log;
    // Without --link-address only this computer's programs reach it: another loopback
    // address, which a listener on every address would take, is refused.
    EXPECT_TRUE(connectionRefused("127.0.0.2", linkPort));

    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    printTiming();
}

// LUMETRA_ABOUT_BOX=own asks for the window's own About box wherever SDL could show its own,
// so that it is seen on every machine. Escape closes it first, then the window.
TEST_F(WindowTest, TheOwnAboutBoxWhenAskedForClosesWithOkOrEscape) {
    const std::optional<Image> face =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/lumetra.bmp");
    ASSERT_TRUE(face) << "the generated face picture";
    const Image black{kScreenWidth, kScreenHeight,
                      std::vector<uint8_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3)};
    auto bare = [&](const Image& s) {
        return faceDifferences(s, *face) == 0 && openingDifferences(s, black) == 0;
    };

    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("own", true), {"LUMETRA_ABOUT_BOX=own"}))
        << lumetraErrors();
    ASSERT_TRUE(awaitShot(bare, kReact)) << "the face, switched off";
    unsigned long dialog = 0;
    std::optional<AboutBox> about = openAboutBox(dialog);
    ASSERT_EQ(about, AboutBox::Own) << "no About box of the window's own";
    EXPECT_TRUE(x11.dialogsOf(windowId()).empty()) << "a message box beside the own box";
    ASSERT_TRUE(closeAboutBox(*about, dialog));
    EXPECT_TRUE(awaitShot(bare, kReact)) << "OK closes the About box";

    about = openAboutBox(dialog);
    ASSERT_EQ(about, AboutBox::Own);
    ASSERT_TRUE(pressEscape());
    EXPECT_TRUE(awaitShot(bare, kReact)) << "Escape closes the About box";
    EXPECT_EQ(lumetra.wait(std::chrono::milliseconds(200)), std::nullopt)
        << "the first Escape closes only the box";
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

TEST_F(WindowTest, MissingPicturesGiveAPlainFaceThatStillWorks) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());

    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("bare", false))) << lumetraErrors();
    ASSERT_TRUE(click(125, 687));
    EXPECT_TRUE(awaitStartUp(frames)) << "the start-up screen\n" << lumetraErrors();
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

// The right-click menu's Battery and Network submenus drive the instrument as the headless
// commands do: 20 % shows the low-battery notice with the next frame, and the receiver's
// synthesiser failure brings the "PLL error!" screen over the Level screen. The conditions are
// greyed while the instrument is off, and a greyed row does nothing.
TEST_F(WindowTest, MenuSetsTheBatteryAndRaisesANetworkCondition) {
    // The headless frames after the same steps; the PLL error screen stands still.
    const fs::path store = storeCopy("headless", true);
    Process headless;
    const std::string script =
        "key KeyPower; wait 1000; shot menu.ppm; battery 20; key Key0; shot low.ppm; "
        "key KeyOk; key KeyF1; wait 8000; shot level.ppm; network synthesiser-failure; "
        "shot pll.ppm";
    ASSERT_TRUE(headless.start({LUMETRA_HEADLESS_PATH, "--dir", store.string(), "--link-address",
                                "127.0.0.1", "--link-port", "0", "-e", script},
                               display, dir / "headless-out.txt", dir / "headless-errors.txt"));
    ASSERT_EQ(headless.wait(2 * kReact), 0);
    std::optional<Image> menu = readPpm(store / "menu.ppm");
    std::optional<Image> low = readPpm(store / "low.ppm");
    std::optional<Image> level = readPpm(store / "level.ppm");
    std::optional<Image> pll = readPpm(store / "pll.ppm");
    ASSERT_TRUE(menu && low && level && pll);
    const std::optional<Image> networkMenu =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/menu_network.bmp");
    ASSERT_TRUE(networkMenu) << "the Network submenu's picture";

    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("window", true))) << lumetraErrors();
    // The menu opens at (300, 300): rows of 28 pixels, "About Lumetra...", "Battery" and
    // "Network"; a submenu that does not fit on the right opens on the left, level with its
    // row: x 45 for the Battery submenu's 256 pixels, and the Network submenu's 320 at the
    // window's left edge.
    constexpr int kMenuX = 300, kMenuY = 300, kRow = 28;
    auto row = [&](int r) { return kMenuY + r * kRow + kRow / 2; };
    const int networkLeft = std::max(0, kMenuX + 1 - networkMenu->width);
    auto networkShown = [&](const Image& s) {
        return pictureDifferences(s, *networkMenu, networkLeft, kMenuY + 2 * kRow) == 0;
    };

    // Off: the Network submenu is greyed, and its rows do nothing.
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, row(2)));
    const std::optional<Image> greyed = awaitShot(
        [&](const Image& s) {
            return pictureDifferences(s, *networkMenu, networkLeft, kMenuY + 2 * kRow) > 1000;
        },
        kReact);
    EXPECT_TRUE(greyed) << "the conditions are greyed while the instrument is off";
    ASSERT_TRUE(click(networkLeft + 60, row(2)));  // "No wireless signal"
    ASSERT_TRUE(pressEscape());                    // closes the menu, not the window
    ASSERT_TRUE(click(125, 687));
    EXPECT_TRUE(awaitFrame(*menu, kReact)) << "the mode menu\n" << lumetraErrors();

    // Battery, "20 % - low" (its fifth row), then a key that only redraws the menu.
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, row(1)));
    ASSERT_TRUE(click(100, row(1) + 4 * kRow));
    EXPECT_TRUE(awaitFrame(*menu, kReact)) << "the level shows with the next frame, not before";
    ASSERT_TRUE(click(304, 863));  // Key0
    EXPECT_TRUE(awaitFrame(*low, kReact)) << "the low-battery notice over the mode menu";

    // Into the detector; once the Level screen is up (its soft-key bar, rows 300..319 of the
    // opening), Network, "Receiver PLL failure" (its tenth row).
    ASSERT_TRUE(click(303, 593));  // KeyOk
    ASSERT_TRUE(click(191, 463));  // KeyF1, "Yes"
    auto levelBar = [&](const Image& s) {
        for (int y = 300; y < kScreenHeight; ++y) {
            if (std::memcmp(s.at(kScreenX, kScreenY + y), level->at(0, y), kScreenWidth * 3) != 0) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(awaitShot(levelBar, kReact)) << "the Level screen";
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, row(2)));
    EXPECT_TRUE(awaitShot(networkShown, kReact)) << "the conditions are not greyed while on";
    ASSERT_TRUE(click(networkLeft + 60, row(2) + 9 * kRow));
    EXPECT_TRUE(awaitFrame(*pll, kReact)) << "the PLL error screen";

    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

TEST_F(WindowTest, PipesAndHugeClaimsInBmpGiveThePlainFaceAtOnce) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const fs::path store = storeCopy("hostile", true);
    // Nobody ever writes to the pipes; the bitmap claims 60000 x 60000 at 32 bits in 1 KB.
    for (const char* name : {"lumetra.bmp", "KeyOk.bmp", "KeyOk0.bmp"}) {
        fs::remove(store / "bmp" / name);
        ASSERT_EQ(mkfifo((store / "bmp" / name).c_str(), 0644), 0) << name;
    }
    std::vector<uint8_t> huge(1024, 0);
    const auto put = [&huge](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) huge[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    huge[0] = 'B';
    huge[1] = 'M';
    put(2, 1024, 4);    // file size
    put(10, 54, 4);     // where the pixels begin
    put(14, 40, 4);     // information header size
    put(18, 60000, 4);  // width
    put(22, 60000, 4);  // height
    put(26, 1, 2);      // planes
    put(28, 32, 2);     // bits per pixel
    std::ofstream(store / "bmp" / "KeyPower0.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(huge.data()),
               static_cast<std::streamsize>(huge.size()));

    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, store)) << lumetraErrors();
    // The plain case colour around the opening, not the face picture.
    const std::optional<Image> face =
        awaitShot([](const Image& s) { return s.at(20, 500)[0] == 40; }, kReact);
    ASSERT_TRUE(face) << "no plain face";
    EXPECT_EQ(std::vector<uint8_t>(face->at(20, 500), face->at(20, 500) + 3),
              (std::vector<uint8_t>{40, 43, 48}));
    ASSERT_TRUE(click(125, 687));
    EXPECT_TRUE(awaitStartUp(frames)) << "the start-up screen\n" << lumetraErrors();
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

constexpr const char* kClockText = "2026-03-02T08:05:09Z";

// The screenshots lumetra said it saved, in the order it saved them.
std::vector<std::string> savedScreenshots(const std::string& errors) {
    std::vector<std::string> paths;
    std::istringstream lines(errors);
    const std::string said = "lumetra: screenshot saved to ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(said, 0) == 0) paths.push_back(line.substr(said.size()));
    }
    return paths;
}

TEST_F(WindowTest, RecordedSessionReplaysToTheSameFramesAndFiles) {
    const fs::path recorded = storeCopy("recorded", true);
    const fs::path replayed = storeCopy("replayed", true);
    const fs::path windowReplayed = storeCopy("window-replayed", true);
    const fs::path other = storeCopy("other", true);
    std::ofstream(other / "serv" / "extra") << "a file the recording did not start with";
    const fs::path recording = dir / "session.txt";

    Process lumetra;
    ASSERT_TRUE(
        startWindow(lumetra, recorded, {}, {"--record", recording.string(), "--clock", kClockText}))
        << lumetraErrors();
    // Power-on and the start-up screen; the Leakage detector with the server connection
    // accepted, measuring for a few seconds; a stall; two keys on its screens; the shut-down
    // question and "Yes". F12 saves the screen at each step.
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    ASSERT_TRUE(clickKey(KeyPower));
    pause(300);
    ASSERT_TRUE(pressKey("F12"));
    pause(1500);
    ASSERT_TRUE(clickKey(KeyOk));
    ASSERT_TRUE(clickKey(KeyF1));
    pause(7000);  // connected and measuring: a drive step every second
    ASSERT_TRUE(pressKey("F12"));
    // A window stalled for a while (a machine suspended, say) fires every tick it missed
    // while it records, as the replay will.
    kill(lumetra.pid(), SIGSTOP);
    pause(2600);
    kill(lumetra.pid(), SIGCONT);
    ASSERT_TRUE(clickKey(KeyF3));
    ASSERT_TRUE(clickKey(KeyUp));
    // The menu's Battery, "20 % - low" (the submenu opens on the left, at x 45, level with
    // its row): a control goes into the recording as its script line.
    constexpr int kMenuX = 300, kMenuY = 300;
    const int batteryRow = kMenuY + 1 * kMenuRowHeight + kMenuRowHeight / 2;
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, batteryRow));
    ASSERT_TRUE(click(100, batteryRow + 4 * kMenuRowHeight));
    pause(1300);
    ASSERT_TRUE(pressKey("F12"));
    ASSERT_TRUE(clickKey(KeyPower));
    ASSERT_TRUE(pressKey("F12"));
    const Clock::time_point end = Clock::now() + kReact;
    while (savedScreenshots(lumetraErrors()).size() < 4 && Clock::now() < end) pause(5);
    const std::vector<std::string> shots = savedScreenshots(lumetraErrors());
    ASSERT_EQ(shots.size(), 4u) << lumetraErrors();
    // The question stands until it is answered: what the window shows is its screenshot.
    const std::optional<Image> question = readPng(recorded / shots[3]);
    ASSERT_TRUE(question) << shots[3];
    EXPECT_TRUE(awaitFrame(*question, kReact)) << "the window shows what it saved";
    ASSERT_TRUE(clickKey(KeyF1));
    pause(300);
    ASSERT_TRUE(pressKey("F12"));
    ASSERT_TRUE(pressEscape());
    ASSERT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    EXPECT_NE(lumetraErrors().find("recording saved to " + recording.string()), std::string::npos)
        << lumetraErrors();
    const std::vector<std::string> saved = savedScreenshots(lumetraErrors());
    ASSERT_EQ(saved.size(), 5u) << lumetraErrors();
    EXPECT_EQ(recordedKeys(recording),
              (std::vector<std::string>{"KeyPower", "KeyOk", "KeyF1", "KeyF3", "KeyUp", "KeyPower",
                                        "KeyF1"}));
    std::ifstream lines(recording);
    std::vector<std::string> controls;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("battery ", 0) == 0) controls.push_back(line);
    }
    EXPECT_EQ(controls, std::vector<std::string>{"battery 20"}) << "the menu's control";

    // Every replay starts from a copy of the store as it was and the same clock.
    const auto sameAsRecorded = [&](const fs::path& store, const char* how) {
        for (const std::string& name : saved) {
            const std::optional<Image> seen = readPng(recorded / name);
            const std::optional<Image> replay = readPng(store / name);
            ASSERT_TRUE(seen && replay) << how << ": " << name;
            EXPECT_TRUE(samePixels(*seen, *replay)) << how << ": " << name;
        }
        EXPECT_EQ(readBytes(store / "serv" / "settings"), readBytes(recorded / "serv" / "settings"))
            << how;
        EXPECT_EQ(storeSum(store), storeSum(recorded)) << how << ": every file of the store";
    };
    const auto [status, errors] = runHeadless(
        {"--dir", replayed.string(), "--clock", kClockText, "--script", recording.string()});
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "") << "the store and clock are the recorded ones";
    sameAsRecorded(replayed, "headless");
    // The measuring screens moved on between the shots: they are not one picture.
    EXPECT_FALSE(samePixels(*readPng(recorded / saved[1]), *readPng(recorded / saved[2])));

    ASSERT_TRUE(
        startWindow(lumetra, windowReplayed, {}, {"--replay", recording.string(), "--speed", "4"}))
        << lumetraErrors();
    EXPECT_TRUE(awaitErrors("the replay of '" + recording.string() + "' has ended", 2 * kReact))
        << lumetraErrors();
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    EXPECT_EQ(lumetraErrors().find("replaying anyway"), std::string::npos) << lumetraErrors();
    sameAsRecorded(windowReplayed, "in the window at four times the speed");

    // Another store: the replay says so in one line and goes on.
    const auto [otherStatus, otherErrors] = runHeadless(
        {"--dir", other.string(), "--clock", kClockText, "--script", recording.string()});
    EXPECT_EQ(otherStatus, 0) << otherErrors;
    EXPECT_EQ(std::count(otherErrors.begin(), otherErrors.end(), '\n'), 1) << otherErrors;
    EXPECT_EQ(otherErrors.rfind("lumetra-headless: " + recording.string() +
                                    ": this store differs from the one the recording started "
                                    "from (checksum ",
                                0),
              0u)
        << otherErrors;
    EXPECT_NE(otherErrors.find("); replaying anyway\n"), std::string::npos) << otherErrors;
    EXPECT_TRUE(fs::exists(other / saved.back()));
}

TEST_F(WindowTest, RecordingWithAFaultyLineIsRefusedAsAnyScript) {
    const fs::path store = storeCopy("store", true);
    const fs::path recording = dir / "faulty.txt";
    std::ofstream(recording) << "# lumetra recording: version 1.0, clock " << kClockText
                             << ", store 0000000000000000\n"
                             << "wait 1000\nkey KeyPower\nwait 1500\nkey KeyBogus\n"
                             << "shot screenshots/after.png\n";
    const auto [status, errors] = runHeadless(
        {"--dir", store.string(), "--clock", kClockText, "--script", recording.string()});
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find(recording.string() + ":5: unknown key 'KeyBogus'\n"), std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(store / "screenshots" / "after.png"));

    // The window checks the whole recording before it opens, and says the same.
    Process lumetra;
    ASSERT_TRUE(lumetra.start(
        {LUMETRA_WINDOW_PATH, "--dir", store.string(), "--replay", recording.string()}, display,
        dir / "lumetra-out.txt", dir / "lumetra-errors.txt"));
    EXPECT_EQ(lumetra.wait(kReact), 2);
    EXPECT_EQ(lumetraErrors(), "lumetra: " + recording.string() + ":5: unknown key 'KeyBogus'\n");
    EXPECT_FALSE(tool({"xdotool", "search", "--name", "^Lumetra$"}).value_or("").size() > 0);
}

TEST_F(WindowTest, ReplayInTheWindowShowsEachKeyHeldAsItIsPressed) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const std::optional<Image> face =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/lumetra.bmp");
    const std::optional<Image> powerHeld =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/KeyPower.bmp");
    const std::optional<Image> f2Held =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/KeyF2.bmp");
    ASSERT_TRUE(face && powerHeld && f2Held);

    // A recording written by hand for this very store, so the replay has nothing to say.
    const fs::path store = storeCopy("store", true);
    const fs::path recording = dir / "by-hand.txt";
    std::ofstream(recording) << "# lumetra recording: version " << kProgramVersion << ", clock "
                             << kClockText << ", store " << checksumText(storeSum(store)) << "\n"
                             << "wait 2500\nkey KeyPower\nwait 1500\nclick 267 463\nwait 700\n"
                             << "shot screenshots/trace.png\nwait 300\n";
    Process lumetra;
    ASSERT_TRUE(
        startWindow(lumetra, store, {}, {"--replay", recording.string(), "--clock", kClockText}))
        << lumetraErrors();
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) { return pictureDifferences(s, *powerHeld, 125 - 31, 687 - 31) == 0; },
        kReact))
        << "KeyPower shown held";
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) {
            return pictureDifferences(s, *f2Held, 267 - 36, 463 - 21) == 0 &&
                   openingDifferences(s, frames[2]) == 0;
        },
        kReact))
        << "the click on KeyF2: the key held and the Trace menu";
    EXPECT_TRUE(awaitErrors("has ended", kReact)) << lumetraErrors();
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) {
            return faceDifferences(s, *face) == 0 && openingDifferences(s, frames[2]) == 0;
        },
        kReact))
        << "every key up again";
    const std::optional<Image> trace = readPng(store / "screenshots" / "trace.png");
    ASSERT_TRUE(trace);
    EXPECT_TRUE(samePixels(*trace, frames[2])) << "the replay's shot is the headless frame";
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    EXPECT_EQ(lumetraErrors().find("replaying anyway"), std::string::npos) << lumetraErrors();
}

// A scaled window: keys clicked where the window shows them press those keys, the opening
// shows the frame scaled (pixels repeated at 2, blended at 0.75), screenshots are the frame
// itself and the window picture is the window as shown.
TEST_F(WindowTest, ScaledWindowsPressTheKeysShownAndShowTheFrameScaled) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const std::optional<Image> face =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/lumetra.bmp");
    ASSERT_TRUE(face);
    struct Case {
        double scale;
        const char* text;
        const char* screen;
    };
    for (const Case& c : {Case{0.75, "0.75", "800x1100x24"}, Case{2, "2", "1300x2100x24"}}) {
        SCOPED_TRACE(c.text);
        stopDisplay();
        ASSERT_TRUE(startDisplay(c.screen));
        const int width = scaledLength(kClientWidth, c.scale);
        const int height = scaledLength(kClientHeight, c.scale);
        const fs::path store = storeCopy(std::string("scale-") + c.text, true);
        Process lumetra;
        ASSERT_TRUE(startWindow(lumetra, store, {}, {"--scale", c.text}, width, height))
            << lumetraErrors();
        const Image menu = scaledWindow(*face, frames[1], c.scale);
        const Image trace = scaledWindow(*face, frames[2], c.scale);
        ASSERT_TRUE(clickKey(KeyPower, c.scale));
        EXPECT_TRUE(awaitShot(
            [&](const Image& s) { return scaledOpeningDifferences(s, menu, c.scale) == 0; },
            kReact))
            << "the mode menu after power-on";
        ASSERT_TRUE(clickKey(KeyF2, c.scale));
        const std::optional<Image> shown = awaitShot(
            [&](const Image& s) { return scaledOpeningDifferences(s, trace, c.scale) == 0; },
            kReact);
        EXPECT_TRUE(shown) << "KeyF2: the Trace menu";
        if (c.scale == 2 && shown) {
            // Doubled: every frame pixel a 2 x 2 block at twice its place.
            int differences = 0;
            for (int y = 0; y < 2 * kScreenHeight; ++y) {
                for (int x = 0; x < 2 * kScreenWidth; ++x) {
                    differences += std::memcmp(shown->at(2 * kScreenX + x, 2 * kScreenY + y),
                                               frames[2].at(x / 2, y / 2), 3) != 0;
                }
            }
            EXPECT_EQ(differences, 0);
        }

        // F12: the screen itself, 240 x 320, whatever the scale.
        ASSERT_TRUE(pressKey("F12"));
        ASSERT_TRUE(awaitErrors("screenshot saved to ", kReact)) << lumetraErrors();
        const std::vector<std::string> shots = savedScreenshots(lumetraErrors());
        ASSERT_EQ(shots.size(), 1u);
        const std::optional<Image> screenshot = readPng(store / shots[0]);
        ASSERT_TRUE(screenshot) << shots[0];
        EXPECT_TRUE(samePixels(*screenshot, frames[2])) << "the screenshot is the headless frame";

        // The menu's "Save window screenshot": the window as it shows, at its scale.
        const FacePoint at = {300, 300};
        ASSERT_TRUE(mouse(scaledLength(at.x, c.scale), scaledLength(at.y, c.scale), "click", "3"));
        const int item = kWindowShotRow;
        ASSERT_TRUE(
            click(scaledLength(at.x + 40, c.scale),
                  scaledLength(at.y + item * kMenuRowHeight + kMenuRowHeight / 2, c.scale)));
        ASSERT_TRUE(awaitErrors("window saved to screenshots/window-", kReact)) << lumetraErrors();
        const std::string errors = lumetraErrors();
        const size_t from = errors.find("screenshots/window-");
        const std::optional<Image> picture =
            readPng(store / errors.substr(from, errors.find('\n', from) - from));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, width);
        EXPECT_EQ(picture->height, height);
        EXPECT_TRUE(awaitShot([&](const Image& s) { return samePixels(s, *picture); }, kReact))
            << "the window picture is the window";
        ASSERT_TRUE(pressEscape());
        EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    }
}

// On a display of 768 usable rows the window opens at the largest scale that fits, and every
// key, clicked where it shows, is the key the face's table names.
TEST_F(WindowTest, OnALaptopDisplayTheWindowShrinksToFitAndEveryKeyWorks) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const std::optional<Image> face =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/lumetra.bmp");
    ASSERT_TRUE(face);
    stopDisplay();
    ASSERT_TRUE(startDisplay("1366x768x24"));
    constexpr double kFitting = 0.76;
    const fs::path recording = dir / "keys.txt";
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("laptop", true), {},
                            {"--record", recording.string()}, 467, 760))
        << lumetraErrors();
    EXPECT_NE(lumetraErrors().find("opens at scale 0.76"), std::string::npos) << lumetraErrors();
    std::vector<std::string> expected;
    for (int code = 0; code < kKeyCount; ++code) {
        if (code == KeyPower) continue;
        ASSERT_TRUE(clickKey(code, kFitting));
        expected.push_back(keyName(static_cast<KeyCode>(code)));
    }
    ASSERT_TRUE(clickKey(KeyPower, kFitting));
    expected.push_back("KeyPower");
    const Image menu = scaledWindow(*face, frames[1], kFitting);
    EXPECT_TRUE(awaitShot(
        [&](const Image& s) { return scaledOpeningDifferences(s, menu, kFitting) == 0; }, kReact))
        << "power-on: the mode menu, scaled";
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    EXPECT_EQ(recordedKeys(recording), expected) << "the keys the clicks pressed";
}

// A recording started from the menu starts with the instrument as the program starts it, so
// what the instrument did before (a drive in the detector with its download, a shut-down)
// changes nothing in it. The download rewrites the work orders, so the replay runs on the
// store as it was when the recording started.
TEST_F(WindowTest, RecordingFromTheMenuStartsWithTheInstrumentAfresh) {
    const fs::path store = storeCopy("menu", true);
    const fs::path replayed = dir / "replayed";
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    const auto menuItem = [&](int32_t row) {
        const FacePoint at = {300, 300};
        return mouse(at.x, at.y, "click", "3") &&
               click(at.x + 40, at.y + row * kMenuRowHeight + kMenuRowHeight / 2);
    };
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, store, {}, {"--clock", kClockText})) << lumetraErrors();
    ASSERT_TRUE(clickKey(KeyPower));
    pause(1500);
    ASSERT_TRUE(clickKey(KeyOk));
    ASSERT_TRUE(clickKey(KeyF1));
    // The first session lasts until the detector's download has rewritten the work orders,
    // however slowly the machine runs.
    const fs::path workOrders = store / "serv/list_targets_demo";
    const std::vector<uint8_t> fresh = readBytes(workOrders);
    bool downloaded = false;
    for (const Clock::time_point until = Clock::now() + kReact;
         !downloaded && Clock::now() < until; pause(5)) {
        downloaded = readBytes(workOrders) != fresh;
    }
    ASSERT_TRUE(downloaded) << "the detector's download did not arrive";
    // While the instrument is on the row is greyed and does nothing; Escape closes the menu.
    ASSERT_TRUE(menuItem(kRecordingRow));
    ASSERT_TRUE(pressEscape());
    ASSERT_TRUE(clickKey(KeyPower));
    ASSERT_TRUE(clickKey(KeyF1));
    pause(300);
    EXPECT_EQ(lumetraErrors().find("recording into"), std::string::npos) << lumetraErrors();

    ASSERT_TRUE(menuItem(kRecordingRow));
    ASSERT_TRUE(awaitErrors("lumetra: recording into recordings/recording-", kReact))
        << lumetraErrors();
    // Switched off, the instrument writes nothing until the next click.
    fs::copy(store, replayed, fs::copy_options::recursive);
    fs::remove_all(replayed / "recordings");
    ASSERT_TRUE(clickKey(KeyPower));
    pause(1500);
    ASSERT_TRUE(clickKey(KeyOk));
    ASSERT_TRUE(clickKey(KeyF1));
    pause(7000);  // measuring: the drive's random draws show in the levels
    ASSERT_TRUE(pressKey("F12"));
    ASSERT_TRUE(menuItem(kRecordingRow));
    ASSERT_TRUE(awaitErrors("lumetra: recording saved to ", kReact)) << lumetraErrors();
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();

    const std::string errors = lumetraErrors();
    const std::string said = "lumetra: recording saved to ";
    const size_t at = errors.find(said) + said.size();
    const fs::path recording = store / errors.substr(at, errors.find('\n', at) - at);
    const std::vector<std::string> shots = savedScreenshots(errors);
    ASSERT_EQ(shots.size(), 1u) << errors;
    std::ifstream in(recording);
    std::string header;
    std::getline(in, header);
    const size_t clockAt = header.find("clock ");
    ASSERT_NE(clockAt, std::string::npos) << header;
    const std::string clock = header.substr(clockAt + 6, 20);
    EXPECT_EQ(recordedKeys(recording), (std::vector<std::string>{"KeyPower", "KeyOk", "KeyF1"}));

    const auto [status, replayErrors] =
        runHeadless({"--dir", replayed.string(), "--clock", clock, "--script", recording.string()});
    EXPECT_EQ(status, 0) << replayErrors;
    EXPECT_EQ(replayErrors, "") << "the store as it was when the recording started";
    const std::optional<Image> seen = readPng(store / shots[0]);
    const std::optional<Image> replay = readPng(replayed / shots[0]);
    ASSERT_TRUE(seen && replay);
    EXPECT_TRUE(samePixels(*seen, *replay));
}

TEST_F(WindowTest, BadRecordingAndScaleOptionsAreRefusedBeforeAnyWindow) {
    const fs::path store = storeCopy("store", true);
    std::ofstream(dir / "empty.txt") << "";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--scale", "0.4"}, "lumetra: bad --scale '0.4' (want 0.5 to 4) (see lumetra --help)"},
        {{"--scale=five"}, "lumetra: bad --scale 'five' (want 0.5 to 4) (see lumetra --help)"},
        {{"--clock", "2026-02-30T00:00:00Z"},
         "lumetra: bad --clock '2026-02-30T00:00:00Z' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC "
         "date from 1970) (see lumetra --help)"},
        {{"--replay", (dir / "empty.txt").string(), "--speed", "0"},
         "lumetra: bad --speed '0' (want 0.1 to 100) (see lumetra --help)"},
        {{"--speed", "2"}, "lumetra: --speed goes with --replay (see lumetra --help)"},
        {{"--record", "a.txt", "--replay", (dir / "empty.txt").string()},
         "lumetra: --record and --replay cannot go together (see lumetra --help)"},
        {{"--replay", (dir / "missing.txt").string()},
         "lumetra: cannot read recording '" + (dir / "missing.txt").string() +
             "': No such file or directory"},
        {{"--record", (dir / "no-such-folder" / "a.txt").string()},
         "lumetra: cannot write recording '" + (dir / "no-such-folder" / "a.txt").string() +
             "': No such file or directory"},
        // Opened, but its header does not go in: a recording fault, not a missing display.
        {{"--record", "/dev/full"},
         "lumetra: cannot write recording '/dev/full': No space left on device"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {LUMETRA_WINDOW_PATH, "--dir", store.string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Process lumetra;
        ASSERT_TRUE(
            lumetra.start(argv, display, dir / "lumetra-out.txt", dir / "lumetra-errors.txt"));
        EXPECT_EQ(lumetra.wait(kReact), 2) << c.message;
        const std::string errors = lumetraErrors();
        EXPECT_EQ(errors.substr(0, errors.find('\n')), c.message);
    }
}

// What a PC does is no part of a recording: the recording says where one was served.
TEST_F(WindowTest, RecordingSaysWhereAPcWasServed) {
    const fs::path recording = dir / "served.txt";
    Process lumetra;
    ASSERT_TRUE(
        startWindow(lumetra, storeCopy("served", true), {}, {"--record", recording.string()}))
        << lumetraErrors();
    ASSERT_TRUE(clickKey(KeyPower));
    uint16_t linkPort = 0;
    for (const Clock::time_point until = Clock::now() + kReact;
         linkPort == 0 && Clock::now() < until;) {
        linkPort = listeningPort(lumetra.pid());
        if (linkPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(linkPort, 0) << "the window does not listen for a PC";
    // A PC says hello, takes its time, and says goodbye.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(linkPort);
    timeval limit{kReact.count() / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    const uint8_t hello[4] = {160, 0, 0, 0};
    const uint8_t goodbye[4] = {161, 0, 0, 0};
    uint8_t reply[4] = {};
    EXPECT_EQ(send(fd, hello, sizeof hello, MSG_NOSIGNAL), 4);
    EXPECT_EQ(recv(fd, reply, sizeof reply, MSG_WAITALL), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(send(fd, goodbye, sizeof goodbye, MSG_NOSIGNAL), 4);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    std::ifstream in(recording);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "# a PC is served from here on; what it does is not recorded, so a "
                         "replay may go another way"),
              1)
        << "the recording says once where the PC was served";
    EXPECT_EQ(recordedKeys(recording), std::vector<std::string>{"KeyPower"});
}

// A dense recording replayed fast, a burst of keys far beyond what a display shows, keeps the
// window responsive: it shows the screens as it works through them, and Escape, the close box
// or a SIGTERM end it at once, not when the burst is done.
TEST_F(WindowTest, ADenseReplayShowsItsScreensAndEndsAtOnce) {
    const fs::path headless = storeCopy("headless", true);
    Process p;
    ASSERT_TRUE(p.start({LUMETRA_HEADLESS_PATH, "--dir", headless.string(), "--link-address",
                         "127.0.0.1", "--link-port", "0", "-e",
                         "key KeyPower; wait 1500; key KeyDown; shot one.ppm; key KeyDown; "
                         "shot two.ppm"},
                        display, dir / "headless-out.txt", dir / "headless-errors.txt"));
    ASSERT_EQ(p.wait(2 * kReact), 0);
    const std::optional<Image> one = readPpm(headless / "one.ppm");
    const std::optional<Image> two = readPpm(headless / "two.ppm");
    ASSERT_TRUE(one && two);
    ASSERT_FALSE(samePixels(*one, *two)) << "the cursor on two rows of the mode menu";
    // Far more keys than even a release build takes in the time the test gives the end.
    const fs::path recording = dir / "dense.txt";
    {
        std::ofstream out(recording);
        out << "key KeyPower\nwait 1500\n";
        for (int i = 0; i < 300000; ++i) out << "key KeyDown\n";
        out << "wait 100\n";
    }
    // Generous for a loaded machine; the burst alone takes many times this.
    constexpr std::chrono::milliseconds kEndsAtOnce{5000};
    enum class End { Escape, CloseBox, Terminate };
    for (const End end : {End::Escape, End::CloseBox, End::Terminate}) {
        const char* how = end == End::Escape     ? "Escape"
                          : end == End::CloseBox ? "the close box"
                                                 : "SIGTERM";
        SCOPED_TRACE(how);
        Process lumetra;
        ASSERT_TRUE(startWindow(lumetra, storeCopy(std::string("dense-") + how, true), {},
                                {"--replay", recording.string(), "--speed", "100"}))
            << lumetraErrors();
        bool seenOne = false, seenTwo = false;
        EXPECT_TRUE(awaitShot(
            [&](const Image& s) {
                seenOne = seenOne || openingDifferences(s, *one) == 0;
                seenTwo = seenTwo || openingDifferences(s, *two) == 0;
                return seenOne && seenTwo;
            },
            kReact))
            << "the screens of the burst as it goes";
        const Clock::time_point asked = Clock::now();
        if (end == End::Escape) {
            ASSERT_TRUE(pressEscape());
        } else if (end == End::CloseBox) {
            ASSERT_TRUE(x11.closeBox(windowId()));
        } else {
            ASSERT_EQ(kill(lumetra.pid(), SIGTERM), 0);
        }
        const std::optional<int> status = lumetra.wait(kEndsAtOnce);
        EXPECT_EQ(status, 0) << lumetraErrors();
        std::printf("%s ended the replay after %.0f ms\n", how,
                    std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        EXPECT_EQ(lumetraErrors().find("has ended"), std::string::npos)
            << "the burst was still being replayed";
    }
}

// Behind the window's own About box the instrument waits, as it does behind the system's
// message box: a PC that says hello gets no answer until the box is closed, then at once.
TEST_F(WindowTest, BehindItsOwnAboutBoxTheInstrumentWaits) {
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("waits", true), {"LUMETRA_ABOUT_BOX=own"}))
        << lumetraErrors();
    ASSERT_TRUE(clickKey(KeyPower));
    uint16_t linkPort = 0;
    for (const Clock::time_point until = Clock::now() + kReact;
         linkPort == 0 && Clock::now() < until;) {
        linkPort = listeningPort(lumetra.pid());
        if (linkPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(linkPort, 0) << "the window does not listen for a PC";
    unsigned long dialog = 0;
    const std::optional<AboutBox> about = openAboutBox(dialog);
    ASSERT_EQ(about, AboutBox::Own);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(linkPort);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    const uint8_t hello[4] = {160, 0, 0, 0};
    EXPECT_EQ(send(fd, hello, sizeof hello, MSG_NOSIGNAL), 4);
    // The link is polled ten times a second while the instrument runs.
    timeval shortWait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    uint8_t reply[4] = {};
    EXPECT_LT(recv(fd, reply, sizeof reply, MSG_WAITALL), 1) << "answered behind the About box";
    ASSERT_TRUE(closeAboutBox(*about, dialog));
    timeval longWait{kReact.count() / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &longWait, sizeof longWait);
    EXPECT_EQ(recv(fd, reply, sizeof reply, MSG_WAITALL), 4) << "no answer once it has closed";
    EXPECT_EQ(reply[0], 160);
    const uint8_t goodbye[4] = {161, 0, 0, 0};
    EXPECT_EQ(send(fd, goodbye, sizeof goodbye, MSG_NOSIGNAL), 4);
    close(fd);
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

// While a recording is replayed the battery and the network are the recording's: the menu's
// Battery and Network rows are greyed and open nothing, until the replay has ended. What the
// notices quote of the recording's header shows its control bytes written out.
TEST_F(WindowTest, AReplayGreysTheMenusControlsUntilItEnds) {
    const std::optional<Image> topMenu = readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/menu.bmp");
    const std::optional<Image> batteryMenu =
        readBmp24(fs::path(LUMETRA_DEFAULT_STORE) / "bmp/menu_battery.bmp");
    ASSERT_TRUE(topMenu && batteryMenu);
    const fs::path recording = dir / "controls.txt";
    std::ofstream(recording, std::ios::binary)
        << "# lumetra recording: version 9\xC2\x9B" "2J, clock " << kClockText
        << ", store unknown\nkey KeyPower\nwait 1500\nwait 600000\n";
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("controls", true), {},
                            {"--replay", recording.string()}))
        << lumetraErrors();
    const std::string notices = lumetraErrors();
    EXPECT_NE(notices.find("recorded by version 9\\xc2\\x9b2J, replayed by version "),
              std::string::npos)
        << notices;
    EXPECT_EQ(notices.find("\xC2\x9B"), std::string::npos) << notices;

    // The top menu at (300, 300); the Battery submenu opens on the left, at x 45.
    constexpr int kMenuX = 300, kMenuY = 300;
    const auto rowOf = [&](int r) { return kMenuY + r * kMenuRowHeight + kMenuRowHeight / 2; };
    const auto rowDifferences = [&](const Image& s, int r) {
        int differences = 0;
        for (int y = r * kMenuRowHeight + 2; y < (r + 1) * kMenuRowHeight - 2; ++y) {
            for (int x = 2; x < topMenu->width - 2; ++x) {
                differences +=
                    std::memcmp(s.at(kMenuX + x, kMenuY + y), topMenu->at(x, y), 3) != 0;
            }
        }
        return differences;
    };
    const auto batteryShown = [&](const Image& s) {
        return pictureDifferences(s, *batteryMenu, 45, kMenuY + kMenuRowHeight) == 0;
    };
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, rowOf(1)));  // Battery
    const std::optional<Image> greyed = awaitShot(
        [&](const Image& s) {
            return rowDifferences(s, 1) > 200 && rowDifferences(s, 2) > 200 &&
                   rowDifferences(s, 3) == 0;
        },
        kReact);
    EXPECT_TRUE(greyed) << "Battery and Network greyed, Save screenshot not";
    if (greyed) {
        EXPECT_FALSE(batteryShown(*greyed)) << "a greyed row opens no submenu";
    }
    ASSERT_TRUE(pressEscape());  // closes the menu
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();

    std::ofstream(recording) << "wait 10\n";
    ASSERT_TRUE(startWindow(lumetra, storeCopy("ended", true), {},
                            {"--replay", recording.string()}))
        << lumetraErrors();
    EXPECT_TRUE(awaitErrors("has ended", kReact)) << lumetraErrors();
    ASSERT_TRUE(mouse(kMenuX, kMenuY, "click", "3"));
    ASSERT_TRUE(click(kMenuX + 50, rowOf(1)));
    EXPECT_TRUE(awaitShot(batteryShown, kReact)) << "the Battery submenu once the replay ended";
    ASSERT_TRUE(pressEscape());
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

// A plain script's shots go where it says, as in the headless shell: one that cannot be
// written (no screenshots/ in a script without a recording's header) ends the replay there,
// and the keys are the user's again.
TEST_F(WindowTest, AShotThatCannotBeWrittenEndsTheReplayThere) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    const fs::path store = storeCopy("plain", true);
    ASSERT_FALSE(fs::exists(store / "screenshots"));
    const fs::path recording = dir / "plain.txt";
    std::ofstream(recording) << "key KeyPower\nwait 1500\nshot screenshots/menu.png\nkey KeyF2\n"
                             << "wait 60000\n";
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, store, {}, {"--replay", recording.string()}))
        << lumetraErrors();
    ASSERT_TRUE(awaitErrors("stops here", kReact)) << lumetraErrors();
    const std::string errors = lumetraErrors();
    EXPECT_NE(errors.find("lumetra: " + recording.string() +
                          ":3: cannot write 'screenshots/menu.png': "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("lumetra: the replay of '" + recording.string() +
                          "' stops here; the keys work again\n"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(store / "screenshots"));
    EXPECT_TRUE(awaitFrame(frames[1], kReact)) << "the mode menu: KeyF2 was not replayed";
    ASSERT_TRUE(clickKey(KeyF2));
    EXPECT_TRUE(awaitFrame(frames[2], kReact)) << "the user's KeyF2";
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

}  // namespace

namespace {

// A port another program holds: the window's power-on says in one line, and in the link log,
// that its link cannot listen and why, and the instrument runs on without it.
TEST_F(WindowTest, ALinkPortTakenByAnotherProgramIsSaidAtPowerOn) {
    const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof where;
    ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&where), &size), 0);
    const std::string port = std::to_string(ntohs(where.sin_port));
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, storeCopy("store", true), {}, {"--link-port", port}))
        << lumetraErrors();
    ASSERT_TRUE(clickKey(KeyPower));
    const std::string said = "lumetra: the PC link cannot listen on 127.0.0.1:" + port + ": " +
                             std::strerror(EADDRINUSE) + "; the instrument runs without it\n";
    EXPECT_TRUE(awaitErrors(said, kReact)) << lumetraErrors();
    const std::vector<uint8_t> logBytes = readBytes(dir / "link.log");
    const std::string log(logBytes.begin(), logBytes.end());
    EXPECT_NE(log.find(" cannot listen on 127.0.0.1:" + port + ": " +
                       std::strerror(EADDRINUSE) + "; no PC can connect\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("listening on"), std::string::npos) << log;
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    close(taken);
}

// The Scenario submenu lists the *.toml files of scenarios/ while the instrument is off; a file
// that cannot be used is said in one line and changes nothing, and one that can restarts the
// instrument, so a recording started from the menu names it, as one started with --scenario
// names that.
TEST_F(WindowTest, TheScenarioSubmenuListsTheFolderAndChoosesAScenario) {
    const fs::path store = storeCopy("scenarios", true);
    fs::create_directories(store / "scenarios");
    const std::string town = "name = \"Town\"\n[drive]\npoints = [[29.9404, -90.063]]\n";
    std::ofstream(store / "scenarios" / "a-town.toml") << town;
    std::ofstream(store / "scenarios" / "b-far.toml") << "[drive]\npoints = [[1, 2]]\n";
    std::ofstream(store / "scenarios" / "notes.txt") << "not a scenario";
    const std::string start = "name = \"Start\"\n[drive]\npoints = [[29.9405, -90.063]]\n";
    std::ofstream(dir / "start.toml") << start;
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, store, {}, {"--scenario", (dir / "start.toml").string()}))
        << lumetraErrors();

    // The menu opens at (300, 300); the Scenario row is its seventh. Its submenu does not fit
    // on the right, so it opens at the window's left edge, level with the row.
    constexpr int kMenuX = 300, kMenuY = 300, kRow = kMenuRowHeight;
    const auto row = [&](int r) { return kMenuY + r * kRow + kRow / 2; };
    const int subTop = kMenuY + kScenarioRow * kRow;
    const auto subRow = [&](int r) { return subTop + r * kRow + kRow / 2; };
    const auto colour = [](const Image& s, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        const uint8_t* p = s.at(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    };
    const auto inkIn = [](const Image& s, int top) {
        int ink = 0;
        for (int y = top; y < top + kRow; ++y) {
            for (int x = 0; x < kScenarioMenuWidth; ++x) {
                const uint8_t* p = s.at(x, y);
                ink += p[0] == 24 && p[1] == 26 && p[2] == 30;
            }
        }
        return ink;
    };
    // Two rows of the panel's colour with text in each, its edge below them, the face after.
    const auto listsTwo = [&](const Image& s) {
        return colour(s, 3, subTop + 2 * kRow - 3, 244, 245, 247) &&
               colour(s, 3, subTop + 2 * kRow - 1, 120, 124, 132) &&
               !colour(s, 3, subTop + 2 * kRow + 1, 244, 245, 247) && inkIn(s, subTop) > 20 &&
               inkIn(s, subTop + kRow) > 20;
    };
    // A click on a row with a submenu opens it and keeps the menu.
    const auto openScenarios = [&] {
        return mouse(kMenuX, kMenuY, "click", "3") && click(kMenuX + 40, row(kScenarioRow));
    };
    // Waits until lumetra has said `text` `times` times.
    const auto awaitSaid = [&](const std::string& text, int times) {
        const Clock::time_point end = Clock::now() + kReact;
        for (;;) {
            const std::string errors = lumetraErrors();
            int n = 0;
            for (size_t at = errors.find(text); at != std::string::npos;
                 at = errors.find(text, at + 1)) {
                ++n;
            }
            if (n >= times) return true;
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    const auto startOrStopRecording = [&] {
        return mouse(kMenuX, kMenuY, "click", "3") && click(kMenuX + 40, row(kRecordingRow));
    };
    const auto recordedHeader = [&](int nth) {
        const std::string errors = lumetraErrors();
        const std::string said = "lumetra: recording saved to ";
        size_t at = 0;
        for (int i = 0; i <= nth && at != std::string::npos; ++i) {
            at = errors.find(said, i == 0 ? 0 : at + 1);
        }
        if (at == std::string::npos) return std::string();
        at += said.size();
        std::ifstream in(store / errors.substr(at, errors.find('\n', at) - at));
        std::string header;
        std::getline(in, header);
        return header;
    };
    const auto crcText = [](const std::string& bytes) {
        char text[9];
        std::snprintf(text, sizeof text, "%08lx",
                      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size())));
        return std::string(text);
    };

    // Started with --scenario, a recording names that scenario.
    ASSERT_TRUE(startOrStopRecording());
    ASSERT_TRUE(awaitSaid("lumetra: recording into ", 1)) << lumetraErrors();
    ASSERT_TRUE(startOrStopRecording());
    ASSERT_TRUE(awaitSaid("lumetra: recording saved to ", 1)) << lumetraErrors();
    EXPECT_NE(recordedHeader(0).find(", scenario " + crcText(start) + " (Start)"),
              std::string::npos)
        << recordedHeader(0);

    ASSERT_TRUE(openScenarios());
    EXPECT_TRUE(awaitShot(listsTwo, kReact)) << "the two .toml files of scenarios/, not the note";
    ASSERT_TRUE(click(60, subRow(1)));  // b-far.toml
    ASSERT_TRUE(
        awaitErrors("lumetra: scenarios/b-far.toml:2: drive.points: point 1 (1, 2) lies "
                    "off the map",
                    kReact))
        << lumetraErrors();
    ASSERT_TRUE(openScenarios());
    ASSERT_TRUE(awaitShot(listsTwo, kReact));
    ASSERT_TRUE(click(60, subRow(0)));  // a-town.toml
    ASSERT_TRUE(
        awaitErrors("lumetra: scenario scenarios/a-town.toml runs from the next power-on", kReact))
        << lumetraErrors();
    ASSERT_TRUE(startOrStopRecording());
    ASSERT_TRUE(awaitSaid("lumetra: recording into ", 2)) << lumetraErrors();
    ASSERT_TRUE(startOrStopRecording());
    ASSERT_TRUE(awaitSaid("lumetra: recording saved to ", 2)) << lumetraErrors();
    EXPECT_NE(recordedHeader(1).find(", scenario " + crcText(town) + " (Town)"), std::string::npos)
        << recordedHeader(1);

    // Switched on, the Scenario row is greyed and opens nothing.
    ASSERT_TRUE(clickKey(KeyPower));
    ASSERT_TRUE(awaitShot(
        [&](const Image& s) { return !colour(s, kScreenX + 5, kScreenY + 5, 0, 0, 0); }, kReact))
        << "the instrument is on";
    ASSERT_TRUE(openScenarios());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<Image> on = shot();
    ASSERT_TRUE(on);
    EXPECT_FALSE(colour(*on, 3, subTop + 3, 244, 245, 247)) << "no submenu while on";
    ASSERT_TRUE(pressEscape());
    ASSERT_TRUE(pressEscape());
    EXPECT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
}

}  // namespace

// A console drives the window as the mouse and the menu do: its keys, a control and a shot go
// into the recording, whose replay in the headless shell makes the same pictures and files.
TEST_F(WindowTest, AConsoleDrivesTheWindowAndItsRecordingReplaysExactly) {
    const std::vector<Image> frames = headlessFrames();
    ASSERT_FALSE(HasFailure());
    // The headless frame after the console's keys and control below.
    const fs::path scripted = storeCopy("scripted", true);
    const auto [scriptedStatus, scriptedErrors] = runHeadless(
        {"--dir", scripted.string(), "-e",
         "key KeyPower; wait 1000; battery 20; key KeyF2; shot low.png"});
    ASSERT_EQ(scriptedStatus, 0) << scriptedErrors;
    const std::optional<Image> low = readPng(scripted / "low.png");
    ASSERT_TRUE(low);

    const fs::path recorded = storeCopy("recorded", true);
    const fs::path replayed = storeCopy("replayed", true);
    const fs::path recording = dir / "console-session.txt";
    Process lumetra;
    ASSERT_TRUE(startWindow(lumetra, recorded, {},
                            {"--console", "0", "--record", recording.string(), "--clock",
                             kClockText}))
        << lumetraErrors();
    ASSERT_TRUE(awaitErrors("the console listens on 127.0.0.1:", kReact)) << lumetraErrors();
    const uint16_t port = consolePortIn(lumetraErrors());
    ConsoleClient console;
    ASSERT_TRUE(console.connect(port));
    const auto awaitState = [&](const std::string& wanted) {
        std::string state;
        for (const Clock::time_point end = Clock::now() + kReact; Clock::now() < end;) {
            state = console.ask("state").value_or("(no answer)");
            if (state.find(wanted) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return state;
    };

    EXPECT_EQ(console.ask("key KeyPower"), "OK");
    EXPECT_EQ(awaitState("mode=menu"), "OK power=on group=operation mode=menu battery=70 pc=no");
    EXPECT_TRUE(awaitFrame(frames[1], kReact)) << "the mode menu";
    const FaceKey& f2 = kFaceKeys[KeyF2];
    EXPECT_EQ(console.ask("battery 20; click " + std::to_string(f2.centre.x) + " " +
                          std::to_string(f2.centre.y)),
              "OK");
    EXPECT_TRUE(awaitFrame(*low, kReact)) << "the Trace group with the battery low";
    const fs::path asked = dir / "asked.png";
    EXPECT_EQ(console.ask("screen " + asked.string()), "OK " + asked.string());
    const std::optional<Image> askedImage = readPng(asked);
    ASSERT_TRUE(askedImage);
    EXPECT_TRUE(samePixels(*askedImage, *low)) << "the screen question's picture";
    EXPECT_EQ(console.ask("shot console-low.png"), "OK");
    // A recording's shot stays inside the working directory, so a replay can take it.
    EXPECT_EQ(console.ask("shot " + (dir / "outside.png").string()).value_or("").rfind(
                  "ERR a recording's shot stays inside the working directory", 0),
              0u);

    // The detector, measuring on its timers, and a condition of the hub server.
    EXPECT_EQ(console.ask("key KeyF1; key KeyOk; key KeyF1"), "OK");
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    EXPECT_EQ(console.ask("shot console-measuring.png"), "OK");
    EXPECT_EQ(console.ask("network hub-no-data"), "OK");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(console.ask("shot console-notice.png"), "OK");

    // quit closes this console only: the window goes on, and another console is served.
    ConsoleClient second;
    ASSERT_TRUE(second.connect(port));
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_TRUE(console.closedByConsole());
    EXPECT_EQ(second.ask("key KeyPower; key KeyF1"), "OK") << "the shut-down question's Yes";
    for (const Clock::time_point end = Clock::now() + kReact; Clock::now() < end;) {
        if (second.ask("state").value_or("").rfind("OK power=off", 0) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(second.ask("state").value_or("").rfind("OK power=off", 0), 0u);
    ASSERT_TRUE(pressEscape());
    ASSERT_EQ(lumetra.wait(kReact), 0) << lumetraErrors();
    EXPECT_NE(lumetraErrors().find("recording saved to " + recording.string()), std::string::npos)
        << lumetraErrors();

    std::ifstream lines(recording);
    std::vector<std::string> commands;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wait ", 0) != 0 && line.rfind("#", 0) != 0) commands.push_back(line);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"key KeyPower", "battery 20", "key KeyF2",
                                                  "shot console-low.png", "key KeyF1", "key KeyOk",
                                                  "key KeyF1", "shot console-measuring.png",
                                                  "network hub-no-data",
                                                  "shot console-notice.png", "key KeyPower",
                                                  "key KeyF1"}));

    const auto [status, errors] = runHeadless(
        {"--dir", replayed.string(), "--clock", kClockText, "--script", recording.string()});
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "") << "the store and clock are the recorded ones";
    for (const char* name : {"console-low.png", "console-measuring.png", "console-notice.png"}) {
        const std::optional<Image> seen = readPng(recorded / name);
        const std::optional<Image> replay = readPng(replayed / name);
        ASSERT_TRUE(seen && replay) << name;
        EXPECT_TRUE(samePixels(*seen, *replay)) << name;
    }
    EXPECT_FALSE(samePixels(*readPng(recorded / "console-measuring.png"),
                            *readPng(recorded / "console-notice.png")))
        << "the condition changed the screen";
    EXPECT_EQ(storeSum(replayed), storeSum(recorded)) << "every file of the store";
}
