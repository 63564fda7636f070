// Street names from an OpenStreetMap extract as lumetra-map spells them for the instrument's
// label font: any bytes give printable ASCII of at most 255 bytes without blanks at its ends,
// spelling a label again changes nothing, and a name already so stays as it is.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "name_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string label = labelText(name);
    if (label.size() > kMaxLabelBytes) std::abort();
    for (const char c : label) {
        if (c < 0x20 || c > 0x7E) std::abort();
    }
    if (!label.empty() && (label.front() == ' ' || label.back() == ' ')) std::abort();
    if (labelText(label) != label) std::abort();
    bool plain = size <= kMaxLabelBytes && (size == 0 || (name.front() != ' ' && name.back() != ' '));
    for (const char c : name) plain = plain && c >= 0x20 && c <= 0x7E;
    if (plain && label != name) std::abort();
    return 0;
}
