#include "host/shell_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/option_parser.h"
#include "host/utc_clock.h"

void addShellOptions(OptionParser& parser, ShellOptions& options) {
    parser.add("dir", 0, "DIR",
               "the working directory: the instrument's file store (default: the current one)",
               [&options](const std::string& value, std::string&) {
                   options.dir = value;
                   return true;
               });
    parser.add("clock", 0, "YYYY-MM-DDTHH:MM:SSZ",
               "the UTC time the instrument's clock starts at (default: the real time); it "
               "then moves with the shell's time: virtual (wait) or real (serve) in the "
               "headless shell, the replay's in a window that replays",
               [&options](const std::string& value, std::string& error) {
                   int64_t seconds = 0;
                   if (!parseUtcTimestamp(value.c_str(), seconds)) {
                       error = "bad --clock '" + value +
                               "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)";
                       return false;
                   }
                   options.clockStart = seconds;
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
