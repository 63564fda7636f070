// Each note of the link as one line a tool developer reads beside the tool's own trace: the
// command by number and name, the header's fields, the payload decoded (path, channel,
// block), every byte sum checked against the bytes it sums, and why a request got no reply.
#include "host/link_log_format.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/key_codes.h"
#include "runtime/settings_block.h"
#include "storage/trace_file.h"

namespace {

constexpr int32_t kTraceSize = static_cast<int32_t>(kTraceFileSize);
constexpr int32_t kTraceBlocks = (kTraceSize + kLinkBlockSize - 1) / kLinkBlockSize;
// How many characters of a path, of one listed name and of a listing's names a line shows:
// the longest request line, a write of a path cut short with bytes after its zero, stays
// within kLinkLogLineMax.
constexpr size_t kPathShown = 80;
constexpr size_t kNameShown = 40;
constexpr size_t kNamesShown = 100;
constexpr size_t kSlotSize = 32;

struct CommandName {
    uint8_t command;
    const char* name;
};

// linkCommandName searches this table, and lastServed takes a number found here for a command and
// any other for an event. A command missing from it is therefore logged by number alone and, as a
// link state, described as a key or a timer.
constexpr CommandName kNames[] = {
    {LinkHello, "hello"},
    {LinkGoodbye, "goodbye"},
    {LinkListDirectory, "list directory"},
    {LinkContinue, "continue"},
    {LinkReadTrace, "read trace file"},
    {LinkDeleteFile, "delete file"},
    {LinkMakeDirectory, "make directory"},
    {LinkWriteFile, "write file"},
    {LinkReadSmallFile, "read small file"},
    {LinkReload, "reload"},
    {LinkScannerState, "scanner state"},
    {LinkMeasureChannel, "measure channel"},
    {LinkSetReferenceLevel, "set reference level"},
};

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Holds at most 255 characters and silently cuts the rest. Text of open length, such as a quoted
// path or a list of names, is therefore joined with + and not passed through here.
std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Numbers without printf: the lines of a long transfer come thousands a second.
std::string num(int64_t value) {
    // Room enough: the longest int64_t, the lowest negative one, takes 20 characters. to_chars
    // writes no zero byte, so the string is made from the two ends. A uint8_t passed in is widened
    // and comes out as a number, not as a character.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// Six digits from the highest four bits down, leading zeros kept: 510 gives 0x0001fe. Bits above
// the 24th are dropped.
std::string hex24(uint32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "0x";
    for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
    return out;
}

std::string commandText(uint8_t command) {
    const char* name = linkCommandName(command);
    return name ? num(command) + " " + name : num(command);
}

// The 24-bit sum of the bytes, as the instrument forms it. A log line sums every 4096-byte
// block twice (the request's and its reply's check), so eight bytes are added at a time: the
// even and the odd bytes of a word go into four 16-bit lanes, emptied every 128 words before
// they could overflow (128 x 2 x 255 < 65536).
uint32_t byteSum(const uint8_t* bytes, int32_t length) {
    // Picks bytes 0, 2, 4 and 6 of a word; after a shift by 8 the same mask picks the other four.
    // Each lane gains at most 510 per word. Since every byte counts alike, the host's byte order
    // does not change the sum.
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    uint64_t sum = 0;
    int32_t i = 0;
    while (i + 8 <= length) {
        uint64_t lanes = 0;
        for (int words = 0; words < 128 && i + 8 <= length; ++words, i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        }
        // Empties the four lanes into the 64-bit total. Sixteen bytes of 0xff leave 1020 in each
        // lane, 4080 together, which is 16 x 255.
        sum += (lanes & 0xFFFF) + (lanes >> 16 & 0xFFFF) + (lanes >> 32 & 0xFFFF) + (lanes >> 48);
    }
    // The last 0 to 7 bytes that fill no word. A length of zero or below skips both loops and sums
    // to 0.
    for (; i < length; ++i) sum += bytes[i];
    return static_cast<uint32_t>(sum & 0xFFFFFFu);
}

uint32_t bigEndian16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] << 8 | p[1]);
}

