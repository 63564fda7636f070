// Noting why a request goes without its reply, for whoever watches the link.
#include "link/link_refusal.h"

#include "link/link_path.h"
#include "runtime/device_state.h"

int32_t refuse(LinkRefusal why, int32_t error) {
    LinkServiceState& link = device.link;
    link.refusal = why;
    link.refusalError = error;
    return 0;
}

bool requestPath(std::string& path) {
    const LinkServiceState& link = device.link;
    const LinkRefusal why = checkStorePath(link.receiveBuffer, link.lastPayloadLength, path);
    if (why == LinkRefusal::None) return true;
    refuse(why);
    return false;
}
