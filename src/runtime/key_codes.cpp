/*
 * Keys translate between code and name through one table indexed by code, so the two lookups agree
 * for each of the 23 keys.
 */
#include "runtime/key_codes.h"

#include <cstring>

namespace {

// Order must follow the enum; a shorter list still compiles but leaves null entries for strcmp.
constexpr const char* kKeyNames[kKeyCount] = {
    "Key0",     "Key1",    "Key2",     "Key3",     "Key4",     "Key5",    "Key6",  "Key7",
    "Key8",     "Key9",    "KeySpace", "KeyClear", "KeyPower", "KeyExit", "KeyOk", "KeyLeft",
    "KeyRight", "KeyDown", "KeyUp",    "KeyF1",    "KeyF2",    "KeyF3",   "KeyF4",
};

}  // namespace

const char* keyName(KeyCode code) {
    return code < kKeyCount ? kKeyNames[code] : nullptr;
}

int keyFromName(const char* name) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (std::strcmp(kKeyNames[k], name) == 0) return k;
    }
    return -1;
}
