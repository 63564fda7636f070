// The PC link's sockets: the listener and the one connection it serves, both non-blocking.
#pragma once

#include <cstdint>

// Where startListener listens: an IPv4 address in host byte order and a port, 0 for any free
// one. Until this is called the listener takes port 23130 on every local address.
void chooseLinkAddress(uint32_t address, uint16_t port);
// Whether only this program's user may connect (see peer_user.h): for a link on the loopback,
// which every account of the computer reaches otherwise. Off until a shell asks.
void requireSameLinkUser(bool required);
// Starts listening (backlog 1, non-blocking) unless the link already listens. A failure goes
// to the log sink with its errno; the instrument then runs without its link.
void startListener();
// The port the listener is bound to, or 0 when it does not listen.
uint16_t linkPort();
// Closes the connection, the listener and any open transfer; for shells that end and tests.
void stopLink();

// Accepts a waiting connection as the one served, non-blocking and without send delay;
// false when none is waiting, or when it was refused and closed (the log sink hears why).
bool acceptConnection();
void closeConnection();
// Reads at most `want` bytes of the connection: the count read, 0 when nothing is there
// now, -1 when the PC has closed its end or the connection failed.
int32_t receiveBytes(uint8_t* into, int32_t want);
// Sends what the connection takes now: the count sent, or -1 when the connection failed.
int32_t sendBytes(const uint8_t* data, int32_t length);
