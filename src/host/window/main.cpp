// lumetra: the instrument in a desktop window.
//   lumetra [--dir DIR] [--link-address IPV4] [--link-port PORT]
//           [--link-log FILE [--link-log-bytes]] [--timing]
// Exit status 0 when the window was closed, 2 for a bad option, 3 when no window can be
// opened (no display), so that a caller can fall back to the headless shell.
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/link_log_writer.h"
#include "host/link_options.h"
#include "host/platform.h"
#include "host/window/window_shell.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"

namespace {

constexpr int kExitFault = 2;
constexpr int kExitNoDisplay = 3;

constexpr const char* kUsage =
    "usage: lumetra [--dir DIR] [--link-address IPV4] [--link-port PORT]\n"
    "               [--link-log FILE [--link-log-bytes]] [--timing]\n"
    "  --dir DIR     the working directory: the instrument's file store (default: the current\n"
    "                one)\n"
    "  --link-address IPV4, --link-port PORT\n"
    "                where the PC link listens from power-on (default: port 23130 on every\n"
    "                local address; port 0 takes any free one)\n"
    "  --link-log FILE  log each PC-link request and reply, decoded, to FILE (- for\n"
    "                standard error); --link-log-bytes adds a hex dump of the bytes\n"
    "  --timing      report on standard error when the face and each key's screen were shown\n"
    "Click the pictured keys; KeyPower switches the instrument on. A right-click on the face\n"
    "(or F1) opens About Lumetra. Enter, Escape or the close box end the program; nothing is\n"
    "saved on close.\n";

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
    uint32_t linkAddress = INADDR_ANY;
    uint16_t linkPort = kLinkPort;
    std::string linkLogName;
    bool linkLogBytes = false;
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
        if (arg == "--link-log-bytes") {
            linkLogBytes = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (name == "--dir" || name == "--link-address" || name == "--link-port" ||
                   name == "--link-log") {
            if (i + 1 >= argc) return optionFault("option '" + name + "' needs a value");
            value = argv[++i];
        }
        if (name == "--dir") {
            dir = value;
        } else if (name == "--link-address") {
            if (!parseLinkAddress(value, linkAddress)) {
                return optionFault("bad --link-address '" + value + "' (want an IPv4 address)");
            }
        } else if (name == "--link-port") {
            if (!parseLinkPort(value, linkPort)) {
                return optionFault("bad --link-port '" + value + "' (want 0..65535)");
            }
        } else if (name == "--link-log") {
            if (value.empty()) return optionFault("option '--link-log' needs a file name");
            linkLogName = value;
        } else {
            return optionFault("unknown option '" + arg + "'");
        }
    }
    if (linkLogBytes && linkLogName.empty()) {
        return optionFault("--link-log-bytes adds to a log: give --link-log FILE too");
    }
    // Opened where the program was started, before --dir applies.
    std::unique_ptr<LinkLogWriter> linkLog;
    if (!linkLogName.empty()) {
        std::string error;
        linkLog = LinkLogWriter::open(linkLogName, linkLogBytes, error);
        if (!linkLog) {
            return optionFault("cannot write the link log '" + linkLogName + "': " + error);
        }
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "lumetra: cannot enter '%s': %s\n", dir.c_str(), std::strerror(errno));
        return kExitFault;
    }

    WindowShell shell(timing);
    std::string error;
    if (!shell.open(error)) {
        std::fprintf(stderr, "lumetra: cannot open a window: %s\n", error.c_str());
        return kExitNoDisplay;
    }
    chooseLinkAddress(linkAddress, linkPort);
    setLinkLogSink(linkLog.get());
    setPlatform(&shell);
    shell.run();
    setPlatform(nullptr);
    stopLink();
    setLinkLogSink(nullptr);
    return 0;
}
