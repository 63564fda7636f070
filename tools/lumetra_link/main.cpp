// lumetra-link: a PC service tool for the instrument's link on TCP port 23130.
//   lumetra-link [--host H] [--port P] [--timeout MS] COMMAND ARGS...
// Exit status 0 on success, 1 when the instrument or a local file fails, 2 for bad usage.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/program_version.h"
#include "link/link_protocol.h"
#include "link_client.h"
#include "storage/file_io.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: lumetra-link [--host H] [--port P] [--timeout MS] COMMAND ARGS...\n"
    "  hello                 print the instrument's communication module\n"
    "  ls [DIR]              list a folder of the file store (default: its top)\n"
    "  get REMOTE [LOCAL]    copy a file to LOCAL (default: its name; - for standard output);\n"
    "                        trace bitmaps (trace/...bmp) in blocks, other files of at most\n"
    "                        4094 bytes whole\n"
    "  put LOCAL REMOTE      copy LOCAL (- for standard input) to the instrument\n"
    "  rm REMOTE             delete a file\n"
    "  mkdir REMOTE          make a folder\n"
    "  reload                make the instrument read its settings and lists again\n"
    "  scanner               switch the instrument to the Spectrum scanner's state\n"
    "  measure CHANNEL       measure one channel (0..255) and print its level in dBmV\n"
    "  reflevel 0..3         set the scanner's reference level\n"
    "defaults: --host 127.0.0.1 --port 23130 --timeout 3000; --version prints the version\n";

struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = kLinkPort;
    int timeoutMs = 3000;
    std::vector<std::string> words;  // the command and its arguments
};

int usageFault(const std::string& what) {
    std::fprintf(stderr, "lumetra-link: %s\n%s", what.c_str(), kUsage);
    return kExitUsage;
}

int failure(const std::string& what) {
    std::fprintf(stderr, "lumetra-link: %s\n", what.c_str());
    return kExitFailure;
}

bool parseNumber(const std::string& text, unsigned long max, unsigned long& value) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value <= max;
}

