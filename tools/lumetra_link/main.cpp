// lumetra-link: a PC service tool for the instrument's link on TCP port 23130.
//   lumetra-link [OPTION]... COMMAND ARGS...   (--help lists the options and commands)
// Exit status 0 on success, 1 when the instrument or a local file fails, 2 for bad usage.
// The command and its arguments are checked, and a file to send is read, before connecting.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/option_parser.h"
#include "link/link_protocol.h"
#include "link_client.h"
#include "storage/file_io.h"

namespace {

constexpr int kGoOn = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kProgram = "lumetra-link";
// A listing slot holds the first 31 bytes of a name.
constexpr size_t kListedNameBytes = 31;
// The instrument lists at most this many names of one search.
constexpr size_t kMostListedNames = 255;

struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = kLinkPort;
    int timeoutMs = 3000;
};

// A command as checked before connecting: its words and what was read from them.
struct Job {
    std::vector<std::string> words;  // the command and its arguments
    unsigned long number = 0;        // measure's channel, reflevel's level
    std::vector<uint8_t> upload;     // put's bytes
};

int failure(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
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

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The path without separators at its end: "trace/" names the folder "trace".
std::string withoutTrailingSeparators(std::string path) {
    while (!path.empty() && isSeparator(path.back())) path.pop_back();
    return path;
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
    if (!isSeparator(dir.back())) dir += '/';
    return dir;
}

// What a remote path names, as far as the instrument's listing shows it.
enum class Found { File, Folder, Nothing, CannotTell };

// The replies of read, delete and make-directory do not say whether there was a file, so a
// listing tells. Its search is the path followed by "*", which lists the names in the path's
// folder that begin with its last part; when a folder is among them only folders are listed.
// So a name is seen unless a folder whose name begins the same hides it, the name is longer
// than a listing slot holds, or the search finds more names than a listing holds.
bool lookUp(LinkSession& s, const std::string& remote, Found& found, std::string& error) {
    const std::string path = withoutTrailingSeparators(remote);
    const std::string name = baseName(path);
    if (name.empty() || name == ".") {
        found = Found::Folder;  // the top of the store, or a folder named by its own "."
        return true;
    }
    std::vector<ListedName> names;
    if (!linkList(s, path, names, error)) return false;
    const bool folders = !names.empty() && names.front().directory;
    for (const ListedName& n : names) {
        if (n.name != name.substr(0, kListedNameBytes)) continue;
        if (name.size() > kListedNameBytes) {
            found = Found::CannotTell;  // another name may begin with the same 31 bytes
        } else {
            found = folders ? Found::Folder : Found::File;
        }
        return true;
    }
    found = folders || names.size() >= kMostListedNames ? Found::CannotTell : Found::Nothing;
    return true;
}

std::string noSuchFile(const std::string& remote) {
    return remote + ": no such file on the instrument";
}

// What the instrument said, or nothing when the session failed; the exit status follows.
std::optional<Found> lookUpOrFail(LinkSession& s, const std::string& remote, int& status) {
    Found found = Found::Nothing;
    std::string error;
    if (lookUp(s, remote, found, error)) return found;
    status = failure(error);
    return std::nullopt;
}

// --- the commands: each checks its words before any connection, then runs over one ---

int checkNothing(Job&, std::string&) {
    return kGoOn;
}

int checkRemote(Job& job, std::string& error) {
    if (!job.words[1].empty()) return kGoOn;
    error = job.words[0] + ": the REMOTE name is empty";
    return kExitUsage;
}

int checkGet(Job& job, std::string& error) {
    if (checkRemote(job, error) != kGoOn) return kExitUsage;
    if (job.words.size() == 3 && job.words[2].empty()) {
        error = "get: the LOCAL name is empty";
        return kExitUsage;
    }
    return kGoOn;
}

int checkPut(Job& job, std::string& error) {
    if (job.words[2].empty()) {
        error = "put: the REMOTE name is empty";
        return kExitUsage;
    }
    if (!readLocal(job.words[1], job.upload, error)) return kExitFailure;
    return kGoOn;
}

int checkMeasure(Job& job, std::string& error) {
    if (parseNumber(job.words[1], 255, job.number)) return kGoOn;
    error = "bad channel '" + job.words[1] + "' (want 0..255)";
    return kExitUsage;
}

int checkReflevel(Job& job, std::string& error) {
    if (parseNumber(job.words[1], 3, job.number)) return kGoOn;
    error = "bad reference level '" + job.words[1] + "' (want 0..3)";
    return kExitUsage;
}

int runHello(LinkSession& s, Job&) {
    uint8_t module = 0;
    std::string error;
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

// Whether `dir` is a folder the instrument can list, when its listing came empty: an empty
// folder, or one that is not there, a file, or a path the instrument refuses, which all list
// nothing alike. The folder's own folder tells, as far as its listing shows it.
int emptyListing(LinkSession& s, const std::string& dir) {
    if (!dir.empty() && isSeparator(dir.front())) {
        return failure(dir + ": the instrument lists no absolute path (its top is ./)");
    }
    const std::string path = withoutTrailingSeparators(dir);
    const std::string name = baseName(path);
    if (name.empty() || name == ".") return 0;  // the top of the store, or a folder's "."
    std::vector<ListedName> names;
    std::string error;
    if (!linkList(s, path, names, error)) return failure(error);
    const bool folders = !names.empty() && names.front().directory;
    for (const ListedName& n : names) {
        if (n.name != name.substr(0, kListedNameBytes)) continue;
        if (folders || name.size() > kListedNameBytes) return 0;  // a folder, or perhaps one
        return failure(dir + ": is a file, not a folder");
    }
    // A folder whose name begins so would be listed, unless the listing is full.
    if (names.size() >= kMostListedNames) return 0;
    return failure(dir + ": no such folder on the instrument");
}

int runLs(LinkSession& s, Job& job) {
    const std::string dir = job.words.size() > 1 ? job.words[1] : "";
    std::vector<ListedName> names;
    std::string error;
    if (!linkList(s, folderPath(dir), names, error)) return failure(error);
    if (names.empty()) return emptyListing(s, dir);
    for (const ListedName& n : names) std::printf("%s%s\n", n.name.c_str(), n.directory ? "/" : "");
    return 0;
}

int runGet(LinkSession& s, Job& job) {
    const std::string& remote = job.words[1];
    const std::string local =
        job.words.size() == 3 ? job.words[2] : baseName(withoutTrailingSeparators(remote));
    int status = 0;
    std::string error;
    std::vector<uint8_t> bytes;
    if (isTracePath(remote)) {
        // The instrument sends nothing for a trace it cannot open: look first rather than
        // wait out the time-out.
        const std::optional<Found> found = lookUpOrFail(s, remote, status);
        if (!found) return status;
        if (*found == Found::Folder) return failure(remote + ": is a folder");
        if (*found == Found::Nothing) return failure(noSuchFile(remote));
        if (!linkGetTrace(s, remote, bytes, error)) return failure(error);
    } else {
        if (!linkGetSmall(s, remote, bytes, error)) {
            if (s.timedOut()) error += " (the instrument sends nothing for a file larger than 4094 bytes)";
            return failure(error);
        }
        // The small-file read answers what it cannot open as an empty file.
        if (bytes.empty()) {
            const std::optional<Found> found = lookUpOrFail(s, remote, status);
            if (!found) return status;
            if (*found == Found::Folder) return failure(remote + ": is a folder");
            if (*found == Found::Nothing || isSeparator(remote.back())) {
                return failure(noSuchFile(remote));
            }
        }
    }
    if (local.empty()) return failure(remote + ": give a LOCAL name to copy it to");
    return writeLocal(local, bytes, error) ? 0 : failure(error);
}

int runPut(LinkSession& s, Job& job) {
    std::string error;
    return linkPut(s, job.words[2], job.upload, error) ? 0 : failure(error);
}

int runRm(LinkSession& s, Job& job) {
    const std::string& remote = job.words[1];
    int status = 0;
    const std::optional<Found> before = lookUpOrFail(s, remote, status);
    if (!before) return status;
    if (*before == Found::Folder) return failure(remote + ": is a folder; rm deletes files only");
    if (*before == Found::Nothing) return failure(noSuchFile(remote));
    std::string error;
    if (!linkDelete(s, remote, error)) return failure(error);
    const std::optional<Found> after = lookUpOrFail(s, remote, status);
    if (!after) return status;
    if (*after == Found::File) return failure(remote + ": still there after the delete");
    if (*after == Found::CannotTell) {
        std::fprintf(stderr,
                     "%s: %s: delete sent; the instrument's listing cannot show whether the "
                     "file is gone\n",
                     kProgram, remote.c_str());
    }
    return 0;
}

int runMkdir(LinkSession& s, Job& job) {
    const std::string& remote = job.words[1];
    int status = 0;
    const std::optional<Found> before = lookUpOrFail(s, remote, status);
    if (!before) return status;
    if (*before == Found::Folder) return failure(remote + ": a folder of that name is there");
    if (*before == Found::File) return failure(remote + ": a file of that name is in the way");
    std::string error;
    if (!linkMakeDirectory(s, remote, error)) return failure(error);
    const std::optional<Found> after = lookUpOrFail(s, remote, status);
    if (!after) return status;
    if (*after == Found::Nothing) {
        return failure(remote +
                       ": no folder was made (its parent must be a folder inside the store)");
    }
    if (*after == Found::CannotTell) {
        std::fprintf(stderr,
                     "%s: %s: request sent; the instrument's listing cannot show whether the "
                     "folder was made\n",
                     kProgram, remote.c_str());
    }
    return 0;
}

int runReload(LinkSession& s, Job&) {
    std::string error;
    return linkReload(s, error) ? 0 : failure(error);
}

int runScanner(LinkSession& s, Job&) {
    std::string error;
    return linkScanner(s, error) ? 0 : failure(error);
}

int runMeasure(LinkSession& s, Job& job) {
    float level = 0;
    std::string error;
    if (!linkMeasure(s, static_cast<uint8_t>(job.number), level, error)) return failure(error);
    std::printf("%.2f dBmV\n", static_cast<double>(level));
    return 0;
}

int runReflevel(LinkSession& s, Job& job) {
    std::string error;
    return linkReferenceLevel(s, static_cast<uint8_t>(job.number), error) ? 0 : failure(error);
}

struct Command {
    const char* name;
    size_t fewest, most;  // arguments after the name
    const char* synopsis;
    const char* help;  // lines after the first are indented under it
    // Before connecting: kGoOn, or the exit status with `error` set.
    int (*check)(Job& job, std::string& error);
    int (*run)(LinkSession& s, Job& job);
};

const Command kCommands[] = {
    {"hello", 0, 0, "hello", "print the instrument's communication module", checkNothing, runHello},
    {"ls", 0, 1, "ls [DIR]", "list a folder of the file store (default: its top)", checkNothing,
     runLs},
    {"get", 1, 2, "get REMOTE [LOCAL]",
     "copy a file to LOCAL (default: its name; - for standard output);\n"
     "trace bitmaps (trace/...bmp) in blocks, other files of at most\n"
     "4094 bytes whole",
     checkGet, runGet},
    {"put", 2, 2, "put LOCAL REMOTE", "copy LOCAL (- for standard input) to the instrument",
     checkPut, runPut},
    {"rm", 1, 1, "rm REMOTE", "delete a file", checkRemote, runRm},
    {"mkdir", 1, 1, "mkdir REMOTE", "make a folder", checkRemote, runMkdir},
    {"reload", 0, 0, "reload", "make the instrument read its settings and lists again",
     checkNothing, runReload},
    {"scanner", 0, 0, "scanner", "switch the instrument to the Spectrum scanner's state",
     checkNothing, runScanner},
    {"measure", 1, 1, "measure CHANNEL", "measure one channel (0..255) and print its level in dBmV",
     checkMeasure, runMeasure},
    {"reflevel", 1, 1, "reflevel 0..3", "set the scanner's reference level", checkReflevel,
     runReflevel},
};

// The usage of one command, as `lumetra-link COMMAND --help` prints it.
std::string commandUsage(const Command& c) {
    std::string out = std::string("usage: ") + kProgram + " [OPTION]... " + c.synopsis + "\n";
    std::string help = c.help;
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    out += help + ".\n";
    if (c.most > 0) out += "A name that begins with - goes after --.\n";
    out += std::string("The options are ") + kProgram + "'s own: see " + kProgram + " --help.\n";
    return out;
}

// `-h` or `--help` among the command's words asks for its usage; `--` ends that, so that the
// words after it may begin with "-". True with the usage printed.
bool commandHelp(const Command& c, std::vector<std::string>& words) {
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--") {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        if (words[i] == "-h" || words[i] == "--help") {
            std::fputs(commandUsage(c).c_str(), stdout);
            return true;
        }
    }
    return false;
}

