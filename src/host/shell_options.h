// The options both desktop shells take: the working directory, the instrument's clock and
// where the PC link listens.
// Options every shell shares are declared here once, so each shell gets them alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/link_options.h"

class OptionParser;

struct ShellOptions {
    std::string dir;                    // empty: the directory the shell was started in
    std::optional<int64_t> clockStart;  // UTC seconds; empty: the computer's clock
    LinkOptions link;
};

// Declares --dir, --clock and the link's options, which fill `options`.
void addShellOptions(OptionParser& parser, ShellOptions& options);
// Enters options.dir, the instrument's file store; false after one line on standard error
// saying why it cannot.
bool enterWorkingDirectory(const ShellOptions& options, const std::string& program);
