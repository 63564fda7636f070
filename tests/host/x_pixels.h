// The pixels of a window as the X server holds them, read in the test's own connection: a
// look takes milliseconds where starting a screenshot program takes a large part of a second.
#pragma once

#include <optional>
#include <string>

#include "picture_files.h"

class XPixels {
public:
    XPixels() = default;
    ~XPixels();
    XPixels(const XPixels&) = delete;
    XPixels& operator=(const XPixels&) = delete;

    // Connects to `display` (such as ":5"); false when it cannot.
    bool open(const std::string& display);
    // Closes the connection, before the X server goes away.
    void close();
    // The whole of window `id` as RGB, or nothing when it is not there or not shown.
    std::optional<Image> window(unsigned long id);
    // The first picture of window `id`'s icon as the window manager is given it
    // (_NET_WM_ICON), as RGB; nothing when the window has set none.
    std::optional<Image> icon(unsigned long id);

private:
    void* display_ = nullptr;  // the Xlib Display, kept out of this header for its macros
};
