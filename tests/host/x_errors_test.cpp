// The window's X error handler, on a virtual X display (Xvfb) of the test's own: an event sent
// to a window that has gone passes, every other error still ends the program as Xlib's default
// handler does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/window/x_errors.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace {

// A window id no client has made: the server's own resources start at 0x200000 and up.
constexpr Window kGoneWindow = 0x1fffff;

class XErrorsTest : public ::testing::Test {
protected:
    // Xvfb picks a free display itself and writes its number to the pipe it is handed.
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]),
                                         "-nolisten", "tcp"};
        std::vector<char*> argp;
        for (std::string& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argp.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) xvfb = -1;
        std::string number;
        pollfd watch{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (xvfb > 0 && std::chrono::steady_clock::now() < end &&
               number.find('\n') == std::string::npos) {
            if (poll(&watch, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t got = read(fds[0], c, sizeof c);
            if (got <= 0) break;
            number.append(c, static_cast<size_t>(got));
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "cannot start Xvfb (Debian package xvfb)";
        display = ":" + number.substr(0, number.find('\n'));
    }

    void TearDown() override {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }

    // In a child process: the window's handler, one request that fails, and a round trip
    // that brings its error back. The child's exit status: 0 when the error let it live.
    int failingRequest(void (*request)(Display*)) {
        const pid_t child = fork();
        if (child == 0) {
            tolerateEventsToGoneWindows();
            Display* server = XOpenDisplay(display.c_str());
            if (server == nullptr) _exit(3);
            request(server);
            XSync(server, False);
            XCloseDisplay(server);
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string display;
    pid_t xvfb = -1;
};

TEST_F(XErrorsTest, AnEventToAGoneWindowPassesAndOtherErrorsStillEndTheProgram) {
    EXPECT_EQ(failingRequest([](Display* server) {
                  XEvent event{};
                  event.xclient.type = ClientMessage;
                  event.xclient.window = kGoneWindow;
                  event.xclient.format = 32;
                  XSendEvent(server, kGoneWindow, False, NoEventMask, &event);
              }),
              0)
        << "an event sent to a window that has gone";
    EXPECT_EQ(failingRequest([](Display* server) { XMapWindow(server, kGoneWindow); }), 1)
        << "another request on a gone window is still an error that ends the program";
}

}  // namespace
