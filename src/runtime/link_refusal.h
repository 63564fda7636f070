// Why the PC link refused a request or a connection, or what went wrong on the file system
// while it served one; a request's is kept in the link's record.
// The commands set it where they give up; a watcher of the link (its log) says it in words.
#pragma once

#include <cstdint>

enum class LinkRefusal : uint8_t {
    None = 0,
    // The path of the payload.
    PathUnterminated,  // no zero byte ends it within the payload
    PathAbsolute,      // it starts with a separator
    PathParent,        // one of its parts is ".."
    PathOutside,       // it leads out of the store through a symbolic link
    PathTooLong,       // longer than a transfer can keep
    PathStoreLock,     // it is the working directory's lock file, which is the shell's
    // The file it names.
    CannotOpen,     // open failed (error)
    NotAFile,       // a folder, pipe or device
    NoSize,         // its size cannot be found (error)
    TooLarge,       // more bytes than one reply holds (size)
    NotWritable,    // a folder or device, or a path that names no file
    CannotCreate,   // the temporary file of a write cannot be made (error)
    WriteFailed,    // a block could not be written (error)
    ReplaceFailed,  // the finished file could not take the old one's place (error)
    FileSystem,     // delete or make-directory failed (error); the reply does not tell
    // The transfer a 163 continues.
    NothingToContinue,  // the last command has no transfer
    NoOpenTransfer,     // its transfer never started, or has ended
    // A connection closed before any request, when only this program's user may connect.
    OtherUser,     // the PC's socket belongs to another user of this computer (peerUser)
    OwnerGone,     // the PC had closed its socket before it was taken: no owner to tell
    OwnerUnknown,  // who owns the PC's socket cannot be found (error)
};
