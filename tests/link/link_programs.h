// Programs for the link's end-to-end tests: the instrument, the PC client and the capture
// tools, started as a user starts them, and what they print.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Outcome {
    int status = -1;  // the exit status, -1 when the program did not exit normally
    std::string out;
    std::string errors;
};

Bytes readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);
// A folder of the running test's own in the temporary folder, named `prefix`, the test and
// this process; emptied of what an earlier run left there.
std::filesystem::path testFolder(const std::string& prefix);
// A fresh instrument store in `dir`: "store" with its serv and trace/Spectrum scanner folders.
std::filesystem::path makeStore(const std::filesystem::path& dir);
// A socket listening on a free loopback port, made with `socketFlags` (SOCK_NONBLOCK) and
// taking `backlog` connections; -1 when it cannot listen. `port` is set to its port.
int listenOnLoopback(int backlog, uint16_t& port, int socketFlags = 0);
// Bytes that differ from block to block.
Bytes pattern(size_t size, uint32_t seed);

// The program `name` found on PATH, or "" when it is not installed.
std::string findProgram(const std::string& name);
// Starts `args` with standard input, output and error on those files.
pid_t spawnProgram(std::vector<std::string> args, const std::filesystem::path& in,
                   const std::filesystem::path& out, const std::filesystem::path& errors);
// Waits for the program `pid` to end and gives its exit status and the output and error files
// it wrote.
Outcome programOutcome(pid_t pid, const std::filesystem::path& out,
                       const std::filesystem::path& errors);
// Kills the program `pid` and waits for it.
void killProgram(pid_t pid);
// Runs `args` to its end; its output goes through files in `scratch`.
Outcome runProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                   const std::filesystem::path& in = "/dev/null");
