// The version every command reports for --version: the project's own version.
#pragma once

extern const char* const kProgramVersion;

// Writes "PROGRAM VERSION" and a newline to standard output.
void printVersion(const char* program);
