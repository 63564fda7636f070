// lumetra-headless: runs the instrument without a window, from scripts.
//   lumetra-headless [OPTION]... (-e SCRIPT | --script FILE)...   (--help lists the options)
//   lumetra-headless [OPTION]... --console PORT --serve-until-quit [-e SCRIPT | --script FILE]...
// Exit status 0 when every script ran, 2 for a bad option or the first faulty script line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/closed_pipes.h"
#include "host/console/headless_console.h"
#include "host/console_options.h"
#include "host/controls.h"
#include "host/headless/frame_hashes.h"
#include "host/headless/headless_shell.h"
#include "host/headless/script_lines.h"
#include "host/headless/script_runner.h"
#include "host/link_log_writer.h"
#include "host/link_notices.h"
#include "host/option_parser.h"
#include "host/printable_text.h"
#include "host/recording.h"
#include "host/scenario_loading.h"
#include "host/shell_options.h"
#include "host/utc_clock.h"
#include "host/working_directory_lock.h"
#include "link/link_log.h"
#include "link/link_socket.h"

namespace {

constexpr int kExitFault = 2;
constexpr const char* kProgram = "lumetra-headless";

constexpr const char* kScriptCommands =
    "script commands, one per line or separated by \";\":\n"
    "  key NAME     click the key NAME (Key0..Key9, KeySpace, KeyClear, KeyPower, KeyExit,\n"
    "               KeyOk, KeyLeft, KeyRight, KeyDown, KeyUp, KeyF1..KeyF4)\n"
    "  click X Y    click the window at client coordinates X, Y\n"
    "  wait MS      let MS milliseconds of virtual time pass\n"
    "  serve MS     run MS milliseconds of real time, serving the PC link\n"
    "  shot PATH    write the screen to PATH (.png or .ppm)\n";
// The emulator's controls come between, as script commands too.
constexpr const char* kConsoleNotes =
    "With --console, consoles are served while real time runs (serve, --serve-until-quit):\n"
    "each line a console sends is a line of the commands above but wait and serve, run at once,\n"
    "or one of the questions screen [PATH], state, help and quit, and gets one line back, OK or\n"
    "ERR and what is wrong (docs/console.md).\n";
constexpr const char* kExitStatus =
    "A script whose first line is a recording's header (\"# lumetra recording: ...\", as the\n"
    "window writes it) is first checked against this store and clock: each difference is one\n"
    "line on standard error, and the replay goes on.\n"
    "Exit status: 0 when every script ran, 2 for a bad option (nothing runs) or at the first\n"
    "faulty script line.\n";

struct Options {
    ShellOptions shell;
    std::vector<ScriptSource> scripts;
    std::optional<FrameHashLog> frameHashes;
    bool serveUntilQuit = false;
};

// Out of memory anywhere in the shell: one clear line and the fault status, never an abort.
[[noreturn]] void outOfMemory() {
    static const char kLine[] = "lumetra-headless: out of memory\n";
    if (write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) {
        // Nothing more can be said.
    }
    _exit(kExitFault);
}

// The headless shell's own options beside the shared ones. Script files are opened as they
// are named, relative to the directory the shell was started in.
void addHeadlessOptions(OptionParser& parser, Options& options) {
    parser.add("", 'e', "SCRIPT",
               "run the script SCRIPT, given on the command line; scripts run in the order "
               "given, all in one instrument",
               [&options](const std::string& value, std::string&) {
                   options.scripts.push_back({value, ""});
                   return true;
               });
    parser.add("script", 0, "FILE",
               "run the script file FILE, opened relative to the folder the shell was started "
               "in (before --dir applies) and read one line at a time as it runs",
               [&options](const std::string& value, std::string& error) {
                   int fd = -1;
                   std::string why;
                   if (!openScriptFile(value, fd, why)) {
                       error = "cannot read script '" + value + "': " + why;
                       return false;
                   }
                   options.scripts.push_back({"", value, fd});
                   return true;
               });
    parser.add("frame-hashes", 0, "FILE",
               "write to FILE (relative to the folder the shell was started in) a line for "
               "every frame the instrument presents: its number from 0, the shell's time in "
               "milliseconds and a hash of its pixels; and at the end a line \"device HASH\" "
               "with a hash of the instrument's whole state. Two builds that write the same "
               "FILE for the same scripts showed the same frames",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--frame-hashes' needs a file";
                       return false;
                   }
                   options.frameHashes.emplace(value);
                   return true;
               });
    parser.add("serve-until-quit", 0, "",
               "after the scripts (none are needed), run real time as serve does, with no time "
               "limit, until a console says quit; needs --console",
               [&options](const std::string&, std::string&) {
                   options.serveUntilQuit = true;
                   return true;
               });
}

