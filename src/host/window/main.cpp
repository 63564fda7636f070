// lumetra: the instrument in a desktop window.
//   lumetra [OPTION]...   (--help lists the options)
// Exit status 0 when the window was closed, 2 for a bad option, 3 when no window can be
// opened (no display), so that a caller can fall back to the headless shell.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/link_log_writer.h"
#include "host/option_parser.h"
#include "host/shell_options.h"
#include "host/store_seed.h"
#include "host/utc_clock.h"
#include "host/window/window_shell.h"
#include "host/working_directory.h"
#include "link/link_log.h"
#include "link/link_socket.h"
#include "runtime/platform.h"

namespace {

constexpr int kExitFault = 2;
constexpr int kExitNoDisplay = 3;
constexpr const char* kProgram = "lumetra";

constexpr const char* kNotes =
    "Click the pictured keys; KeyPower switches the instrument on. A right-click on the face\n"
    "opens a menu: About Lumetra (also F1), the battery's charge and the conditions of the\n"
    "network and the hub server. Enter, Escape or the close box end the program; nothing is\n"
    "saved on close.\n"
    "The About box is the system's message box where it has one; with LUMETRA_ABOUT_BOX=own\n"
    "in the environment it is always the window's own, drawn over the face.\n";

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without --dir the instrument lives in the user's data folder, filled from the store
// installed with the program unless --store names another, so starting it from the
// desktop's menu just works. False after a line on standard error when there is no folder.
bool chooseUserFolder(ShellOptions& options) {
    options.dir = defaultWorkingDirectory();
    if (options.dir.empty()) {
        std::fprintf(stderr, "%s: no home folder to keep the files in; name one with --dir\n",
                     kProgram);
        return false;
    }
    if (options.store.empty()) {
        const std::string installed = installedStore();
        if (isFolder(installed)) {
            options.store = installed;
        } else {
            std::fprintf(stderr, "%s: no installed file store in %s; %s keeps what it holds\n",
                         kProgram, installed.c_str(), options.dir.c_str());
        }
    }
    if (options.store.empty() && !makeWorkingDirectory(options.dir)) {
        std::fprintf(stderr, "%s: cannot make '%s': %s\n", kProgram, options.dir.c_str(),
                     std::strerror(errno));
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
    ShellOptions options;
    bool timing = false;
    std::optional<int64_t> clockStart;
    OptionParser parser(kProgram, "[OPTION]...", "Shows the instrument in a desktop window.");
    addShellOptions(parser, options,
                    "${XDG_DATA_HOME:-~/.local/share}/lumetra, seeded from the installed "
                    "default store");
    parser.add("clock", 0, "YYYY-MM-DDTHH:MM:SSZ",
               "the UTC time the instrument's clock starts at, running on from there (default: "
               "the computer's clock)",
               [&clockStart](const std::string& value, std::string& error) {
                   int64_t seconds = 0;
                   if (!parseUtcTimestamp(value.c_str(), seconds)) {
                       error = "bad --clock '" + value +
                               "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)";
                       return false;
                   }
                   clockStart = seconds;
                   return true;
               });
    parser.add("timing", 0, "",
               "report on standard error when the face and each key's screen were shown",
               [&timing](const std::string&, std::string&) {
                   timing = true;
                   return true;
               });
    parser.addNotes(kNotes);
    if (const std::optional<int> status = parser.parse(argc, argv)) return *status;
    std::unique_ptr<LinkLogWriter> linkLog;
    if (const std::string why = openLinkLog(options.link, linkLog); !why.empty()) {
        return parser.fault(why);
    }
    if (options.dir.empty() && !chooseUserFolder(options)) return kExitFault;
    if (!enterWorkingDirectory(options, kProgram)) return kExitFault;

    WindowShell shell(timing);
    if (clockStart) shell.controls().setClock(*clockStart);
    std::string error;
    if (!shell.open(error)) {
        std::fprintf(stderr, "lumetra: cannot open a window: %s\n", error.c_str());
        return kExitNoDisplay;
    }
    placeLink(options.link, kProgram);
    setLinkLogSink(linkLog.get());
    setPlatform(&shell);
    shell.run();
    setPlatform(nullptr);
    stopLink();
    setLinkLogSink(nullptr);
    return 0;
}
