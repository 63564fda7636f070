// The lock file of a working directory: an instrument running on the folder holds an
// advisory lock on it, so that a second one started there stops before it changes anything.
// It lies at the top of the working directory, with the folder it guards wherever that goes
// (another user's session, a network file system), and is no part of the store: listings
// pass over it and the PC link neither reads, writes nor deletes it.
#pragma once

inline constexpr const char* kStoreLockName = ".lumetra-lock";

// True when `path`, relative to the working directory (the current one), is the lock file,
// named or reached through a link; false when there is none.
bool isStoreLockFile(const char* path);
