// Whole-file reads and writes. Every file the instrument writes goes through writeFileWhole:
// the bytes land in a temporary file in the same folder, which then replaces the old file,
// so a failed write never leaves a damaged file behind. A symbolic link is written through:
// the temporary file lies beside the link's target and replaces it, and the link stays. Only
// a regular file is ever replaced: a folder, pipe or device, named or linked, fails the write.
// The new file keeps the permission bits of the one it replaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads at most `limit` bytes of `path`; false when the file cannot be opened or read.
bool readFileWhole(const char* path, std::vector<uint8_t>& bytes, size_t limit = 16u << 20);
// Writes `size` bytes as the whole new content of `path`; false on any failure, and then
// the previous file, if any, is untouched and errno tells why.
bool writeFileWhole(const char* path, const uint8_t* data, size_t size);
// The same whole-file write for bytes that arrive in parts. beginFileWrite follows links to
// the file to replace (`target`), opens a temporary file beside it (`tempPath`) and returns
// its descriptor, or -1; writeFileBytes appends to it; finishFileWrite closes it and puts
// it in place of `target`; abandonFileWrite closes and removes it, leaving `target` as it
// was. Failures keep errno.
int beginFileWrite(const char* path, std::string& target, std::string& tempPath);
bool writeFileBytes(int fd, const uint8_t* data, size_t size);
bool finishFileWrite(int fd, const char* tempPath, const char* target);
void abandonFileWrite(int fd, const char* tempPath);
// The temporary file for `target`: NAME.tmp-XXXXXX (the X's for mkstemp) in the target's
// folder. A name too long to take the suffix within the folder's name limit is cut to make
// room, so any name that can be written at all can be written whole.
std::string temporaryPathFor(const std::string& target);
// True for a name writeFileWhole gives its temporary files: NAME.tmp-XXXXXX, six letters or
// digits at the end, NAME the target's name (cut where the whole would be too long). One
// found later is what a write cut short left behind.
bool isTemporaryFileName(const char* name);
// How many whole-file writes were started since the program began; a shell whose files live
// in a store it must flush (the browser's) watches it.
uint32_t wholeFileWrites();

// A list file as read by readCountedFile: an int32 count, then fixed-size records.
struct CountedFile {
    std::vector<uint8_t> bytes;
    size_t recordSize;
    int32_t declared;  // the count as the file states it
    int32_t count;     // records available: the declared count bounded to 0..capacity

    const uint8_t* record(int32_t i) const {
        return bytes.data() + 4 + static_cast<size_t>(i) * recordSize;
    }
};

// Reads a list file. A negative count gives no records, a count above `capacity` the first
// `capacity` records. False when the file cannot be read or ends before the last record
// wanted, so a damaged file never replaces a list.
bool readCountedFile(const char* path, int32_t capacity, size_t recordSize, CountedFile& file);

// The records of a list file from index `first` on: those a list bounded to `first` records
// leaves out, kept so that a rewrite of the list writes them back. Only whole records the
// count covers are taken; a missing file, or one whose count stops before `first`, has none.
struct ListTail {
    std::vector<uint8_t> records;
    int32_t declared = 0;  // the count as the file states it
    int32_t count = 0;     // records in `records`
};
// False only when the file is too large to be read whole, so that the caller refuses the
// rewrite rather than lose the records it could not read.
bool readListTail(const char* path, int32_t first, size_t recordSize, ListTail& tail);
