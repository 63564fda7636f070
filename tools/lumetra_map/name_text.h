// Street names as the instrument's label font draws them: the printable ASCII characters
// (33..126, and the blank between words), at most 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What stands for a character that has no letter of the font and no spelling in it.
inline constexpr char kReplacement = '?';
inline constexpr size_t kMaxLabelBytes = 255;

// The label of a UTF-8 name: letters with marks without them (é -> e), letters of their own
// spelled out (ß -> ss, Ł -> L), control characters as blanks, anything else (other scripts,
// malformed bytes) as kReplacement; blanks at the ends dropped, cut to kMaxLabelBytes.
std::string labelText(const std::string& name);
// The letter table is in code-point order, as its search needs.
bool labelTableIsSorted();