bool readLocal(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
    if (name != "-") {
        if (readFileWhole(name.c_str(), bytes, 64u << 20)) return true;
        error = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

bool writeLocal(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    if (name == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
            std::fflush(stdout) == 0) {
            return true;
        }
        error = std::string("cannot write standard output: ") + std::strerror(errno);
        return false;
    }
    if (writeFileWhole(name.c_str(), bytes.data(), bytes.size())) return true;
    error = "cannot write " + name + ": " + std::strerror(errno);
    return false;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isTracePath(const std::string& remote) {
    const bool inTraces = remote.rfind("trace/", 0) == 0 || remote.rfind("trace\\", 0) == 0;
    const size_t n = remote.size();
    return inTraces && n >= 4 && strncasecmp(remote.c_str() + n - 4, ".bmp", 4) == 0;
}

std::string folderPath(std::string dir) {
    if (dir.empty() || dir == ".") return "./";
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

// The small-file read answers a missing file as an empty one. A listing tells: it searches
// the path followed by "*", so naming the file lists the names that begin with its name.
bool checkEmptyFileExists(LinkSession& s, const std::string& remote, std::string& error) {
    const std::string name = baseName(remote).substr(0, 31);
    std::vector<ListedName> names;
    if (!linkList(s, remote, names, error)) return false;
    // A folder whose name begins the same hides the files from the listing: it cannot tell.
    if (!names.empty() && names.front().directory) return true;
    for (const ListedName& n : names) {
        if (n.name == name) return true;
    }
    error = remote + ": no such file on the instrument";
    return false;
}

// Runs the command; returns the exit status.
int runCommand(LinkSession& s, const std::vector<std::string>& w) {
    const std::string& command = w[0];
    const size_t args = w.size() - 1;
    std::string error;
    auto needs = [&](size_t low, size_t high) { return args >= low && args <= high; };

    if (command == "hello" && needs(0, 0)) {
        uint8_t module = 0;
        if (!linkHello(s, module, error)) return failure(error);
        if (module == kLinkModuleGsm) {
            std::printf("GSM\n");
        } else if (module == kLinkModuleWifi) {
            std::printf("WiFi\n");
        } else {
            std::printf("module %u\n", module);
        }
        return 0;
    }
    if (command == "ls" && needs(0, 1)) {
        std::vector<ListedName> names;
        if (!linkList(s, folderPath(args ? w[1] : ""), names, error)) return failure(error);
        for (const ListedName& n : names)
            std::printf("%s%s\n", n.name.c_str(), n.directory ? "/" : "");
        return 0;
    }
    if (command == "get" && needs(1, 2)) {
        const std::string local = args == 2 ? w[2] : baseName(w[1]);
        if (local.empty()) return usageFault("get: give a LOCAL name for '" + w[1] + "'");
        std::vector<uint8_t> bytes;
        const bool ok = isTracePath(w[1])
                            ? linkGetTrace(s, w[1], bytes, error)
                            : linkGetSmall(s, w[1], bytes, error) &&
                                  (!bytes.empty() || checkEmptyFileExists(s, w[1], error));
        if (!ok || !writeLocal(local, bytes, error)) return failure(error);
        return 0;
    }
    if (command == "put" && needs(2, 2)) {
        std::vector<uint8_t> bytes;
        if (!readLocal(w[1], bytes, error) || !linkPut(s, w[2], bytes, error))
            return failure(error);
        return 0;
    }
    if (command == "rm" && needs(1, 1)) {
        return linkDelete(s, w[1], error) ? 0 : failure(error);
    }
    if (command == "mkdir" && needs(1, 1)) {
        return linkMakeDirectory(s, w[1], error) ? 0 : failure(error);
    }
    if (command == "reload" && needs(0, 0)) {
        return linkReload(s, error) ? 0 : failure(error);
    }
    if (command == "scanner" && needs(0, 0)) {
        return linkScanner(s, error) ? 0 : failure(error);
    }
    if (command == "measure" && needs(1, 1)) {
        unsigned long channel = 0;
        if (!parseNumber(w[1], 255, channel))
            return usageFault("bad channel '" + w[1] + "' (0..255)");
        float level = 0;
        if (!linkMeasure(s, static_cast<uint8_t>(channel), level, error)) return failure(error);
        std::printf("%.2f dBmV\n", static_cast<double>(level));
        return 0;
    }
    if (command == "reflevel" && needs(1, 1)) {
        unsigned long level = 0;
        if (!parseNumber(w[1], 3, level))
            return usageFault("bad reference level '" + w[1] + "' (0..3)");
        return linkReferenceLevel(s, static_cast<uint8_t>(level), error) ? 0 : failure(error);
    }
    return kExitUsage;  // checked before connecting
}

bool knownCommand(const std::vector<std::string>& w, std::string& error) {
    struct Shape {
        const char* name;
        size_t low, high;
    };
    static const Shape kShapes[] = {{"hello", 0, 0},   {"ls", 0, 1},      {"get", 1, 2},
                                    {"put", 2, 2},     {"rm", 1, 1},      {"mkdir", 1, 1},
                                    {"reload", 0, 0},  {"scanner", 0, 0}, {"measure", 1, 1},
                                    {"reflevel", 1, 1}};
    for (const Shape& shape : kShapes) {
        if (w[0] != shape.name) continue;
        const size_t args = w.size() - 1;
        if (args >= shape.low && args <= shape.high) return true;
        error = "wrong number of arguments for '" + w[0] + "'";
        return false;
    }
    error = "unknown command '" + w[0] + "'";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            printVersion("lumetra-link");
            return 0;
        }
        if (arg != "--host" && arg != "--port" && arg != "--timeout") break;
        if (i + 1 >= argc) return usageFault("option '" + arg + "' needs a value");
        const std::string value = argv[++i];
        unsigned long number = 0;
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            if (!parseNumber(value, 65535, number) || number == 0) {
                return usageFault("bad port '" + value + "'");
            }
            options.port = static_cast<uint16_t>(number);
        } else {
            if (!parseNumber(value, 600000, number) || number == 0) {
                return usageFault("bad time-out '" + value + "' (1..600000 ms)");
            }
            options.timeoutMs = static_cast<int>(number);
        }
    }
    for (; i < argc; ++i) options.words.push_back(argv[i]);
    if (options.words.empty()) return usageFault("no command given");
    std::string error;
    if (!knownCommand(options.words, error)) return usageFault(error);

    LinkSession session;
    if (!session.open(options.host, options.port, options.timeoutMs, error)) return failure(error);
    const int status = runCommand(session, options.words);
    session.close();
    return status;
}
