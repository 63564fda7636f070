// The PC link's log in words: one line for each note of the link, and the hex dump of the
// bytes that crossed the connection with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/link_log.h"

// No line of the log is longer than this, whatever a PC sends; longer paths and listings are
// cut with "...".
inline constexpr size_t kLinkLogLineMax = 240;

// The name of a command ("write file"), or nullptr for a byte that is not one.
const char* linkCommandName(uint8_t command);

// Why the request or the connection of `note` was refused, in words; "" for none.
std::string describeLinkRefusal(const LinkNote& note);

// The line for `note` after the time, without an end of line ("" for NoReply, which the
// request's line covers). `continuation` is the number of this 163 since the command it
// continues (1 for the first), 0 for others.
std::string describeLinkNote(const LinkNote& note, int32_t continuation);

// The bytes of `note` as they crossed the connection: a request's header and payload, a
// reply, a dropped header, the part of a request cut short; none for the other notes.
// Sets `toInstrument` to the direction. The two parts are dumped one after the other.
struct LinkNoteBytes {
    const uint8_t* first;
    size_t firstLength;
    const uint8_t* second;
    size_t secondLength;
    bool toInstrument;
};
LinkNoteBytes linkNoteBytes(const LinkNote& note);

// Appends the hex dump of the bytes: lines of 16, each "  OFFSET  hex bytes  |text|" with a
// six-digit hexadecimal offset, the form text2pcap reads.
void appendHexDump(std::string& out, const LinkNoteBytes& bytes);
