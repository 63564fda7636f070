// The PC link's wire protocol: the port, the command codes and the transfer sizes.
#pragma once

#include <cstdint>

// The one-byte command of a request header.
using LinkCommand = uint8_t;

enum : LinkCommand {
    LinkHello = 160,
    LinkGoodbye = 161,
    LinkListDirectory = 162,
    LinkContinue = 163,
    LinkReadTrace = 164,
    LinkDeleteFile = 165,
    LinkMakeDirectory = 166,
    LinkWriteFile = 167,
    LinkReadSmallFile = 169,
    LinkReload = 170,
    LinkScannerState = 171,
    LinkMeasureChannel = 172,
    LinkSetReferenceLevel = 173,
};

// 0x5A5A on every local IPv4 address.
inline constexpr uint16_t kLinkPort = 23130;
inline constexpr int32_t kLinkHeaderSize = 4;
// Trace reads and PC-side writes move files in blocks of this size.
inline constexpr int32_t kLinkBlockSize = 4096;
// Name slots per listing reply: 127 slots of 32 bytes fill a 4096-byte reply but for its header.
inline constexpr int32_t kLinkSlotsPerReply = 127;
// The largest file a small-file read sends: its size and bytes fill one reply.
inline constexpr int32_t kLinkSmallFileMax = 4094;
// The module byte of the hello reply.
inline constexpr uint8_t kLinkModuleGsm = 2;
inline constexpr uint8_t kLinkModuleWifi = 4;

// True for the commands a request may carry; any other first byte ends the request after
// its header.
inline bool isLinkCommand(uint8_t c) {
    return c >= LinkHello && c <= LinkSetReferenceLevel && c != 168;
}
