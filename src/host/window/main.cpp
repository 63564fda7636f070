// lumetra: the instrument in a desktop window.
//   lumetra [OPTION]...   (--help lists the options)
// Exit status 0 when the window was closed, 2 for a bad option or a faulty recording, 3 when
// no window can be opened (no display), so that a caller can fall back to the headless shell.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/closed_pipes.h"
#include "host/link_log_writer.h"
#include "host/link_notices.h"
#include "host/option_parser.h"
#include "host/printable_text.h"
#include "host/recording.h"
#include "host/scenario_loading.h"
#include "host/shell_options.h"
#include "host/store_seed.h"
#include "host/utc_clock.h"
#include "host/window/replay_script.h"
#include "host/window/window_scale.h"
#include "host/window/window_shell.h"
#include "host/working_directory.h"
#include "host/working_directory_lock.h"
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
    "network and the hub server, Save screenshot (also F12: the screen, into screenshots/),\n"
    "Save window screenshot, Start recording... (while the instrument is off; into\n"
    "recordings/) or Stop recording, and Scenario (while the instrument is off: the *.toml\n"
    "files of scenarios/). Enter, Escape or the close box end the program; nothing is saved\n"
    "on close.\n"
    "The About box is the system's message box where it has one; with LUMETRA_ABOUT_BOX=own\n"
    "in the environment it is always the window's own, drawn over the face.\n";

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without --dir the instrument lives in the user's data folder, filled from the store
// installed with the program unless --store names another, so starting it from the
// desktop's menu just works. False after a line on standard error when there is no folder.
// The folder is made later (makeUnseededFolder), once the options are known to be usable.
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
    return true;
}

// The user's data folder without a store to seed it: made empty. False after a line on
// standard error.
bool makeUnseededFolder(const ShellOptions& options) {
    if (!options.store.empty() || makeWorkingDirectory(options.dir)) return true;
    std::fprintf(stderr, "%s: cannot make '%s': %s\n", kProgram, options.dir.c_str(),
                 std::strerror(errno));
    return false;
}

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

// The window's own options beside the shared ones.
void addWindowOptions(OptionParser& parser, WindowOptions& options, std::optional<double>& speed) {
    parser.add("scale", 0, "S",
               "the window's scale, 0.5 to 4: whole numbers repeat pixels, others smooth "
               "(default: 1, or the largest below 1 that fits the display)",
               [&options](const std::string& value, std::string& error) {
                   double scale = 1;
                   if (!parseScale(value, scale)) {
                       error = "bad --scale '" + value + "' (want 0.5 to 4)";
                       return false;
                   }
                   options.scale = scale;
                   return true;
               });
    parser.add("record", 0, "FILE",
               "record the session from the start into FILE (relative to the folder the "
               "program was started in), a script that lumetra-headless replays",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--record' needs a file";
                       return false;
                   }
                   options.recordPath = startedFrom(value);
                   return true;
               });
    parser.add("replay", 0, "FILE",
               "play the recording FILE in the window, each key shown as it is pressed; the "
               "keys are the replay's until it ends",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--replay' needs a file";
                       return false;
                   }
                   options.replayPath = value;
                   return true;
               });
    parser.add("speed", 0, "N", "replay at N times real speed, 0.1 to 100 (default 1)",
               [&speed](const std::string& value, std::string& error) {
                   double n = 1;
                   if (!parseSpeed(value, n)) {
                       error = "bad --speed '" + value + "' (want 0.1 to 100)";
                       return false;
                   }
                   speed = n;
                   return true;
               });
}

// Reads and checks the recording to replay; after --dir applies, says how this store and
// clock differ from where it was recorded. False after a faulty recording, said.
bool prepareReplay(WindowOptions& options, const ShellOptions& shell) {
    ReplayScript script;
    std::string error;
    if (!loadReplayScript(options.replayPath, script, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, printableText(error).c_str());
        return false;
    }
    options.replay = std::move(script);
    const std::string file = startedFrom(options.replayPath);
    if (!enterWorkingDirectory(shell, kProgram)) return false;
    if (options.replay->hasHeader) {
        const RecordingHeader& header = options.replay->header;
        const int64_t clock =
            shell.clockStart.value_or(header.clockSeconds >= 0 ? header.clockSeconds : 0);
        const std::string here = workingStoreSum(".", file, error);
        for (const std::string& line :
             replayDifferences(header, here, error, clock, currentScenarioMark())) {
            std::fprintf(stderr, "%s: %s: %s; replaying anyway\n", kProgram,
                         printableText(options.replayPath).c_str(), printableText(line).c_str());
        }
        // A recording's screenshots land in screenshots/, which a copy of a store may lack;
        // a plain script's shots go where it says, as in the headless shell.
        mkdir("screenshots", 0777);
    }
    return true;
}

