/*
 * Turns a folder number from 1 to 3 into a path prefix whose closing slash lets a file name follow
 * directly.
 */
#include "storage/trace_folders.h"

const char* traceFolderPath(uint8_t folder) {
    static const char* const kFolders[kTraceFolderCount] = {
        "trace/Leakage detector/", "trace/Spectrum scanner/", "trace/Work orders/"};
    return folder >= 1 && folder <= kTraceFolderCount ? kFolders[folder - 1] : "";
}
