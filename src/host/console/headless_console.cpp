/*
 * Ties the server to this object: each line goes to answerConsoleLine with the console itself as
 * target.
 */
#include "host/console/headless_console.h"

#include <utility>

HeadlessConsole::HeadlessConsole(HeadlessShell& shell, bool quitEnds, ConsoleServer::Say say)
    : shell_(shell),
      quitEnds_(quitEnds),
      server_([this](std::string_view line) { return answerConsoleLine(line, *this); },
              std::move(say)) {}
