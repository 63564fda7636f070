// The headless shell's script language: one command per line or per ";", blank lines and
// "#" comments skipped. A word may be put in double quotes to hold blanks, ";" or "#".
//   key NAME     one click on the key named as its KeyCode (KeyOk, KeyF1, ...)
//   click X Y    a mouse click at window client coordinates, through the face's hit test
//   wait MS      MS milliseconds of virtual time, firing the timers that fall due
//   serve MS     MS milliseconds of real time, firing the timers on the wall clock
//   shot PATH    the shown frame as PNG (PATH ends in ".png") or binary PPM (".ppm")
//   battery PERCENT | battery run-down    the battery's charge, 0..100, or its run-down
//   network CONDITION                     a condition of the network or server, by name
//   clock YYYY-MM-DDTHH:MM:SSZ            the instrument's clock from now on
// (the emulator's controls, host/controls.h).
// Numbers are decimal, 0..2147483647. A line holding a control character other than tab (a
// carriage return may end it) is faulty as a whole. A recording, a script whose first line is
// a recording's header, may come from anyone: its shots stay inside the working directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/key_codes.h"

enum class CommandKind { Key, Click, Wait, Serve, Shot, Battery, BatteryRunDown, Network, Clock };

struct Command {
    CommandKind kind = CommandKind::Key;
    KeyCode key = 0;         // Key
    int32_t x = 0;           // Click
    int32_t y = 0;           // Click
    int64_t ms = 0;          // Wait, Serve
    std::string path;        // Shot
    uint8_t percent = 0;     // Battery
    int32_t condition = 0;   // Network: index into kNetworkConditions
    int64_t utcSeconds = 0;  // Clock
};

// What else makes a line faulty, by the script it belongs to.
struct ScriptRules {
    // A recording's: a shot path that is absolute or passes through ".." is faulty, so a
    // recording from someone else writes no file outside the working directory.
    bool recording = false;
};

// Reads one script line command by command, handing each to `action` as soon as it is read;
// a faulty command or an `action` returning false stops it. False on a fault, with `error`
// saying what is wrong (an `action` sets it itself).
bool forEachScriptCommand(std::string_view line,
                          const std::function<bool(const Command&, std::string&)>& action,
                          std::string& error, ScriptRules rules = {});

// The words of the first command of `line` as the reader splits them, and whether commands
// follow it on the line; false with `error` for a line faulty as a whole (a control
// character, an unterminated quote).
bool firstCommandWords(std::string_view line, std::vector<std::string>& words, bool& more,
                       std::string& error);

// Reads one script line into its commands (none for a blank or comment line). On a fault
// returns false with `error` saying what is wrong; `commands` is then unspecified.
bool parseScriptLine(std::string_view line, std::vector<Command>& commands, std::string& error,
                     ScriptRules rules = {});
