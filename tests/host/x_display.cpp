/*
 * Talks to an X server over one Xlib connection: it reads a window's pixels, title and icon, finds
 * the dialogs it owns and asks it to close. `open` has to succeed first; before that, and after
 * `close`, the queries return empty results and `closeBox` returns false. Pictures are packed RGB,
 * three bytes a pixel, top row first. Window pixels are scaled through `channel` by the image's
 * colour masks, while icon pixels have a fixed layout and are split by shifts.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>

namespace {

// A request on a window that has just gone fails; that must not end the test program.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores the value; returning at all is what counts, as the failed call then reports
    // through its own zero status or null result.
    return 0;
}

// One colour channel of an X pixel scaled to 0..255.
uint8_t channel(unsigned long value, unsigned long mask) {
    // A zero mask has no lowest set bit, so the loop below would never end.
    if (mask == 0) return 0;
    // Moves the channel down to bit 0. With mask 0xF800 and pixel 0x8000, eleven shifts leave mask
    // 31 and value 16, and 16 * 255 / 31 gives 131.
    while ((mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
    }
    return static_cast<uint8_t>((value & mask) * 255 / mask);
}

}  // namespace

XDisplay::~XDisplay() {
    close();
}

// A connection still open is closed first, so reopening leaks none. The error handler belongs to
// the whole process, not to this connection, and stays installed after `close`.
bool XDisplay::open(const std::string& display) {
    close();
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(display.c_str());
    return display_ != nullptr;
}

void XDisplay::close() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
    // The null pointer makes a second `close`, such as the destructor's, do nothing.
    display_ = nullptr;
}

bool XDisplay::closeBox(unsigned long id) {
    Display* server = static_cast<Display*>(display_);
    if (server == nullptr || id == 0) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(server, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(server, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. A true result means only that the request was queued, not that the window still
    // exists or will close.
    const bool sent = XSendEvent(server, id, False, NoEventMask, &event) != 0;
    // No reply is awaited here, so without the flush the request could sit in Xlib's buffer.
    XFlush(server);
    return sent;
}

std::optional<Image> XDisplay::window(unsigned long id) {
    Display* server = static_cast<Display*>(display_);
    XWindowAttributes attributes{};
    // The server refuses to read the pixels of a window that is not viewable. The window can still
    // go between the two requests, which is why the image is checked for null as well.
    if (server == nullptr || id == 0 || XGetWindowAttributes(server, id, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    XImage* pixels = XGetImage(server, id, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels == nullptr) return std::nullopt;
    Image image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long p = XGetPixel(pixels, x, y);
            uint8_t* rgb = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            rgb[0] = channel(p, pixels->red_mask);
            rgb[1] = channel(p, pixels->green_mask);
            rgb[2] = channel(p, pixels->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return image;
}

std::vector<unsigned long> XDisplay::dialogsOf(unsigned long owner) {
    Display* server = static_cast<Display*>(display_);
    std::vector<unsigned long> dialogs;
    if (server == nullptr) return dialogs;
    // Without a window manager the dialog is a child of the root; with one it may sit inside
    // a frame, so the whole tree is walked.
    std::function<void(Window)> walk = [&](Window parent) {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window that vanishes during the walk only loses its own subtree; the rest is still
        // searched.
        if (XQueryTree(server, parent, &root, &up, &children, &count) == 0) return;
        for (unsigned int i = 0; i < count; ++i) {
            Window transientFor = 0;
            XWindowAttributes attributes{};
            // Ownership is tested first, so the attributes cost a round trip only for windows that
            // name `owner`.
            if (XGetTransientForHint(server, children[i], &transientFor) != 0 &&
                transientFor == owner &&
                XGetWindowAttributes(server, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                dialogs.push_back(children[i]);
            }
            walk(children[i]);
        }
        if (children != nullptr) XFree(children);
    };
    walk(DefaultRootWindow(server));
    return dialogs;
}

std::string XDisplay::title(unsigned long id) {
    Display* server = static_cast<Display*>(display_);
    if (server == nullptr) return "";
    const Atom utf8Name = XInternAtom(server, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(server, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    // The length counts 32-bit units, so at most 4096 bytes of the name are read.
    if (XGetWindowProperty(server, id, utf8Name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &bytes) == Success &&
        bytes != nullptr && type == utf8 && format == 8) {
        const std::string name(reinterpret_cast<const char*>(bytes), count);
        XFree(bytes);
        return name;
    }
    // A property of another type or format can still have returned a buffer, which must be freed
    // before falling back to WM_NAME.
    if (bytes != nullptr) XFree(bytes);
    char* name = nullptr;
    std::string plain;
    if (XFetchName(server, id, &name) != 0 && name != nullptr) {
        plain = name;
        XFree(name);
    }
    return plain;
}

std::optional<Image> XDisplay::icon(unsigned long id) {
    Display* server = static_cast<Display*>(display_);
    if (server == nullptr || id == 0) return std::nullopt;
    const Atom name = XInternAtom(server, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Width, height, then ARGB pixels row by row, each in a long of 32 significant bits.
    if (XGetWindowProperty(server, id, name, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    // Xlib returns format 32 data as an array of longs, even where a long has 64 bits.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    std::optional<Image> image;
    // `count >= 2` must come first: it guards both sizes and keeps the unsigned `count - 2` from
    // wrapping. The limit of 1024 a side keeps the product small. A 16 x 16 icon needs 258 values;
    // further pictures after the first are ignored.
    if (format == 32 && count >= 2 && values[0] > 0 && values[0] <= 1024 && values[1] > 0 &&
        values[1] <= 1024 && count - 2 >= values[0] * values[1]) {
        image = Image{static_cast<int>(values[0]), static_cast<int>(values[1]), {}};
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            const unsigned long argb = values[2 + i];
            // Each cast keeps the low eight bits, so 0xFF8B2B2B becomes 0x8B, 0x2B, 0x2B and the
            // alpha is dropped.
            image->rgb.insert(image->rgb.end(), {static_cast<uint8_t>(argb >> 16),
                                                 static_cast<uint8_t>(argb >> 8),
                                                 static_cast<uint8_t>(argb)});
        }
    }
    XFree(data);
    return image;
}
