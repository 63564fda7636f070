// The fixed demonstration world that stands in for the receiver, the GPS and the hub server.
#pragma once

#include <cstdint>

// Reference point: latitude 29.940414, longitude -90.063021 in Mercator metres.
inline constexpr int32_t kReferenceX = -10025769;
inline constexpr int32_t kReferenceY = 3474570;

// Builds the world once at start-up: position, route, server leaks, noise table, carriers.
void initDemoWorld();
