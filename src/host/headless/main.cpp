// lumetra-headless: runs the instrument without a window, from scripts.
//   lumetra-headless [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] [--link-address IPV4]
//                    [--link-port PORT] [--link-log FILE [--link-log-bytes]]
//                    (-e SCRIPT | --script FILE)...
// Exit status 0 when every script ran, 2 for a bad option or the first faulty script line.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_shell.h"
#include "host/headless/script_runner.h"
#include "host/link_log_writer.h"
#include "host/link_options.h"
#include "host/platform.h"
#include "host/utc_clock.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"

namespace {

constexpr int kExitFault = 2;

constexpr const char* kUsage =
    "usage: lumetra-headless [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] "
    "[--link-address IPV4] [--link-port PORT] [--link-log FILE [--link-log-bytes]] "
    "(-e SCRIPT | --script FILE)...\n"
    "  --link-address, --link-port  where the PC link listens from power-on\n"
    "               (default 0.0.0.0 and 23130; port 0 takes any free port)\n"
    "  --link-log FILE  log each PC-link request and reply, decoded, to FILE (- for\n"
    "               standard error); --link-log-bytes adds a hex dump of the bytes\n"
    "script commands, one per line or separated by \";\":\n"
    "  key NAME     click the key NAME (Key0..Key9, KeySpace, KeyClear, KeyPower, KeyExit,\n"
    "               KeyOk, KeyLeft, KeyRight, KeyDown, KeyUp, KeyF1..KeyF4)\n"
    "  click X Y    click the window at client coordinates X, Y\n"
    "  wait MS      let MS milliseconds of virtual time pass\n"
    "  serve MS     run MS milliseconds of real time, serving the PC link\n"
    "  shot PATH    write the screen to PATH (.png or .ppm)\n";

struct Options {
    std::optional<std::string> dir;
    std::optional<int64_t> clockStart;
    uint32_t linkAddress = INADDR_ANY;
    uint16_t linkPort = kLinkPort;
    std::vector<ScriptSource> scripts;
    std::optional<std::string> linkLogName;
    bool linkLogBytes = false;
    std::unique_ptr<LinkLogWriter> linkLog;
};

int optionFault(const std::string& what) {
    std::fprintf(stderr, "lumetra-headless: %s\n%s", what.c_str(), kUsage);
    return kExitFault;
}

// Opens a script file for reading as it runs; a folder is refused here.
bool openScriptFile(const std::string& name, int& fd, std::string& error) {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = std::strerror(EISDIR);
    } else {
        return true;
    }
    close(fd);
    fd = -1;
    return false;
}

// Out of memory anywhere in the shell: one clear line and the fault status, never an abort.
[[noreturn]] void outOfMemory() {
    static const char kLine[] = "lumetra-headless: out of memory\n";
    if (write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) {
        // Nothing more can be said.
    }
    _exit(kExitFault);
}

// Reads the options; script files are opened here, relative to the directory the shell was
// started in. Returns the exit status to end with, or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--link-log-bytes") {
            options.linkLogBytes = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (name != "--dir" && name != "--clock" && name != "-e" && name != "--script" &&
            name != "--link-address" && name != "--link-port" && name != "--link-log") {
            return optionFault("unknown option '" + arg + "'");
        }
        if (!value) {
            if (i + 1 >= argc) return optionFault("option '" + name + "' needs a value");
            value = argv[++i];
        }
        if (name == "--dir") {
            options.dir = *value;
        } else if (name == "--clock") {
            int64_t seconds = 0;
            if (!parseUtcTimestamp(value->c_str(), seconds)) {
                return optionFault("bad --clock '" + *value +
                                   "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)");
            }
            options.clockStart = seconds;
        } else if (name == "--link-address") {
            if (!parseLinkAddress(*value, options.linkAddress)) {
                return optionFault("bad --link-address '" + *value + "' (want an IPv4 address)");
            }
        } else if (name == "--link-port") {
            if (!parseLinkPort(*value, options.linkPort)) {
                return optionFault("bad --link-port '" + *value + "' (want 0..65535)");
            }
        } else if (name == "--link-log") {
            options.linkLogName = *value;
        } else if (name == "-e") {
            options.scripts.push_back({*value, ""});
        } else {
            int fd = -1;
            std::string error;
            if (!openScriptFile(*value, fd, error)) {
                return optionFault("cannot read script '" + *value + "': " + error);
            }
            options.scripts.push_back({"", *value, fd});
        }
    }
    if (options.scripts.empty()) return optionFault("no script given (-e SCRIPT or --script FILE)");
    if (options.linkLogBytes && !options.linkLogName) {
        return optionFault("--link-log-bytes adds to a log: give --link-log FILE too");
    }
    if (options.linkLogName) {
        std::string error;
        options.linkLog = LinkLogWriter::open(*options.linkLogName, options.linkLogBytes, error);
        if (!options.linkLog) {
            return optionFault("cannot write the link log '" + *options.linkLogName + "': " +
                               error);
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    Options options;
    if (const std::optional<int> status = parseOptions(argc, argv, options)) return *status;

    if (options.dir && chdir(options.dir->c_str()) != 0) {
        std::fprintf(stderr, "lumetra-headless: cannot enter '%s': %s\n", options.dir->c_str(),
                     std::strerror(errno));
        return kExitFault;
    }

    HeadlessShell shell(options.clockStart.value_or(utcSecondsNow()));
    setPlatform(&shell);
    chooseLinkAddress(options.linkAddress, options.linkPort);
    setLinkLogSink(options.linkLog.get());
    ScriptRunner runner(shell);
    int status = 0;
    for (const ScriptSource& script : options.scripts) {
        std::string error;
        if (status == 0 && !runner.run(script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = kExitFault;
        }
        if (script.fd >= 0) close(script.fd);
    }
    setPlatform(nullptr);
    setLinkLogSink(nullptr);
    return status;
}
