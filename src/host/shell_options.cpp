/*
 * Registers the options the shells share and then, from the values they filled in, gets the
 * working directory ready. The handlers hold a reference to the caller's ShellOptions, which must
 * therefore outlive the parsing. claimWorkingDirectory comes next and enterWorkingDirectory last:
 * the claim takes the lock before seeding touches the folder, and both read relative paths from
 * the folder the program started in, which the final chdir leaves.
 */
#include "host/shell_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/option_parser.h"
#include "host/store_seed.h"
#include "host/utc_clock.h"
#include "host/working_directory_lock.h"

void addShellOptions(OptionParser& parser, ShellOptions& options, const std::string& dirDefault) {
    parser.add("dir", 0, "DIR",
               "the working directory: the instrument's file store (default: " + dirDefault + ")",
               [&options](const std::string& value, std::string& error) {
                   // An empty dir already means that the option was not given, so an empty value
                   // is refused instead of quietly running in the current directory.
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
    parser.add("clock", 0, "YYYY-MM-DDTHH:MM:SSZ",
               "the UTC time the instrument's clock starts at (default: the real time); it "
               "then moves with the shell's time: virtual (wait) or real (serve) in the "
               "headless shell, the replay's in a window that replays",
               [&options](const std::string& value, std::string& error) {
                   // Parsed into a local, so a bad value leaves clockStart untouched.
                   // 1970-01-01T00:00:00Z gives 0, which is still a set clock: only the empty
                   // optional means the computer's.
                   int64_t seconds = 0;
                   if (!parseUtcTimestamp(value.c_str(), seconds)) {
                       error = "bad --clock '" + value +
                               "' (want YYYY-MM-DDTHH:MM:SSZ, a real UTC date from 1970)";
                       return false;
                   }
                   options.clockStart = seconds;
                   return true;
               });
    parser.add("scenario", 0, "FILE",
               "run the scenario FILE (TOML, opened relative to the folder the program was "
               "started in; its drive file relative to it): its drive, leaks, hub server and "
               "scanner stand in for the demonstration world. A file that cannot be used is "
               "one line naming its line and field, and nothing starts",
               [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                       error = "option '--scenario' needs a file";
                       return false;
                   }
                   options.scenario = value;
                   return true;
               });
    addLinkOptions(parser, options.link);
    addConsoleOptions(parser, options.console);
}

bool claimWorkingDirectory(const ShellOptions& options, const std::string& program,
                           WorkingDirectoryLock& lock) {
    // nestingFault cannot resolve an empty path and would find no fault, so the current directory
    // is spelled out.
    const std::string dir = options.dir.empty() ? "." : options.dir;
    if (!options.store.empty()) {
        // Checked before the folder is made, so a refused pair leaves no new folder behind.
        if (const std::string nested = nestingFault(options.store, dir); !nested.empty()) {
            std::fprintf(stderr, "%s: cannot seed %s: %s\n", program.c_str(), dir.c_str(),
                         nested.c_str());
            return false;
        }
        // The lock file needs its folder; one that cannot be made is said by the seeding.
        makeWorkingDirectory(dir);
    }
    std::string holder;
    if (lock.take(dir, holder)) return true;
    std::fprintf(stderr,
                 "%s: another instrument works in %s (%s); one working directory serves one "
                 "instrument at a time\n",
                 program.c_str(), dir.c_str(),
                 holder.empty() ? "its process number unknown" : ("process " + holder).c_str());
    return false;
}

bool enterWorkingDirectory(const ShellOptions& options, const std::string& program) {
    // Seeding comes before the chdir: with --store base --dir work, base would be looked for
    // inside work afterwards. Single files that cannot be added are reported but do not stop the
    // shell; only a store or folder that is not ready does.
    if (!options.store.empty() &&
        !seedAndReport(program.c_str(), options.store, options.dir.empty() ? "." : options.dir)) {
        return false;
    }
    // chdir fails on an empty path, so without a directory the process stays where it is.
    if (options.dir.empty() || chdir(options.dir.c_str()) == 0) return true;
    std::fprintf(stderr, "%s: cannot enter '%s': %s\n", program.c_str(), options.dir.c_str(),
                 std::strerror(errno));
    return false;
}
