// The values the connection pages check: the ISM carrier's bands and dotted IPv4 addresses.
#include "settings/connection_values.h"

#include <cstring>

#include "runtime/device_state.h"

namespace {

constexpr int32_t kIsmEuropeKHz = 869850;
constexpr int32_t kIsmLowKHz = 902500;
constexpr int32_t kIsmHighKHz = 927500;
constexpr size_t kAddressTextLength = 15;

}  // namespace

// Not a clamp to the nearest edge: 900000 goes down to 869850, although 902500 is closer, while
// 930000 becomes 927500 and 915000 stays.
int32_t clampIsmCarrier(int32_t kHz) {
    if (kHz < kIsmLowKHz) return kIsmEuropeKHz;
    if (kHz > kIsmHighKHz) return kIsmHighKHz;
    return kHz;
}

// Looks only at length and characters, so an empty text or "1.2" passes; the structure of the
// address is checked by parseAddressText.
bool isAddressText() {
    const char* text = device.settingsPages.entry.entryText;
    const size_t n = strnlen(text, sizeof device.settingsPages.entry.entryText);
    if (n > kAddressTextLength) return false;
    for (size_t i = 0; i < n; ++i) {
        if ((text[i] < '0' || text[i] > '9') && text[i] != '.') return false;
    }
    return true;
}

bool parseAddressText() {
    SettingsPagesState& p = device.settingsPages;
    uint8_t bytes[4] = {};
    int32_t dots = 0;
    int32_t number = 0;
    bool sound = true;
    const size_t n = strnlen(p.editAddressText, sizeof p.editAddressText);
    for (size_t i = 0; i <= n; ++i) {
        const char c = i < n ? p.editAddressText[i] : 0;
        if (c >= '0' && c <= '9') {
            // A number above 255 is no address byte: refused rather than wrapped.
            number = number * 10 + (c - '0');
            if (number > 255) {
                sound = false;
                number = 0;
            }
            continue;
        }
        if (c != '.' && c != 0) sound = false;
        // Keeps a fifth number out of the array; the count of dots then refuses the text.
        if (dots < 4) bytes[dots] = static_cast<uint8_t>(number);
        if (c == '.') ++dots;
        number = 0;
    }
    const bool ok = sound && dots == 3 && bytes[3] != 0;
    if (ok) {
        std::memcpy(p.editAddress, bytes, sizeof p.editAddress);
    } else {
        std::memset(p.editAddress, 0, sizeof p.editAddress);
    }
    return ok;
}
