// lumetra-headless: runs the instrument without a window, from scripts.
//   lumetra-headless [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] (-e SCRIPT | --script FILE)...
// Exit status 0 when every script ran, 2 for a bad option or the first faulty script line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_shell.h"
#include "host/headless/script_runner.h"
#include "host/utc_clock.h"
#include "host/platform.h"

namespace {

constexpr int kExitFault = 2;
// No sensible script comes near this; it keeps a stray device or huge file out of memory.
constexpr size_t kLargestScriptBytes = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: lumetra-headless [--dir DIR] [--clock YYYY-MM-DDTHH:MM:SSZ] "
    "(-e SCRIPT | --script FILE)...\n"
    "script commands, one per line or separated by \";\":\n"
    "  key NAME     click the key NAME (Key0..Key9, KeySpace, KeyClear, KeyPower, KeyExit,\n"
    "               KeyOk, KeyLeft, KeyRight, KeyDown, KeyUp, KeyF1..KeyF4)\n"
    "  click X Y    click the window at client coordinates X, Y\n"
    "  wait MS      let MS milliseconds of virtual time pass\n"
    "  serve MS     run MS milliseconds of real time\n"
    "  shot PATH    write the screen to PATH (.png or .ppm)\n";

struct Options {
    std::optional<std::string> dir;
    std::optional<int64_t> clockStart;
    std::vector<ScriptSource> scripts;
};

int optionFault(const std::string& what) {
    std::fprintf(stderr, "lumetra-headless: %s\n%s", what.c_str(), kUsage);
    return kExitFault;
}

bool readScriptFile(const std::string& name, std::string& text, std::string& error) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (!ok) error = std::strerror(errno);
    if (ok && S_ISDIR(info.st_mode)) {
        ok = false;
        error = std::strerror(EISDIR);
    }
    text.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            error = std::strerror(errno);
        } else if (got == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(got) > kLargestScriptBytes) {
            ok = false;
            error = "larger than 16 MiB";
        } else {
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    return ok;
}

// Reads the options; script files are read here, relative to the directory the shell was
// started in. Returns the exit status to end with, or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (name != "--dir" && name != "--clock" && name != "-e" && name != "--script") {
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
        } else if (name == "-e") {
            options.scripts.push_back({*value, ""});
        } else {
            std::string text, error;
            if (!readScriptFile(*value, text, error)) {
                return optionFault("cannot read script '" + *value + "': " + error);
            }
            options.scripts.push_back({text, *value});
        }
    }
    if (options.scripts.empty()) return optionFault("no script given (-e SCRIPT or --script FILE)");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::optional<int> status = parseOptions(argc, argv, options)) return *status;

    if (options.dir && chdir(options.dir->c_str()) != 0) {
        std::fprintf(stderr, "lumetra-headless: cannot enter '%s': %s\n", options.dir->c_str(),
                     std::strerror(errno));
        return kExitFault;
    }

    HeadlessShell shell(options.clockStart.value_or(utcSecondsNow()));
    setPlatform(&shell);
    ScriptRunner runner(shell);
    int status = 0;
    for (const ScriptSource& script : options.scripts) {
        std::string error;
        if (!runner.run(script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = kExitFault;
            break;
        }
    }
    setPlatform(nullptr);
    return status;
}
