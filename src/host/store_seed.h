// Filling a working directory from a default file store: every folder and file of the store
// that the working directory lacks is added, and nothing that is there is ever replaced or
// changed, so the user's settings, lists and traces survive while a newer store still brings
// its new files. The window, the headless shell and scripts/run all seed through this.
#pragma once

#include <string>
#include <vector>

struct SeedOutcome {
    bool ready = false;               // the store is a folder and the working directory exists
    int added = 0;                    // files copied in
    std::vector<std::string> faults;  // "PATH: why", one per thing that could not be added
};

// Adds to `dir` (created, with its missing parents, when it is not there) what `store`
// holds and `dir` does not. A name that exists in `dir` in any form (a file, a folder, a
// link, even one that leads nowhere) is kept as it is and never written through. Each file
// lands whole: copied to a temporary file beside its place, then moved there only if the
// place is still free. Folders of `dir` that are links to folders are followed. A store and
// a working directory inside each other (nestingFault) are not ready and nothing is made.
SeedOutcome seedWorkingDirectory(const std::string& store, const std::string& dir);

// Why `dir` cannot be filled from `store`: one lies inside the other, and seeding would copy
// the store into itself (or the instrument would write into its own default store). Real
// paths are compared, links followed, and a working directory not made yet counts where it
// will be made. Empty when neither lies inside the other, or when either cannot be resolved
// (seeding then says what is wrong with it).
std::string nestingFault(const std::string& store, const std::string& dir);

// Makes `dir` and its missing parents, private to the user (0700) as the desktop's
// conventions ask for its data folders; false with errno set when it cannot.
bool makeWorkingDirectory(const std::string& dir);

// Seeds `dir` from `store` as a command does before it starts: when files were added, one
// line on standard output says how many; each fault is a line on standard error, all lines
// beginning with `program`. False only when the store is no folder or the working directory
// cannot be made (SeedOutcome::ready).
bool seedAndReport(const char* program, const std::string& store, const std::string& dir);