// Bytes as text in quotes: printable ones as they are, the others (and quotes and
// backslashes) as escapes; at most `shown` characters between the quotes, never part of an
// escape, then "..." and the number of bytes.
std::string quoted(const uint8_t* bytes, size_t length, size_t shown) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t i = 0;
    for (; i < length; ++i) {
        const uint8_t c = bytes[i];
        char text[4];
        size_t size = 0;
        if (c == '"' || c == '\\') {
            text[size++] = '\\';
            text[size++] = static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text[size++] = static_cast<char>(c);
        } else {
            text[size++] = '\\';
            text[size++] = 'x';
            text[size++] = kHex[c >> 4];
            text[size++] = kHex[c & 0xF];
        }
        if (out.size() - 1 + size > shown) break;
        out.append(text, size);
    }
    out += '"';
    if (i < length) out += format("... (%zu bytes)", length);
    return out;
}

// The path of a request payload as the instrument reads it: up to its zero byte.
std::string pathField(const uint8_t* payload, int32_t length) {
    // A length of zero or below becomes 0, and memchr is then not called, so the payload is not
    // touched.
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    const void* zero = n ? std::memchr(payload, 0, n) : nullptr;
    if (!zero) return "path " + quoted(payload, n, kPathShown) + " without its zero byte";
    const size_t size = static_cast<size_t>(static_cast<const uint8_t*>(zero) - payload);
    std::string out = "path " + quoted(payload, size, kPathShown);
    if (size + 1 < n) out += format(" and %zu bytes after its zero", n - size - 1);
    return out;
}

std::string errorText(int32_t error) {
    return error ? std::strerror(error) : "no reason given";
}

// The commands a LinkContinue can carry on. title joins the name of the continued command to a
// string after this test, so each one listed here needs a row in kNames.
bool isTransfer(uint8_t command) {
    return command == LinkListDirectory || command == LinkReadTrace || command == LinkWriteFile;
}

// What linkState held when a 163 found nothing to continue: a command without a transfer,
// or a key or timer event that reached the instrument while the PC was served.
std::string lastServed(uint8_t linkState) {
    if (linkCommandName(linkState)) {
        return "the last command, " + commandText(linkState) + ", has no transfer";
    }
    const char* what = linkState >= kFirstEvent ? "a timer event" : "a key";
    return std::string(what) + " that came while the PC was served ended the transfer " +
           "(link state " + num(linkState) + ")";
}

std::string refusalText(const LinkNote& n) {
    const bool write = n.command == LinkWriteFile ||
                       (n.command == LinkContinue && n.continues == LinkWriteFile);
    switch (n.refusal) {
        case LinkRefusal::None:
            return "";
        case LinkRefusal::PathUnterminated:
            return "the path has no zero byte to end it";
        case LinkRefusal::PathAbsolute:
            return "the path is absolute; paths are relative to the store";
        case LinkRefusal::PathParent:
            return "the path has a \"..\" part";
        case LinkRefusal::PathOutside:
            return "the path leads out of the store through a symbolic link";
        case LinkRefusal::PathTooLong:
            return "the path is too long for a transfer";
        case LinkRefusal::PathStoreLock:
            return "the path is the working directory's lock file, which the link leaves alone";
        case LinkRefusal::CannotOpen:
            return "the file cannot be opened: " + errorText(n.error);
        case LinkRefusal::NotAFile:
            return "not a plain file";
        case LinkRefusal::NoSize:
            return "the file's size cannot be found: " + errorText(n.error);
        case LinkRefusal::TooLarge:
            return format("the file has %lld bytes, more than the %d one reply holds",
                          static_cast<long long>(n.size), kLinkSmallFileMax);
        case LinkRefusal::NotWritable:
            return "not a file that can be written (a folder, a device, no file name, or a "
                   "name of the instrument's own temporary files)";
        case LinkRefusal::CannotCreate:
            return "the file cannot be created: " + errorText(n.error);
        case LinkRefusal::WriteFailed:
            return "the block cannot be written: " + errorText(n.error) +
                   "; the write is dropped and the old file stays";
        case LinkRefusal::ReplaceFailed:
            return "the written file cannot take the old one's place: " + errorText(n.error);
        case LinkRefusal::FileSystem:
            return std::string(n.command == LinkDeleteFile ? "nothing deleted: "
                                                           : "no folder made: ") +
                   errorText(n.error);
        case LinkRefusal::NothingToContinue:
            return "nothing to continue: " + lastServed(n.continues);
        case LinkRefusal::NoOpenTransfer:
            return write ? "no file is being written (its write did not start, failed or had "
                           "its last block)"
                         : "no trace file is open (its read did not start)";
        case LinkRefusal::OtherUser:
            return "its socket belongs to user " + num(n.peerUser) +
                   ", another user of this computer (--link-any-user lets every user in)";
        case LinkRefusal::OwnerGone:
            return "the PC had closed its socket before the connection was taken, so whose it "
                   "was cannot be told";
        case LinkRefusal::OwnerUnknown:
            return "who owns its socket cannot be found: " + errorText(n.error);
    }
    return "";
}

