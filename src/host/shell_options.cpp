/*
 * Declares the shared shell options and then acts on them. Parsing only stores values in
 * ShellOptions; enterWorkingDirectory later seeds the folder and makes it current.
 */
#include "host/shell_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/option_parser.h"
#include "host/store_seed.h"

// The callbacks hold a reference to options, which must stay alive until parsing is done.
// dirDefault goes into the help text only, so options.dir stays empty without --dir.
void addShellOptions(OptionParser& parser, ShellOptions& options, const std::string& dirDefault) {
    parser.add("dir", 0, "DIR",
               "the working directory: the instrument's file store (default: " + dirDefault + ")",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--dir' needs a folder";
                       return false;
                   }
                   options.dir = value;
                   return true;
               });
    parser.add("store", 0, "STORE",
               "first add to the working directory the folders and files of the default store "
               "STORE that it lacks; what it holds is never replaced",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--store' needs a folder";
                       return false;
                   }
                   options.store = value;
                   return true;
               });
    addLinkOptions(parser, options.link);
}

// Seeding comes before chdir, so relative --store and --dir paths both start from the folder the
// command was run in, and a missing --dir folder exists by the time it is entered.
bool enterWorkingDirectory(const ShellOptions& options, const std::string& program) {
    if (!options.store.empty() &&
        !seedAndReport(program.c_str(), options.store, options.dir.empty() ? "." : options.dir)) {
        return false;
    }
    if (options.dir.empty() || chdir(options.dir.c_str()) == 0) return true;
    std::fprintf(stderr, "%s: cannot enter '%s': %s\n", program.c_str(), options.dir.c_str(),
                 std::strerror(errno));
    return false;
}
