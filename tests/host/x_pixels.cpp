/*
 * Fetches a window's picture or its icon from an X server and returns it as packed RGB bytes.
 * open() has to succeed before window() or icon() can deliver anything, since both work on the
 * connection held in display_. A missing window, a refused request or malformed icon data ends as
 * an empty optional rather than an error.
 */
#include "x_pixels.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace {

// A request on a window that has just gone fails; that must not end the test program.
int ignoreError(Display*, XErrorEvent*) {
    // Once the handler returns, the failed Xlib call reports through its own result, which the
    // callers here test.
    return 0;
}

// One colour channel of an X pixel scaled to 0..255.
uint8_t channel(unsigned long value, unsigned long mask) {
    if (mask == 0) return 0;
    // Brings the channel down to bit 0 before scaling. For mask 0x07E0 and value 0x0400 this
    // leaves 63 and 32, and 32 * 255 / 63 gives 129.
    while ((mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
    }
    return static_cast<uint8_t>((value & mask) * 255 / mask);
}

}  // namespace

XPixels::~XPixels() {
    close();
}

bool XPixels::open(const std::string& display) {
    // Reopening replaces the old connection instead of leaking it.
    close();
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(display.c_str());
    return display_ != nullptr;
}

void XPixels::close() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
    // The null pointer marks the object as closed for later calls and for the destructor.
    display_ = nullptr;
}

std::optional<Image> XPixels::window(unsigned long id) {
    Display* server = static_cast<Display*>(display_);
    XWindowAttributes attributes{};
    // An unmapped window has no pixels to read, so it is turned away before the image request.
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
    // Frees the pixel data together with the XImage, so it has to come after the last XGetPixel.
    XDestroyImage(pixels);
    return image;
}

std::optional<Image> XPixels::icon(unsigned long id) {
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
    // Xlib hands out format 32 items as longs, even where a long has 64 bits, so the data is
    // indexed as unsigned long.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    std::optional<Image> image;
    // The size limits come before the multiplication, and the last test ensures that every pixel
    // read below was delivered.
    if (format == 32 && count >= 2 && values[0] > 0 && values[0] <= 1024 && values[1] > 0 &&
        values[1] <= 1024 && count - 2 >= values[0] * values[1]) {
        image = Image{static_cast<int>(values[0]), static_cast<int>(values[1]), {}};
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            const unsigned long argb = values[2 + i];
            image->rgb.insert(image->rgb.end(), {static_cast<uint8_t>(argb >> 16),
                                                 static_cast<uint8_t>(argb >> 8),
                                                 static_cast<uint8_t>(argb)});
        }
    }
    // Reached with or without a usable icon, since the property buffer belongs to the caller
    // either way.
    XFree(data);
    return image;
}
