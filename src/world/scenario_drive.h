// Where a scenario's drive is at a moment: the track's points at their own times, straight
// lines between them.
#pragma once

#include "world/scenario.h"

struct DrivePosition {
    double latitude;
    double longitude;
};

// Seconds from the drive's first point to its last (0 for a drive of one point or none).
double driveDuration(const Scenario& s);

// The position `seconds` after the first point, interpolated between the two points around
// it; before the start the first point, after the end the last. A drive without points stands
// at 0, 0.
DrivePosition drivePositionAt(const Scenario& s, double seconds);
