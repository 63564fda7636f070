// The service access code of the manual calibration page lives in the file store, so a
// service centre can change it without new firmware.
#include "settings/access_code.h"

#include <cstring>
#include <vector>

#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr size_t kCodeLength = 5;  // the question takes five characters

}  // namespace

void loadAccessCode() {
    char* code = device.settingsPages.accessCode;
    std::memset(code, 0, kAccessCodeSize);
    std::vector<uint8_t> bytes;
    size_t n = 0;
    if (readFileWhole(kAccessCodePath, bytes, kCodeLength)) {
        while (n < bytes.size() && bytes[n] != 0 && bytes[n] != '\n' && bytes[n] != '\r') ++n;
    }
    // An empty code would open the page to anyone: the built-in one applies instead.
    if (n == 0) {
        std::memcpy(code, kDefaultAccessCode, std::strlen(kDefaultAccessCode));
        return;
    }
    std::memcpy(code, bytes.data(), n);
}
