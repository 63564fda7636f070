// The options both desktop shells take: the working directory, the default store to fill it
// from, the instrument's clock, where the PC link listens and the emulator console. Options
// every shell shares are declared here once, so each shell gets them alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/console_options.h"
#include "host/link_options.h"

class OptionParser;
class WorkingDirectoryLock;

struct ShellOptions {
    std::string dir;                    // empty: the shell's default (see addShellOptions)
    std::string store;                  // empty: no seeding
    std::optional<int64_t> clockStart;  // UTC seconds; empty: the computer's clock
    LinkOptions link;
    ConsoleOptions console;
    std::string scenario;  // the scenario file, as named; empty: the demonstration world
};

// Declares --dir, --store, --clock, --scenario, the link's and the console's options, which
// fill `options`. `dirDefault` says in the help what the working directory is without --dir.
void addShellOptions(OptionParser& parser, ShellOptions& options, const std::string& dirDefault);
// Makes this the only instrument on options.dir (empty: the current directory) before
// anything changes there: refuses a store and a working directory that lie inside each
// other, makes the folder when a store is to fill it, and takes its lock into `lock`, which
// the shell keeps while it runs. False after a line on standard error saying why not.
bool claimWorkingDirectory(const ShellOptions& options, const std::string& program,
                           WorkingDirectoryLock& lock);
// Seeds options.dir (empty: the current directory) from options.store when one is named, then
// enters options.dir, the instrument's file store; false after a line on standard error
// saying why it cannot.
bool enterWorkingDirectory(const ShellOptions& options, const std::string& program);
