// A script read line by line as both shells take it: each line checked as a whole before any
// of it runs, and the first line telling whether the script is a recording, whose own rules
// (host/headless/script.h) then hold for every line of it. A faulty first line is refused
// before its header says anything.
#pragma once

#include <string>
#include <string_view>

#include "host/headless/script.h"
#include "host/headless/script_lines.h"
#include "host/recording.h"

class ScriptReader {
public:
    explicit ScriptReader(const ScriptSource& source) : lines_(source) {}

    // The next line, checked; false at the end (`error` empty) or at a faulty line (`error`
    // says what is wrong; lineNumber() is that line's).
    bool next(std::string_view& line, std::string& error);

    // The number of the line last read, counted from 1 in this script.
    int lineNumber() const { return number_; }
    // Whether the script is a recording; known once its first line has been read.
    bool isRecording() const { return rules_.recording; }
    const RecordingHeader& header() const { return header_; }
    ScriptRules rules() const { return rules_; }

private:
    ScriptLines lines_;
    int number_ = 0;
    ScriptRules rules_;
    RecordingHeader header_;
};