std::string sumCheck(const char* what, uint32_t sent, uint32_t expected) {
    if (sent == expected) return "sum " + hex24(sent) + " (matches " + what + ")";
    return format("sum %s DOES NOT MATCH %s: expected %s, sent %s", hex24(sent).c_str(), what,
                  hex24(expected).c_str(), hex24(sent).c_str());
}

// The reply's sum (bytes 1..3) against the payload it sums.
std::string replySum(const LinkNote& n, const char* what) {
    // Byte 0 repeats the command and bytes 1 to 3 hold the sum, highest first: 00 01 fe is 510. A
    // shorter reply has no full sum to read, so only its length is told.
    if (n.replyLength < 4) return format("a sum reply of %d bytes", n.replyLength);
    const uint32_t sent = static_cast<uint32_t>(n.reply[1] << 16 | n.reply[2] << 8 | n.reply[3]);
    std::string out = sumCheck(what, sent, byteSum(n.payload, n.payloadLength));
    // For a block of a write n.command is LinkContinue, so the byte is compared with that number
    // and not with the write's.
    if (n.reply[0] != n.command) out += format(", command byte %u", n.reply[0]);
    return out;
}

// Names of name slots, quoted, as many as fit.
std::string names(const uint8_t* slots, int32_t count) {
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* slot = slots + static_cast<size_t>(i) * kSlotSize;
        const size_t size = strnlen(reinterpret_cast<const char*>(slot), kSlotSize);
        const std::string name = quoted(slot, size, kNameShown);
        if (out.size() + name.size() > kNamesShown) {
            out += format("... (%d more)", count - i);
            break;
        }
        if (i > 0) out += ", ";
        out += name;
    }
    return out;
}

// The slots part of a listing reply: L and the names, from `at` on.
std::string listingSlots(const LinkNote& n, int32_t at) {
    // `at` is 3 in the first reply, behind the total and the kind of entry, and 0 in a
    // continuation. L is a byte count held in two bytes, and without both of them there is nothing
    // to read.
    if (n.replyLength < at + 2) return "cut short";
    const int32_t bytes = static_cast<int32_t>(bigEndian16(n.reply + at));
    int32_t count = bytes / static_cast<int32_t>(kSlotSize);
    // Slots that lie wholly in the reply. An L that announces more is cut to this, so names does
    // not read past the reply's end.
    const int32_t room = (n.replyLength - at - 2) / static_cast<int32_t>(kSlotSize);
    if (count > room) count = room;
    if (count == 0) {
        return n.command == LinkListDirectory ? "no names"
                                              : format("no names left (all %d sent)", n.dirCount);
    }
    // listPosition is the number of the last name sent so far, counted from 1: with 2 names in
    // this reply and a position of 10, they are names 9 to 10.
    const int32_t first = n.listPosition - count + 1;
    std::string out = format("names %d to %d of %d in %d bytes: ", first, n.listPosition,
                             n.dirCount, bytes);
    return out + names(n.reply + at + 2, count);
}

std::string traceBlock(const LinkNote& n) {
    if (n.replyLength == 0) return "the trace was sent whole: nothing left to send";
    // transferTotal already includes this reply: a total of 8192 with 4096 bytes in the reply
    // gives file bytes 4096 to 8191. An empty reply has left above, as its range would end before
    // it began.
    const int32_t from = n.transferTotal - n.replyLength;
    std::string out = "file bytes " + num(from) + " to " + num(n.transferTotal - 1) + " of " +
                      num(kTraceSize);
    if (n.command == LinkReadTrace) out = format("block 1 of %d, ", kTraceBlocks) + out;
    if (n.transferTotal >= kTraceSize) out += "; the last block: the file is closed";
    return out;
}

// "163 continue write file (block 2)": a 163 with the transfer it continues and its number
// there; other commands by number and name.
std::string title(const LinkNote& n, int32_t continuation) {
    std::string out = commandText(n.command);
    if (n.command != LinkContinue || !isTransfer(n.continues)) return out;
    out = out + " " + linkCommandName(n.continues) + " (";
    // The write request carries only the path, so continuation 1 brings block 1.
    if (n.continues == LinkWriteFile) return out + "block " + num(continuation) + ")";
    // The reply to the read itself was block 1, so continuation 1 is block 2.
    if (n.continues == LinkReadTrace) return out + "block " + num(continuation + 1) + ")";
    return out + "continuation " + num(continuation) + ")";
}

