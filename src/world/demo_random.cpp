/*
 * Puts the fixed seed into the shared state that demoRandom() steps.
 */
#include "world/demo_random.h"

#include "runtime/device_state.h"

void seedDemoRandom() {
    device.world.randomState = kDemoRandomSeed;
}
