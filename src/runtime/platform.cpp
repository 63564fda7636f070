#include "runtime/platform.h"

namespace {

// Until a shell registers, frames go nowhere, timers never run and the clock stands at the
// start of 2026, so firmware code can be exercised without one.
class NullPlatform final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t, int32_t) override {}
    void stopTimer(int32_t) override {}
    UtcTime utcNow() override { return {2026, 1, 1, 0, 0, 0}; }
};

NullPlatform nullPlatform;
Platform* current = &nullPlatform;

}  // namespace

void setPlatform(Platform* p) {
    current = p ? p : &nullPlatform;
}

Platform& platform() {
    return *current;
}
