// The map's projection: ellipsoidal Mercator on WGS 84, in whole metres.
#pragma once

#include "runtime/map_state.h"

// Latitude and longitude in degrees to Mercator metres on the WGS 84 ellipsoid.
MapPoint mercatorProject(double latitude, double longitude);