// A session that is recorded or replayed, or given a clock, keeps its clock on shell time:
// the replay's shell time is not the computer's. It starts at the clock given, or where the
// recording started, or at the computer's clock now.
std::optional<int64_t> shellClockStart(const WindowOptions& options) {
    if (options.clockStart) return options.clockStart;
    if (options.replay && options.replay->hasHeader && options.replay->header.clockSeconds >= 0) {
        return options.replay->header.clockSeconds;
    }
    if (!options.recordPath.empty() || options.replay) return utcSecondsNow();
    return std::nullopt;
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
    outliveClosedPipes();
    ShellOptions shell;
    WindowOptions options;
    std::optional<double> speed;
    OptionParser parser(kProgram, "[OPTION]...", "Shows the instrument in a desktop window.");
    addShellOptions(parser, shell,
                    "${XDG_DATA_HOME:-~/.local/share}/lumetra, seeded from the installed "
                    "default store");
    addWindowOptions(parser, options, speed);
    parser.add("timing", 0, "",
               "report on standard error when the face and each key's screen were shown",
               [&options](const std::string&, std::string&) {
                   options.reportTiming = true;
                   return true;
               });
    parser.addNotes(kNotes);
    if (const std::optional<int> status = parser.parse(argc, argv)) return *status;
    if (!options.recordPath.empty() && !options.replayPath.empty()) {
        return parser.fault("--record and --replay cannot go together");
    }
    if (speed && options.replayPath.empty()) return parser.fault("--speed goes with --replay");
    options.speed = speed.value_or(1);
    options.clockStart = shell.clockStart;
    options.console = shell.console;
    const bool userFolder = shell.dir.empty();
    if (userFolder && !chooseUserFolder(shell)) return kExitFault;
    // A scenario that cannot be used stops the program before anything in the folder changes.
    if (!loadShellScenario(shell, kProgram)) return kExitFault;
    if (userFolder && !makeUnseededFolder(shell)) return kExitFault;
    // Before the log is emptied or a file of the folder changes: another instrument there
    // keeps what it has.
    WorkingDirectoryLock lock;
    if (!claimWorkingDirectory(shell, kProgram, lock)) return kExitFault;
    std::unique_ptr<LinkLogWriter> linkLog;
    if (const std::string why = openLinkLog(shell.link, linkLog); !why.empty()) {
        return parser.fault(why);
    }
    if (!options.replayPath.empty()) {
        if (!prepareReplay(options, shell)) return kExitFault;
    } else if (!enterWorkingDirectory(shell, kProgram)) {
        return kExitFault;
    }
    // A recording that cannot be written is said before any window opens; one made here and
    // then left unused (no window) is taken away again.
    const std::string recording = options.recordPath;
    const bool recordingIsNew = !recording.empty() && access(recording.c_str(), F_OK) != 0;
    if (!recording.empty()) {
        std::FILE* file = std::fopen(recording.c_str(), "a");
        if (file == nullptr) {
            std::fprintf(stderr, "%s: cannot write recording '%s': %s\n", kProgram,
                         recording.c_str(), std::strerror(errno));
            return kExitFault;
        }
        std::fclose(file);
    }

    options.clockStart = shellClockStart(options);
    WindowShell window(std::move(options));
    std::string error;
    if (const WindowShell::OpenFault fault = window.open(error);
        fault != WindowShell::OpenFault::None) {
        if (recordingIsNew) unlink(recording.c_str());
        if (fault == WindowShell::OpenFault::Recording) {
            std::fprintf(stderr, "%s: %s\n", kProgram, printableText(error).c_str());
            return kExitFault;
        }
        std::fprintf(stderr, "%s: cannot open a window: %s\n", kProgram, error.c_str());
        return kExitNoDisplay;
    }
    if (!window.openConsole(error)) {
        if (recordingIsNew) unlink(recording.c_str());
        std::fprintf(stderr, "%s: the console cannot listen on port %u: %s\n", kProgram,
                     static_cast<unsigned>(*shell.console.port), error.c_str());
        return kExitFault;
    }
    placeLink(shell.link);
    LinkNotices linkNotices(kProgram, shell.link, linkLog.get());
    setLinkLogSink(&linkNotices);
    setPlatform(&window.platform());
    window.run();
    setPlatform(nullptr);
    stopLink();
    setLinkLogSink(nullptr);
    return 0;
}
