// The window's screenshots, and where they and the menu's recordings go: folders of the
// working directory, each file named by the computer's local date and time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new file's path relative to the working directory, "FOLDER/KIND-2026-03-02-08-05-09.END",
// with "-2", "-3", ... added when one of that second is already there; the folder is made
// when missing. Empty with `error` when it cannot be.
std::string newTimedPath(const char* folder, const char* kind, const char* ending,
                         std::string& error);

// Writes the screen as shown, `frame` of 240 x 320 pixels, to `path` in the format its ending
// names (PNG when it names none); false with `error` when it cannot.
bool writeScreenShot(const std::vector<uint32_t>& frame, const std::string& path,
                     std::string& error);
// Saves the screen as shown into screenshots/, saying on standard error where, or why not:
// the path, or empty.
std::string saveScreenShot(const std::vector<uint32_t>& frame);
// Saves what the whole window shows, `width` x `height` pixels (none when they could not be
// read), into screenshots/, saying on standard error where, or why not.
void saveWindowShot(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);
