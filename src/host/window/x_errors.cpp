#include "host/window/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler defaultHandler = nullptr;

int passEventsToGoneWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return defaultHandler != nullptr ? defaultHandler(display, error) : 0;
}

}  // namespace

void tolerateEventsToGoneWindows() {
    // Setting a handler returns the one before: Xlib's default, the first time.
    const XErrorHandler before = XSetErrorHandler(passEventsToGoneWindows);
    if (before != passEventsToGoneWindows) defaultHandler = before;
}
