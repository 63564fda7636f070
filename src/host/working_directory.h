// Where the instrument's files live when the user names no folder, and where the default file
// store was installed to fill it from.
#pragma once

#include <string>

// ${XDG_DATA_HOME}/lumetra, or $HOME/.local/share/lumetra when XDG_DATA_HOME is unset, empty
// or relative (which the desktop's conventions say to ignore); without HOME, the home folder
// of the user's account. Empty when no home folder is known.
std::string defaultWorkingDirectory(const char* xdgDataHome, const char* home);
// The same for the environment this program runs in.
std::string defaultWorkingDirectory();

// The default store installed with the programs: share/lumetra-filestore beside the bin/
// folder that holds the program at `programPath` (the build's install layout), so an
// installed tree works wherever it was put. It lies outside every default working directory,
// so the PC link never lists it and recordings never count it. Resolved to its real path
// when it exists.
std::string installedStore(const std::string& programPath);
// The same for this program, found through /proc/self/exe; empty when that cannot be read.
std::string installedStore();
