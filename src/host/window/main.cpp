// lumetra: the instrument in a desktop window.
//   lumetra [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] [--scale S] [--record FILE]
//           [--replay FILE [--speed N]] [--link-address IPV4] [--link-port PORT] [--timing]
// Exit status 0 when the window was closed, 2 for a bad option or a faulty recording, 3 when
// no window can be opened (no display), so that a caller can fall back to the headless shell.
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "host/link_options.h"
#include "host/platform.h"
#include "host/recording.h"
#include "host/utc_clock.h"
#include "host/window/replay_script.h"
#include "host/window/window_scale.h"
#include "host/window/window_shell.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"

namespace {

constexpr int kExitFault = 2;
constexpr int kExitNoDisplay = 3;

constexpr const char* kUsage =
    "usage: lumetra [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] [--scale S] [--record FILE]\n"
    "               [--replay FILE [--speed N]] [--link-address IPV4] [--link-port PORT]\n"
    "               [--timing]\n"
    "  --dir DIR     the working directory: the instrument's file store (default: the current\n"
    "                one)\n"
    "  --clock T     the UTC time the instrument's clock starts at (default: the computer's)\n"
    "  --scale S     the window's scale, 0.5 to 4 (default: 1, or smaller to fit the display)\n"
    "  --record FILE record the session into FILE, a script lumetra-headless replays\n"
    "  --replay FILE play a recording in the window, at N times real speed (--speed, 0.1 to\n"
    "                100, default 1)\n"
    "  --link-address IPV4, --link-port PORT\n"
    "                where the PC link listens from power-on (default: port 23130 on every\n"
    "                local address; port 0 takes any free one)\n"
    "  --timing      report on standard error when the face and each key's screen were shown\n"
    "Click the pictured keys; KeyPower switches the instrument on. A right-click on the face\n"
    "opens its menu: About Lumetra (F1), screenshots (F12 saves the screen into screenshots/)\n"
    "and recordings. Enter, Escape or the close box end the program; nothing is saved on\n"
    "close.\n";

// Reads a replay speed: a decimal number from 0.1 to 100.
bool parseSpeed(const std::string& text, double& speed) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != 0 || !(value >= 0.1 && value <= 100)) return false;
    speed = value;
    return true;
}

// A path given relative to the folder the program was started in, made absolute before
// --dir applies.
std::string startedFrom(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* here = getcwd(nullptr, 0);
    const std::string absolute = here != nullptr ? std::string(here) + "/" + path : path;
    std::free(here);
    return absolute;
}

int optionFault(const std::string& what) {
    std::fprintf(stderr, "lumetra: %s\n%s", what.c_str(), kUsage);
    return kExitFault;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The session bus library SDL opens keeps one allocation until the process ends; it is not
// ours to free, so the leak checker of sanitizer builds is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    std::string dir;
    bool timing = false;
    WindowOptions options;
    std::optional<double> speed;
    uint32_t linkAddress = INADDR_ANY;
    uint16_t linkPort = kLinkPort;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--timing") {
            timing = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (name == "--dir" || name == "--link-address" || name == "--link-port" ||
                   name == "--clock" || name == "--scale" || name == "--record" ||
                   name == "--replay" || name == "--speed") {
            if (i + 1 >= argc) return optionFault("option '" + name + "' needs a value");
            value = argv[++i];
        }
        if (name == "--dir") {
            dir = value;
        } else if (name == "--clock") {
            int64_t seconds = 0;
            if (!parseUtcTimestamp(value.c_str(), seconds)) {
                return optionFault("bad --clock '" + value +
                                   "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)");
            }
            options.clockStart = seconds;
        } else if (name == "--scale") {
            double scale = 1;
            if (!parseScale(value, scale)) {
                return optionFault("bad --scale '" + value + "' (want 0.5 to 4)");
            }
            options.scale = scale;
        } else if (name == "--record") {
            if (value.empty()) return optionFault("option '--record' needs a file");
            options.recordPath = value;
        } else if (name == "--replay") {
            if (value.empty()) return optionFault("option '--replay' needs a file");
            options.replayPath = value;
        } else if (name == "--speed") {
            double n = 1;
            if (!parseSpeed(value, n)) return optionFault("bad --speed '" + value + "' (want 0.1 to 100)");
            speed = n;
        } else if (name == "--link-address") {
            if (!parseLinkAddress(value, linkAddress)) {
                return optionFault("bad --link-address '" + value + "' (want an IPv4 address)");
            }
        } else if (name == "--link-port") {
            if (!parseLinkPort(value, linkPort)) {
                return optionFault("bad --link-port '" + value + "' (want 0..65535)");
            }
        } else {
            return optionFault("unknown option '" + arg + "'");
        }
    }
    if (!options.recordPath.empty() && !options.replayPath.empty()) {
        return optionFault("--record and --replay cannot go together");
    }
    if (speed && options.replayPath.empty()) return optionFault("--speed goes with --replay");
    options.reportTiming = timing;
    options.speed = speed.value_or(1);
    options.recordPath = startedFrom(options.recordPath);
    if (!options.replayPath.empty()) {
        // The whole recording is checked before the window opens, as the headless shell
        // would check it line by line.
        ReplayScript script;
        std::string error;
        if (!loadReplayScript(options.replayPath, script, error)) {
            std::fprintf(stderr, "lumetra: %s\n", error.c_str());
            return kExitFault;
        }
        options.replay = std::move(script);
    }
    const std::string replayFile = startedFrom(options.replayPath);
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "lumetra: cannot enter '%s': %s\n", dir.c_str(), std::strerror(errno));
        return kExitFault;
    }
    if (options.replay && options.replay->hasHeader) {
        const RecordingHeader& header = options.replay->header;
        const int64_t clock =
            options.clockStart.value_or(header.clockSeconds >= 0 ? header.clockSeconds : 0);
        std::string error;
        const std::string here = workingStoreSum(".", replayFile, error);
        for (const std::string& line : replayDifferences(header, here, error, clock)) {
            std::fprintf(stderr, "lumetra: %s: %s; replaying anyway\n",
                         options.replayPath.c_str(), line.c_str());
        }
    }
    // A recording's screenshots land in screenshots/, which a copy of a store may lack.
    if (options.replay) mkdir("screenshots", 0777);
    if (!options.recordPath.empty()) {
        // Said before any window opens; the window writes it afresh when it opens.
        std::FILE* file = std::fopen(options.recordPath.c_str(), "a");
        if (file == nullptr) {
            std::fprintf(stderr, "lumetra: cannot write recording '%s': %s\n",
                         options.recordPath.c_str(), std::strerror(errno));
            return kExitFault;
        }
        std::fclose(file);
    }

    WindowShell shell(std::move(options));
    std::string error;
    if (!shell.open(error)) {
        std::fprintf(stderr, "lumetra: cannot open a window: %s\n", error.c_str());
        return kExitNoDisplay;
    }
    chooseLinkAddress(linkAddress, linkPort);
    setPlatform(&shell);
    shell.run();
    setPlatform(nullptr);
    stopLink();
    return 0;
}
