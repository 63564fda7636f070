// The field of a scenario's leaks at the instrument: what each band's receiver hears where the
// drive has brought it. docs/scenarios.md ("The model") gives the formulas and their limits.
#pragma once

#include <cstdint>

#include "world/scenario.h"

// Radio waves cross 299.79 metres of air in a microsecond.
inline constexpr double kAirMetresPerUs = 299.79;
// A leak's field is given 3 m from it; nearer than that the receiver hears the 3 m value.
inline constexpr double kNearFieldMetres = 3.0;
// The receiver's own noise in every band, in microvolts per metre: a field below it is lost.
inline constexpr double kReceiverNoiseUvPerM = 1.0;
// A leak radiates in a band when one of its frequencies lies within half a 6 MHz channel of
// the band's channel frequency.
inline constexpr double kBandMatchMhz = 3.0;

// Metres over the ground between two points in degrees, on a sphere of the earth's mean
// radius: flat enough for the few kilometres of a town.
double groundDistanceMetres(double latitude1, double longitude1, double latitude2,
                            double longitude2);

// The field of a leak `distance` metres away: fieldAt3m x 3 / distance, the 3 m value nearer.
double leakFieldUvPerM(double fieldAt3m, double distance);

// True when `leak` radiates in band `band` whose channel lies at `bandKhz`.
bool leakRadiatesIn(const ScenarioLeak& leak, int band, int32_t bandKhz);

// What one band's receiver locks on: the strongest leak radiating in the band, with its field
// and the delay of its signal (the cable's plus the air path's); leak -1 when every field is
// at or below the receiver's noise, which the field then is.
struct BandLock {
    int32_t leak;
    double fieldUvPerM;
    double delayUs;
};

// The lock of band `band` (channel at `bandKhz`) at a position, every field moved by
// `fadeDb`.
BandLock lockBand(const Scenario& s, int band, int32_t bandKhz, double latitude, double longitude,
                  double fadeDb);
