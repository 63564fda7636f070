// What a script's commands act on, apart from time: a shell's keys, its emulator controls and
// the frame it shows. The headless shell is one; the console drives the window through one,
// so that a command does the same in every shell that runs it.
#pragma once

#include <cstdint>
#include <string>

#include "host/controls.h"
#include "host/headless/script.h"
#include "runtime/key_codes.h"

class ScriptTarget {
public:
    // One click on key `code`.
    virtual void pressKey(KeyCode code) = 0;
    virtual Controls& controls() = 0;
    // The frame shown now, 240 x 320.
    virtual const uint32_t* shownFrame() const = 0;
    // A screenshot was just written to `path`; a recording takes it again.
    virtual void shotWritten(const std::string& path) { (void)path; }

protected:
    ~ScriptTarget() = default;
};

// Whether `kind` takes no time: every command but wait and serve.
bool isInstantCommand(CommandKind kind);
// Runs an instant command on `target`. False with `error` when its shot cannot be written,
// or when the command is not instant (its time is the shell's to run).
bool runInstantCommand(const Command& command, ScriptTarget& target, std::string& error);
