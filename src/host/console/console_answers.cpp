/*
 * Turns one console line into one answer. The line's first command is split off; if it is alone on
 * the line and names a question, the answer comes straight from the target. Otherwise the whole
 * line goes twice through the script parser, first with a callback that runs nothing and then with
 * one that runs the commands on the target.
 */
#include "host/console/console_answers.h"

#include <vector>

#include "host/console/console_state.h"
#include "host/headless/image_writer.h"
#include "host/headless/script.h"
#include "host/printable_text.h"
#include "runtime/display_state.h"

namespace {

constexpr const char* kHelp =
    "OK commands run at once, several on a line split by \";\": key NAME, click X Y, "
    "shot PATH, battery PERCENT|run-down, network CONDITION, clock YYYY-MM-DDTHH:MM:SSZ; "
    "questions, each on a line of its own: screen [PATH], state, help, quit";

ConsoleServer::Answer fault(const std::string& what) {
    // The message may quote words the client sent, so it passes through printableText before it
    // joins the one-line answer.
    return {"ERR " + printableText(what)};
}

ConsoleServer::Answer screen(const std::vector<std::string>& words, ConsoleTarget& target) {
    // words[0] is the question itself: a size of 1 means no path was given, and "screen a b" is
    // reported as 2 arguments.
    if (words.size() == 1) return {"OK " + frameHash(target.shownFrame())};
    if (words.size() != 2) {
        return fault("'screen' takes a path or nothing, got " + std::to_string(words.size() - 1) +
                     " arguments");
    }
    ImageFormat format = ImageFormat::Png;
    // The ending is judged before anything is written, so a path with another ending creates no
    // file.
    if (!imageFormatForPath(words[1], format)) {
        return fault("screen path must end in \".png\" or \".ppm\": '" + words[1] + "'");
    }
    std::string error;
    if (!writeImage(words[1], format, target.shownFrame(), kScreenWidth, kScreenHeight, error)) {
        return fault(error);
    }
    return {"OK " + printableText(words[1])};
}

// A question, when the line is one; nothing otherwise.
bool answerQuestion(const std::vector<std::string>& words, ConsoleTarget& target,
                    ConsoleServer::Answer& answer) {
    const std::string& name = words[0];
    // On extra words this writes the fault into `answer` itself. answerQuestion still returns true
    // then, so "state now" is answered with that fault and is not tried as a script command.
    const auto alone = [&](const char* what) {
        if (words.size() == 1) return true;
        answer = fault(std::string("'") + what + "' takes no arguments");
        return false;
    };
    if (name == "screen") {
        answer = screen(words, target);
    } else if (name == "state") {
        if (alone("state")) answer = {"OK " + instrumentState(target.controls().battery())};
    } else if (name == "help") {
        if (alone("help")) answer = {kHelp};
    } else if (name == "quit") {
        if (alone("quit")) {
            target.quitSaid();
            answer = {"OK bye", true};
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

ConsoleServer::Answer answerConsoleLine(std::string_view line, ConsoleTarget& target) {
    std::vector<std::string> words;
    bool more = false;
    std::string error;
    if (!firstCommandWords(line, words, more, error)) return fault(error);
    if (words.empty()) return {"OK"};  // a blank or comment line runs nothing
    ConsoleServer::Answer answer;
    // With more on the line a question's name is not looked up here and goes to the script parser
    // like any other word.
    if (!more && answerQuestion(words, target, answer)) return answer;
    // The line is checked whole first: a faulty line runs none of its commands.
    const ScriptRules rules{target.recording()};
    const auto check = [](const Command& command, std::string& what) {
        if (isInstantCommand(command.kind)) return true;
        what = "'wait' and 'serve' are for scripts: the console's instrument runs in real time";
        return false;
    };
    if (!forEachScriptCommand(line, check, error, rules)) return fault(error);
    // Asked after the check, so a faulty line gets its own fault even while commands are refused;
    // questions were answered above and do not depend on it.
    if (const std::string refusal = target.refusal(); !refusal.empty()) return fault(refusal);
    // The scenario command joins the script commands here once it exists: it is parsed with
    // them, and the console runs it as it runs every instant command.
    target.beforeCommands();
    // A command can pass the check and still fail here, such as a shot that cannot be written.
    // What earlier commands on the line did is not undone.
    const auto run = [&target](const Command& command, std::string& what) {
        return runInstantCommand(command, target, what);
    };
    if (!forEachScriptCommand(line, run, error, rules)) return fault(error);
    return {"OK"};
}