// A recording's replay says in one line each how it does not start where the recording did,
// and goes on; its screenshots land in screenshots/, made here for them.
void sayReplayDifferences(const RecordingHeader& header, const ScriptSource& source,
                          int64_t clockSeconds) {
    // The script file itself may lie in the store; it is not part of what was recorded.
    const std::string script =
        source.fd >= 0 ? "/proc/self/fd/" + std::to_string(source.fd) : std::string();
    std::string error;
    const std::string here = workingStoreSum(".", script, error);
    const std::string name = source.fileName.empty() ? "-e script" : source.fileName;
    for (const std::string& line :
         replayDifferences(header, here, error, clockSeconds, currentScenarioMark())) {
        std::fprintf(stderr, "%s: %s: %s; replaying anyway\n", kProgram,
                     printableText(name).c_str(), printableText(line).c_str());
    }
    mkdir("screenshots", 0777);
}

// Opens the console when --console asks for one and hands it to real time; false after a line
// on standard error when it cannot listen. The port it took is said, as 0 takes any free one.
bool openConsole(const ConsoleOptions& options, HeadlessConsole& console) {
    if (!options.port) return true;
    std::string error;
    const bool loopback = isLoopbackAddress(options.address);
    if (!console.server().listen(options.address, *options.port, loopback, error)) {
        std::fprintf(stderr, "%s: the console cannot listen on port %u: %s\n", kProgram,
                     static_cast<unsigned>(*options.port), error.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 consoleListeningLine(options.address, console.server().port()).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    outliveClosedPipes();
    Options options;
    OptionParser parser(kProgram, "[OPTION]... (-e SCRIPT | --script FILE)...",
                        "Runs the instrument without a window, from scripts.");
    addShellOptions(parser, options.shell, "the current one");
    addHeadlessOptions(parser, options);
    parser.addNotes(kScriptCommands + controlsHelp() + kConsoleNotes + kExitStatus);
    if (const std::optional<int> status = parser.parse(argc, argv)) return *status;
    if (options.serveUntilQuit && !options.shell.console.port) {
        return parser.fault("--serve-until-quit ends with a console's quit: give --console PORT");
    }
    if (options.scripts.empty() && !options.serveUntilQuit)
        return parser.fault("no script given (-e SCRIPT or --script FILE)");
    // A scenario that cannot be used stops the shell before anything in the folder changes.
    if (!loadShellScenario(options.shell, kProgram)) return kExitFault;
    // Before the log is emptied or a file of the folder changes: another instrument there
    // keeps what it has.
    WorkingDirectoryLock lock;
    if (!claimWorkingDirectory(options.shell, kProgram, lock)) return kExitFault;
    std::unique_ptr<LinkLogWriter> linkLog;
    if (const std::string why = openLinkLog(options.shell.link, linkLog); !why.empty()) {
        return parser.fault(why);
    }
    if (!enterWorkingDirectory(options.shell, kProgram)) return kExitFault;

    HeadlessShell shell(options.shell.clockStart.value_or(utcSecondsNow()));
    if (options.frameHashes) shell.logFrames(&*options.frameHashes);
    HeadlessConsole console(shell, options.serveUntilQuit, [](const std::string& line) {
        std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
    });
    if (!openConsole(options.shell.console, console)) return kExitFault;
    if (console.server().isOpen()) shell.setRealTimeInput(&console);
    setPlatform(&shell);
    placeLink(options.shell.link);
    LinkNotices linkNotices(kProgram, options.shell.link, linkLog.get());
    setLinkLogSink(&linkNotices);
    ScriptRunner runner(shell);
    runner.onRecordingHeader([&shell](const RecordingHeader& header, const ScriptSource& source) {
        sayReplayDifferences(header, source, shell.clockSeconds());
    });
    int status = 0;
    for (const ScriptSource& script : options.scripts) {
        std::string error;
        if (status == 0 && !runner.run(script, error)) {
            std::fprintf(stderr, "%s\n", printableText(error).c_str());
            status = kExitFault;
        }
        if (script.fd >= 0) close(script.fd);
    }
    if (status == 0 && options.serveUntilQuit) shell.serveUntilEnded();
    // The record as the scripts leave it, before the link lets go of its sockets.
    if (options.frameHashes) {
        shell.logFrames(nullptr);
        if (std::string error; !options.frameHashes->finish(error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, printableText(error).c_str());
            status = kExitFault;
        }
    }
    // The last answers (the quit's) still reach their consoles.
    console.server().close(1000);
    shell.setRealTimeInput(nullptr);
    // A PC's unfinished write is dropped with its temporary file; the old file stays.
    stopLink();
    setPlatform(nullptr);
    setLinkLogSink(nullptr);
    return status;
}