std::string commandList() {
    std::string out = "commands:\n";
    for (const Command& c : kCommands) {
        std::string line = std::string("  ") + c.synopsis;
        line.resize(24, ' ');
        for (const char* h = c.help; *h != 0; ++h) {
            line += *h;
            if (*h == '\n') line += std::string(24, ' ');
        }
        out += line + "\n";
    }
    out +=
        "rm and mkdir look at a listing before and after, as the instrument's replies do not\n"
        "tell whether anything happened, and fail when nothing did; ls fails where no folder\n"
        "is. COMMAND --help (or -h) prints the command's usage; a name that begins with -\n"
        "goes after --.\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    OptionParser parser(kProgram, "[OPTION]... COMMAND ARGS...",
                        "A PC tool for the instrument's file store and measurements, over its "
                        "PC link.");
    parser.add("host", 0, "H", "the instrument's address or name (default 127.0.0.1)",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "the --host is empty";
                       return false;
                   }
                   options.host = value;
                   return true;
               });
    parser.add("port", 0, "P", "its TCP port (default 23130)",
               [&options](const std::string& value, std::string& error) {
                   unsigned long number = 0;
                   if (!parseNumber(value, 65535, number) || number == 0) {
                       error = "bad port '" + value + "' (want 1..65535)";
                       return false;
                   }
                   options.port = static_cast<uint16_t>(number);
                   return true;
               });
    parser.add("timeout", 0, "MS",
               "how long to wait for the connection and for each reply (default 3000)",
               [&options](const std::string& value, std::string& error) {
                   unsigned long number = 0;
                   if (!parseNumber(value, 600000, number) || number == 0) {
                       error = "bad time-out '" + value + "' (want 1..600000 ms)";
                       return false;
                   }
                   options.timeoutMs = static_cast<int>(number);
                   return true;
               });
    parser.allowOperands();
    parser.addNotes(commandList());
    if (const std::optional<int> status = parser.parse(argc, argv)) return *status;

    Job job;
    job.words = parser.operands();
    if (job.words.empty()) return parser.fault("no command given");
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (job.words[0] == c.name) command = &c;
    }
    if (command == nullptr) return parser.fault("unknown command '" + job.words[0] + "'");
    if (commandHelp(*command, job.words)) return 0;
    const size_t args = job.words.size() - 1;
    if (args < command->fewest || args > command->most) {
        return parser.fault("wrong number of arguments for '" + job.words[0] +
                            "': " + command->synopsis);
    }
    std::string error;
    const int checked = command->check(job, error);
    if (checked == kExitUsage) return parser.fault(error);
    if (checked != kGoOn) return failure(error);

    LinkSession session;
    if (!session.open(options.host, options.port, options.timeoutMs, error)) return failure(error);
    const int status = command->run(session, job);
    session.close();
    return status;
}
