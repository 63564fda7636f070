// The options both desktop shells take: the working directory, the default store to fill it
// from, and where the PC link listens. Options every shell shares are declared here once, so
// each shell gets them alike.
#pragma once

#include <string>

#include "host/link_options.h"

class OptionParser;

struct ShellOptions {
    std::string dir;    // empty: the shell's default (see addShellOptions)
    std::string store;  // empty: no seeding
    LinkOptions link;
};

// Declares --dir, --store and the link's options, which fill `options`. `dirDefault` says in
// the help what the working directory is without --dir.
void addShellOptions(OptionParser& parser, ShellOptions& options, const std::string& dirDefault);
// Seeds options.dir (empty: the current directory) from options.store when one is named, then
// enters options.dir, the instrument's file store; false after a line on standard error
// saying why it cannot.
bool enterWorkingDirectory(const ShellOptions& options, const std::string& program);
