// The notice shown while the instrument connects to the wireless network and the server.
#pragma once

void drawConnectingNotice();
// Name of the server chosen in the connection settings; "" when the index has no server.
const char* selectedServerName();