// Each text brings its own leading comma, semicolon or blank, since describeLinkNote appends it
// directly and it may be empty.
std::string requestFields(const LinkNote& n) {
    std::string out;
    switch (n.command) {
        case LinkHello:
        case LinkGoodbye: {
            const uint32_t said = bigEndian16(n.header + 2);
            if (said != 0) out = format(" (it carries no payload: the %u bytes after it are the "
                                        "next request)", said);
            if (n.command == LinkGoodbye) out += "; no reply";
            return out;
        }
        case LinkContinue:
            if (!isTransfer(n.continues)) return "; continues nothing: " + lastServed(n.continues);
            if (n.continues == LinkWriteFile) {
                out = ", " + num(n.payloadLength) + " data bytes, sum " +
                      hex24(byteSum(n.payload, n.payloadLength));
                if (n.moreFlag == 1) out += ", the last block";
            }
            return out;
        case LinkListDirectory:
        case LinkReadTrace:
        case LinkDeleteFile:
        case LinkMakeDirectory:
        case LinkReadSmallFile:
            return ", " + pathField(n.payload, n.payloadLength);
        case LinkWriteFile:
            out = ", " + pathField(n.payload, n.payloadLength) + ", sum " +
                  hex24(byteSum(n.payload, n.payloadLength));
            if (n.moreFlag == 1) out += ", more 1: an empty file";
            return out;
        case LinkMeasureChannel:
        case LinkSetReferenceLevel: {
            const char* what = n.command == LinkMeasureChannel ? "channel" : "reference level";
            // payload[0] is read even when the length is 0, so the note's payload must point to at
            // least one readable byte; the line after tells where that byte came from.
            out = format(", %s %u", what, n.payload[0]);
            if (n.payloadLength == 0) out += " (no payload: the byte an earlier request left)";
            if (n.command == LinkSetReferenceLevel && n.payload[0] > kHighestRefLevel) {
                out += " (held to " + num(kHighestRefLevel) + ")";
            }
            if (n.command == LinkSetReferenceLevel) out += "; no reply";
            return out;
        }
        case LinkScannerState:
            return "; no reply";
        default:
            return "";
    }
}

std::string replyFields(const LinkNote& n) {
    const uint8_t* r = n.reply;
    const int32_t size = n.replyLength;
    std::string out;
    const uint8_t served = n.command == LinkContinue ? n.continues : n.command;
    switch (n.command == LinkContinue ? 0 : n.command) {
        case LinkHello:
            if (size < 4) return "";
            return format(", module %u (%s)", r[3],
                          r[3] == kLinkModuleGsm    ? "GSM"
                          : r[3] == kLinkModuleWifi ? "WiFi"
                                                    : "unknown");
        case LinkListDirectory:
            if (size < 5) return ", cut short";
            out = format(", %u %s, ", bigEndian16(r), r[2] == 1 ? "files" : "subfolders");
            return out + listingSlots(n, 3);
        case LinkDeleteFile: {
            if (size < 4) return "";
            const uint32_t echoed = bigEndian16(r + 2);
            if (echoed == static_cast<uint32_t>(n.payloadLength)) {
                return format(", length %u (matches the request)", echoed);
            }
            return format(", length %u DOES NOT MATCH the request's: expected %d, sent %u", echoed,
                          n.payloadLength, echoed);
        }
        case LinkMakeDirectory:
            return ", " + replySum(n, "the path's bytes");
        case LinkWriteFile:
            out = ", " + replySum(n, "the path's bytes");
            if (n.moreFlag == 1) out += "; an empty file is written";
            return out;
        case LinkReadSmallFile:
            if (size < 2) return "";
            if (size == 2 && bigEndian16(r) == 0) return ", size 0 (an empty file, or none)";
            return format(", a file of %u bytes", bigEndian16(r));
        case LinkReload: {
            if (n.repeats == 0) return ": no reply built since power-on, nothing is sent";
            std::string of = commandText(n.repeats);
            if (n.repeats == LinkContinue && isTransfer(n.repeatsContinued)) {
                of += std::string(" ") + linkCommandName(n.repeatsContinued);
            }
            if (size == 0) return ": the last reply built, that of " + of + ", is empty: nothing is sent";
            return ", the last reply again: that of " + of;
        }
        case LinkMeasureChannel: {
            if (size < 4) return "";
            const uint32_t bits = static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 |
                                  static_cast<uint32_t>(r[2]) << 16 |
                                  static_cast<uint32_t>(r[3]) << 24;
            float level = 0;
            static_assert(sizeof bits == sizeof level);
            std::memcpy(&level, &bits, sizeof level);
            return format(", level %.2f dBmV (float32, little-endian)", static_cast<double>(level));
        }
        case LinkReadTrace:
            return ", " + traceBlock(n);
        default:
            break;
    }
    // The continuations.
    switch (served) {
        case LinkListDirectory:
            return ", " + listingSlots(n, 0);
        case LinkReadTrace:
            return ", " + traceBlock(n);
        case LinkWriteFile:
            out = ", " + replySum(n, "the block");
            if (n.moreFlag == 1) out += "; the last block: the file is complete";
            return out;
        default:
            return "";
    }
}

