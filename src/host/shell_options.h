// The options both desktop shells take: the working directory and where the PC link listens.
// Options every shell shares are declared here once, so each shell gets them alike.
#pragma once

#include <string>

#include "host/link_options.h"

class OptionParser;

struct ShellOptions {
    std::string dir;  // empty: the directory the shell was started in
    LinkOptions link;
};

// Declares --dir and the link's options, which fill `options`.
void addShellOptions(OptionParser& parser, ShellOptions& options);
// Enters options.dir, the instrument's file store; false after one line on standard error
// saying why it cannot.
bool enterWorkingDirectory(const ShellOptions& options, const std::string& program);
