// The shipped town as files: an OpenStreetMap extract in OSM XML, and the drive as a GPX 1.1
// track with a point a second.
#pragma once

#include <string>

#include "town_source.h"

// The town as OSM XML: a node per junction and outline corner, a way per street, building,
// park and pond, a multipolygon relation per river.
std::string townExtract(const Town& town);
// The drive along the streets at the town's drive speed: a track point every second from
// drive-start, the last one at the drive's end. False with `error` set when drive-start is
// no time.
bool townTrack(const Town& town, std::string& gpx, std::string& error);