// Tells how far a request had come when the link ended. A part header is tested first, because the
// payload length is known only from a whole one. Between requests both tests fail and nothing is
// added.
std::string cutShort(const LinkNote& n) {
    if (n.headerReceived > 0 && n.headerReceived < kLinkHeaderSize) {
        return format(" after %d of the %d header bytes of a request", n.headerReceived,
                      kLinkHeaderSize);
    }
    if (n.payloadExpected > 0) {
        return format(" after %d of the %d payload bytes of %s", n.payloadReceived,
                      n.payloadExpected, commandText(n.header[0]).c_str());
    }
    return "";
}

std::string endText(const LinkNote& n) {
    switch (n.end) {
        case LinkEnd::Goodbye:
            return "ended: goodbye";
        case LinkEnd::PcLeft:
            return "ended: the PC left" + cutShort(n);
        case LinkEnd::Failed:
            return "ended: the connection failed while a reply was sent";
        case LinkEnd::PowerOn:
            return "ended: the instrument was switched on" + cutShort(n);
    }
    return "ended";
}

// `address` and `port` are in host byte order; inet_ntop wants the address in network order, so it
// is turned first.
std::string endpoint(uint32_t address, uint16_t port) {
    char text[INET_ADDRSTRLEN] = "?";
    const in_addr a{htonl(address)};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + num(port);
}

}  // namespace

// Returns null for a number not in the table, and callers must test for it before building a
// string. The names are literals, so the pointer stays valid.
const char* linkCommandName(uint8_t command) {
    for (const CommandName& c : kNames) {
        if (c.command == command) return c.name;
    }
    return nullptr;
}

std::string describeLinkRefusal(const LinkNote& n) {
    return refusalText(n);
}

std::string describeLinkNote(const LinkNote& n, int32_t continuation) {
    std::string line;
    switch (n.kind) {
        case LinkNoteKind::Listening:
            line = "listening on " + endpoint(n.localAddress, n.localPort);
            break;
        case LinkNoteKind::NotListening:
            line = "cannot listen on " +
                   (n.localPort == 0 ? endpoint(n.localAddress, 0) + " (any free port)"
                                     : endpoint(n.localAddress, n.localPort)) +
                   ": " + errorText(n.error) + "; no PC can connect";
            break;
        case LinkNoteKind::ConnectionRefused:
            line = endpoint(n.peerAddress, n.peerPort) + " ! connection to " +
                   endpoint(n.localAddress, n.localPort) + " refused: " + refusalText(n);
            break;
        case LinkNoteKind::Connected:
            line = endpoint(n.peerAddress, n.peerPort) + " connected to " +
                   endpoint(n.localAddress, n.localPort);
            break;
        case LinkNoteKind::Request:
            line = endpoint(n.peerAddress, n.peerPort) + " > " + title(n, continuation) +
                   ": more " + num(n.moreFlag) + ", length " + num(n.payloadLength) +
                   requestFields(n);
            break;
        case LinkNoteKind::Reply:
            line = endpoint(n.peerAddress, n.peerPort) + " < " + title(n, continuation) +
                   ": " + num(n.replyLength) + " bytes" + replyFields(n);
            if (n.refusal != LinkRefusal::None) line += "; " + refusalText(n);
            break;
        case LinkNoteKind::Refused:
            line = endpoint(n.peerAddress, n.peerPort) + " ! " + title(n, continuation) +
                   ": no reply, " + refusalText(n);
            break;
        case LinkNoteKind::Dropped: {
            const uint32_t said = bigEndian16(n.header + 2);
            line = endpoint(n.peerAddress, n.peerPort) +
                   format(" ? %u: not a command; the header is dropped", n.command);
            if (said != 0) {
                line += format(" and the %u bytes its length announces are read as requests",
                               said);
            }
            break;
        }
        case LinkNoteKind::Ended:
            line = endpoint(n.peerAddress, n.peerPort) + " " + endText(n);
            break;
        case LinkNoteKind::NoReply:
            break;  // the request's line says so
    }
    if (line.size() > kLinkLogLineMax) {
        line.resize(kLinkLogLineMax - 3);
        line += "...";
    }
    return line;
}

