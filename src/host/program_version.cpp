/*
 * Holds the build's version string and prints it after a command's name.
 */
#include "host/program_version.h"

#include <cstdio>

#ifndef LUMETRA_VERSION
#error "LUMETRA_VERSION must be the project's version"
#endif

const char* const kProgramVersion = LUMETRA_VERSION;

void printVersion(const char* program) {
    std::printf("%s %s\n", program, kProgramVersion);
}
