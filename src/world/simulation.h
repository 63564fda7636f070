// The once-a-second receiver simulation and the simulated work-order download.
#pragma once

#include <cstdint>

inline constexpr int32_t kSimulatedPeakSample = 2050;  // 205 us

// One second of receiver data for the current mode: the detector's traces and peak pairs
// (mode 1), the scanner's channel powers (mode 2) or the work order's track (mode 3).
void simulationStep();

// What the drive starting its route over closes on the screens above the world: the
// instrument hands the detector's close of the boxes over the map display, which belong to
// the leak the drive was at. The action runs once the leak is let go, before the drive's
// position goes back to the route's start.
void setRouteOverAction(void (*action)());
// Runs that action, for a scenario's drive starting over.
void runRouteOverAction();

// Gain of the simulated carriers for a reference-level index (0..3).
double simulatedCarrierGain(int refLevel);
