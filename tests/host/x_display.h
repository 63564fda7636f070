// The test's own connection to the X server: the pixels of a window as the server holds them
// (a look takes milliseconds where starting a screenshot program takes a large part of a
// second), and the dialogs a window owns, found by walking the server's window tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture_files.h"

class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Connects to `display` (such as ":5"); false when it cannot.
    bool open(const std::string& display);
    // Closes the connection, before the X server goes away.
    void close();
    // The whole of window `id` as RGB, or nothing when it is not there or not shown.
    std::optional<Image> window(unsigned long id);
    // The shown windows whose WM_TRANSIENT_FOR names `owner`: the dialogs it opened.
    std::vector<unsigned long> dialogsOf(unsigned long owner);
    // A window's title: its _NET_WM_NAME (UTF-8), or its WM_NAME without one.
    std::string title(unsigned long id);
    // Asks window `id` to close as a window manager does when its close box is clicked
    // (WM_DELETE_WINDOW); false when the request cannot be sent.
    bool closeBox(unsigned long id);
    // The first picture of window `id`'s icon as the window manager is given it
    // (_NET_WM_ICON), as RGB; nothing when the window has set none.
    std::optional<Image> icon(unsigned long id);

private:
    void* display_ = nullptr;  // the Xlib Display, kept out of this header for its macros
};
