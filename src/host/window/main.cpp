// lumetra: the instrument in a desktop window.
//   lumetra [--dir DIR] [--timing]
// Exit status 0 when the window was closed, 2 for a bad option, 3 when no window can be
// opened (no display), so that a caller can fall back to the headless shell.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/platform.h"
#include "host/window/window_shell.h"

namespace {

constexpr int kExitFault = 2;
constexpr int kExitNoDisplay = 3;

constexpr const char* kUsage =
    "usage: lumetra [--dir DIR] [--timing]\n"
    "  --dir DIR   the working directory: the instrument's file store (default: the current one)\n"
    "  --timing    report on standard error when the face and each key's screen were shown\n"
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--timing") {
            timing = true;
        } else if (arg == "--dir") {
            if (i + 1 >= argc) return optionFault("option '--dir' needs a value");
            dir = argv[++i];
        } else if (arg.rfind("--dir=", 0) == 0) {
            dir = arg.substr(6);
        } else {
            return optionFault("unknown option '" + arg + "'");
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
    setPlatform(&shell);
    shell.run();
    setPlatform(nullptr);
    return 0;
}
