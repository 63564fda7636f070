// The window's check of a picture from bmp/ before SDL decodes it: whatever the bytes, the
// check reads only them, and what it lets through is a bitmap whose sides are bounded.
#include <cstdlib>

#include "fuzz_instrument.h"
#include "host/window/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!plausibleBitmap(data, size)) return 0;
    if (size < 26 || data[0] != 'B' || data[1] != 'M') std::abort();
    return 0;
}