// Gives the raw bytes behind a note as up to two runs, header and payload, without copying: the
// pointers are the note's own and last no longer than its buffers. The closing flag is true for
// bytes the PC sent and false for a reply.
LinkNoteBytes linkNoteBytes(const LinkNote& n) {
    const auto count = [](int32_t v) { return v > 0 ? static_cast<size_t>(v) : size_t{0}; };
    switch (n.kind) {
        case LinkNoteKind::Request:
            return {n.header, static_cast<size_t>(kLinkHeaderSize), n.payload,
                    count(n.payloadLength), true};
        case LinkNoteKind::Reply:
            return {n.reply, count(n.replyLength), nullptr, 0, false};
        case LinkNoteKind::Dropped:
            return {n.header, static_cast<size_t>(kLinkHeaderSize), nullptr, 0, true};
        case LinkNoteKind::Ended:
            // A link that ended inside a request shows just the bytes that arrived: part of the
            // header, or the whole header with the payload so far. With no header begun there is
            // nothing to show.
            if (n.headerReceived > 0 && n.headerReceived < kLinkHeaderSize) {
                return {n.header, count(n.headerReceived), nullptr, 0, true};
            }
            if (n.headerReceived == kLinkHeaderSize) {
                return {n.header, static_cast<size_t>(kLinkHeaderSize), n.payload,
                        count(n.payloadReceived), true};
            }
            return {};
        default:
            return {};
    }
}

// Appends rows of 16 bytes to `out`, treating the two runs as one: offsets go on across the join,
// and a row may hold the end of the first and the start of the second. Without bytes nothing is
// appended.
void appendHexDump(std::string& out, const LinkNoteBytes& b) {
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr size_t kIndent = 12;
    const size_t total = b.firstLength + b.secondLength;
    const auto at = [&](size_t i) {
        return i < b.firstLength ? b.first[i] : b.second[i - b.firstLength];
    };
    // "            000010  72 76 65 72 73 00 ...  |rvers.|": the indent, a six-digit offset,
    // two blanks, 16 bytes with one more blank after the eighth, two blanks and the text.
    char line[kIndent + 6 + 2 + 16 * 3 + 1 + 2 + 18 + 1];
    // One row per 16 bytes, rounded up: 20 bytes need 2. The longest row fills 89 of the buffer's
    // 90 characters, so this reserves slightly more than is used.
    out.reserve(out.size() + (total + 15) / 16 * sizeof line);
    for (size_t row = 0; row < total; row += 16) {
        char* p = line;
        for (size_t i = 0; i < kIndent; ++i) *p++ = ' ';
        for (int shift = 20; shift >= 0; shift -= 4) *p++ = kHex[(row >> shift) & 0xF];
        *p++ = ' ';
        char text[16];
        size_t shown = 0;
        for (size_t i = 0; i < 16; ++i) {
            if (i == 8) *p++ = ' ';
            *p++ = ' ';
            // Past the last byte each missing one leaves three blanks, so the text column of a
            // short row still lines up. With 20 bytes, the second row has 4 bytes and 12 such
            // gaps.
            if (row + i < total) {
                const uint8_t c = at(row + i);
                *p++ = kHex[c >> 4];
                *p++ = kHex[c & 0xF];
                text[shown++] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
            } else {
                *p++ = ' ';
                *p++ = ' ';
            }
        }
        *p++ = ' ';
        *p++ = ' ';
        *p++ = '|';
        for (size_t i = 0; i < shown; ++i) *p++ = text[i];
        *p++ = '|';
        *p++ = '\n';
        out.append(line, static_cast<size_t>(p - line));
    }
}
