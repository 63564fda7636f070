/*
 * Prepares folders, files and sockets for tests that run real programs, and starts those programs
 * with their standard streams on files. With files instead of pipes, a program that prints a lot
 * never blocks on a reader, and its output can be read after it ends. A pid from spawnProgram goes
 * to either programOutcome or killProgram, once, since both reap the process; runProgram joins
 * starting and waiting.
 */
#include "link_programs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Handed to the spawned programs so that they inherit this process's environment.
extern char** environ;

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const fs::path& path) {
    const Bytes b = readBytes(path);
    return {b.begin(), b.end()};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    // A bare file name has no parent folder to make.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeText(const fs::path& path, const std::string& text) {
    writeBytes(path, Bytes(text.begin(), text.end()));
}

fs::path testFolder(const std::string& prefix) {
    // Null outside a running test, so this can be called only from within one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::string(info->name()) +
                                                      "-" + std::to_string(getpid()));
    // Removed and not made again; makeStore and writeBytes create the folders they need.
    fs::remove_all(dir);
    return dir;
}

fs::path makeStore(const fs::path& dir) {
    const fs::path store = dir / "store";
    fs::create_directories(store / "serv");
    fs::create_directories(store / "trace" / "Spectrum scanner");
    return store;
}

int listenOnLoopback(int backlog, uint16_t& port, int socketFlags) {
    const int fd = socket(AF_INET, SOCK_STREAM | socketFlags, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof where;
    // `where` asks for port 0, so bind picks a free one and getsockname writes it back into the
    // same structure. The order of the calls matters.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    port = ntohs(where.sin_port);
    return fd;
}

Bytes pattern(size_t size, uint32_t seed) {
    Bytes b(size);
    for (uint8_t& v : b) {
        // Unsigned arithmetic wraps, so the same seed gives the same bytes everywhere. The byte
        // comes from bits 16 to 23, because the low bits of such a generator repeat after a few
        // steps. Seed 0 becomes 12345, whose first byte is 0.
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

pid_t spawnProgram(std::vector<std::string> args, const fs::path& in, const fs::path& out,
                   const fs::path& errors) {
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which is a copy of the caller's list and
    // must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // Returns an error number instead of setting errno; the caller sees a failure as -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Outcome programOutcome(pid_t pid, const fs::path& out, const fs::path& errors) {
    Outcome r;
    int status = 0;
    // Waits first, so both files are complete when they are read.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readText(out);
    r.errors = readText(errors);
    return r;
}

void killProgram(pid_t pid) {
    // SIGKILL cannot be caught or ignored, so the wait that follows comes to an end.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Outcome runProgram(const std::vector<std::string>& args, const fs::path& scratch,
                   const fs::path& in) {
    const pid_t pid = spawnProgram(args, in, scratch / "program.out", scratch / "program.err");
    // A program that could not be started gives status -1 and empty texts. The status alone does
    // not tell it from one ended by a signal.
    if (pid <= 0) return {};
    return programOutcome(pid, scratch / "program.out", scratch / "program.err");
}
