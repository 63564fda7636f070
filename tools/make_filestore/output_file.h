// Writing the generated store: every file whole, through a temporary file beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` as `folder`/`name` (name may hold "serv/..."): first into a temporary file
// in the same folder, which then replaces the old file, so an interrupted build leaves
// either the old file or the new one, never half of one. Creates missing folders.
bool writeOutputFile(const std::string& folder, const std::string& name,
                     const std::vector<uint8_t>& bytes);
// Creates `folder`/`name` and its parents; an existing folder is fine.
bool createOutputFolder(const std::string& folder, const std::string& name);
// Removes from `folder` every file and folder this run has not written or created, outside
// the subfolders named in `others` (another generator's), so that a store generated over an
// older one holds exactly what a fresh one does.
bool removeOtherOutputs(const std::string& folder, const std::vector<std::string>& others);

// Little-endian appends for the byte layouts the generator builds itself.
inline void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    appendLe16(out, static_cast<uint16_t>(v));
    appendLe16(out, static_cast<uint16_t>(v >> 16));
}

// A text into a fixed field: the characters, then zeros up to `size`. The caller has checked
// that the text leaves room for its terminator where the field needs one.
inline void appendField(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}
