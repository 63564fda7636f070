// Where the window's screenshots and menu recordings go: folders of the working directory,
// each file named by the computer's local date and time.
#pragma once

#include <string>

// A new file's path relative to the working directory, "FOLDER/KIND-2026-03-02-08-05-09.END",
// with "-2", "-3", ... added when one of that second is already there; the folder is made
// when missing. Empty with `error` when it cannot be.
std::string newTimedPath(const char* folder, const char* kind, const char* ending,
                         std::string& error);
