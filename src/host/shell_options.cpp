#include "host/shell_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/option_parser.h"

void addShellOptions(OptionParser& parser, ShellOptions& options) {
    parser.add("dir", 0, "DIR",
               "the working directory: the instrument's file store (default: the current one)",
               [&options](const std::string& value, std::string&) {
                   options.dir = value;
                   return true;
               });
    addLinkOptions(parser, options.link);
}

bool enterWorkingDirectory(const ShellOptions& options, const std::string& program) {
    if (options.dir.empty() || chdir(options.dir.c_str()) == 0) return true;
    std::fprintf(stderr, "%s: cannot enter '%s': %s\n", program.c_str(), options.dir.c_str(),
                 std::strerror(errno));
    return false;
}
