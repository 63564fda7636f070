// One checksum of a working directory's files, so that a replay can tell whether it starts
// from the store its recording started from. Not a guard against anyone: a plain FNV-1a.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/store_lock_file.h"

// Entries at the top of a working directory that belong to the shells, not to the
// instrument: the face's pictures, the screenshots and recordings the window saves, the
// browser page's mark of a seeded store and the lock by which a shell holds the folder. A
// checksum passes over them.
inline constexpr const char* kShellEntries[] = {"bmp", "screenshots", "recordings",
                                                ".lumetra-seeded", kStoreLockName};

// FNV-1a (64 bits) over every entry under `dir`, depth first and each folder's names in byte
// order: the entry's kind and relative path, and for a file its size and bytes, for a
// symbolic link the text it holds (links are never followed). The kShellEntries and the
// relative paths in `skip` are left out, and so is what lies inside folders more than
// kStoreWalkDepth (16) levels down, which count by their names alone. False with `error` when
// a folder or file cannot be read.
bool storeChecksum(const std::string& dir, const std::vector<std::string>& skip, uint64_t& sum,
                   std::string& error);

// The sum as 16 lower-case hexadecimal digits.
std::string checksumText(uint64_t sum);

// `file`'s path relative to folder `dir` when it lies inside it (both resolved, links and
// all); empty when it does not or either cannot be resolved.
std::string pathInside(const std::string& dir, const std::string& file);
