// lumetra: the instrument in a desktop window.
//   lumetra [--dir DIR] [--store STORE] [--link-address IPV4] [--link-port PORT] [--timing]
// Exit status 0 when the window was closed, 2 for a bad option, 3 when no window can be
// opened (no display), so that a caller can fall back to the headless shell.
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/link_options.h"
#include "host/platform.h"
#include "host/program_version.h"
#include "host/store_seed.h"
#include "host/window/window_shell.h"
#include "host/working_directory.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"

namespace {

constexpr int kExitFault = 2;
constexpr int kExitNoDisplay = 3;

constexpr const char* kUsage =
    "usage: lumetra [--dir DIR] [--store STORE] [--link-address IPV4] [--link-port PORT]\n"
    "               [--timing]\n"
    "  --dir DIR     the working directory: the instrument's file store (default:\n"
    "                ${XDG_DATA_HOME:-~/.local/share}/lumetra, seeded from the installed\n"
    "                default store)\n"
    "  --store STORE first add to the working directory the files of STORE it lacks; files\n"
    "                that are there are never replaced\n"
    "  --link-address IPV4, --link-port PORT\n"
    "                where the PC link listens from power-on (default: port 23130 on every\n"
    "                local address; port 0 takes any free one)\n"
    "  --timing      report on standard error when the face and each key's screen were shown\n"
    "  --version     print the version and exit\n"
    "Click the pictured keys; KeyPower switches the instrument on. A right-click on the face\n"
    "(or F1) opens About Lumetra. Enter, Escape or the close box end the program; nothing is\n"
    "saved on close.\n";

int optionFault(const std::string& what) {
    std::fprintf(stderr, "lumetra: %s\n%s", what.c_str(), kUsage);
    return kExitFault;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without --dir the instrument lives in the user's data folder, filled from the store
// installed with the program, so starting it from the desktop's menu just works. An
// explicit --store seeds whichever folder is used. False when there is no folder to run in.
bool prepareWorkingDirectory(std::string& dir, std::string store) {
    const bool dirGiven = !dir.empty();
    if (!dirGiven) {
        dir = defaultWorkingDirectory();
        if (dir.empty()) {
            std::fprintf(stderr, "lumetra: no home folder to keep the files in; name one with "
                                 "--dir\n");
            return false;
        }
        if (store.empty()) {
            store = installedStore();
            if (!isFolder(store)) {
                std::fprintf(stderr, "lumetra: no installed file store in %s; %s keeps what it "
                                     "holds\n", store.c_str(), dir.c_str());
                store.clear();
            }
        }
    }
    if (!store.empty()) return seedAndReport("lumetra", store, dir);
    if (!dirGiven && !makeWorkingDirectory(dir)) {
        std::fprintf(stderr, "lumetra: cannot make '%s': %s\n", dir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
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
    std::string store;
    bool timing = false;
    uint32_t linkAddress = INADDR_ANY;
    uint16_t linkPort = kLinkPort;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            printVersion("lumetra");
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
        } else if (name == "--dir" || name == "--store" || name == "--link-address" ||
                   name == "--link-port") {
            if (i + 1 >= argc) return optionFault("option '" + name + "' needs a value");
            value = argv[++i];
        }
        if (name == "--dir" || name == "--store") {
            if (value.empty()) return optionFault("option '" + name + "' needs a folder");
            (name == "--dir" ? dir : store) = value;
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
    if (!prepareWorkingDirectory(dir, store)) return kExitFault;
    if (chdir(dir.c_str()) != 0) {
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
    setPlatform(&shell);
    shell.run();
    setPlatform(nullptr);
    stopLink();
    return 0;
}
