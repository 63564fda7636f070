// What the console answers each line: a line of headless script commands runs at once on the
// shell's instrument, checked whole before any of it runs, and four questions stand each on a
// line of their own:
//   screen [PATH]   the shown frame written to PATH (.png or .ppm), or without PATH its hash
//   state           on or off, where the instrument stands, its battery, whether a PC is served
//   help            the commands and questions
//   quit            closes this console's connection
// The answer is one line: "OK", with what a question asks after it, or "ERR" and what is
// wrong, in the words the headless shell uses for the same line.
#pragma once

#include <string>
#include <string_view>

#include "host/console/console_server.h"
#include "host/headless/script_target.h"

// What a console's lines reach: a shell's script target, and what the console asks of the
// shell besides.
class ConsoleTarget : public ScriptTarget {
public:
    // Why no command runs now, or "" when they run (a replay holds the keys until it ends).
    virtual std::string refusal() const { return ""; }
    // While a recording is made, lines follow a recording's rules, so that its replay can run
    // every one it takes.
    virtual bool recording() const { return false; }
    // Runs before a line's commands: the shell brings its timers up to now, so that what the
    // commands start counts from now.
    virtual void beforeCommands() {}
    // A console said quit.
    virtual void quitSaid() {}

protected:
    ~ConsoleTarget() = default;
};

ConsoleServer::Answer answerConsoleLine(std::string_view line, ConsoleTarget& target);
