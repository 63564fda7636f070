// The model is a free-space one, as far as a field instrument can tell: the field falls as
// 1/d from the value measured 3 m from the leak, and the receiver hears the strongest leak of
// a band because the correlation locks on the largest peak. Everything is plain arithmetic
// on the scenario's record, so the tests can ask it at any distance.
#include "world/leak_field.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadiusMetres = 6371008.8;  // the mean radius
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

}  // namespace

double groundDistanceMetres(double latitude1, double longitude1, double latitude2,
                            double longitude2) {
    const double meanLatitude = (latitude1 + latitude2) * 0.5 * kDegreesToRadians;
    const double east = (longitude2 - longitude1) * kDegreesToRadians * std::cos(meanLatitude);
    const double north = (latitude2 - latitude1) * kDegreesToRadians;
    return kEarthRadiusMetres * std::hypot(east, north);
}

double leakFieldUvPerM(double fieldAt3m, double distance) {
    if (!(fieldAt3m > 0)) return 0;
    if (!(distance > kNearFieldMetres)) return fieldAt3m;
    return fieldAt3m * kNearFieldMetres / distance;
}

bool leakRadiatesIn(const ScenarioLeak& leak, int band, int32_t bandKhz) {
    if (band < 0 || band > 2 || !(leak.fieldAt3m[band] > 0)) return false;
    const int32_t count = leak.frequencyCount;
    if (count <= 0) return true;
    const double bandMhz = bandKhz * 0.001;
    for (int32_t i = 0; i < count && i < kScenarioMaxLeakFrequencies; ++i) {
        if (std::fabs(leak.frequencyMhz[i] - bandMhz) <= kBandMatchMhz) return true;
    }
    return false;
}

BandLock lockBand(const Scenario& s, int band, int32_t bandKhz, double latitude, double longitude,
                  double fadeDb) {
    BandLock lock{-1, kReceiverNoiseUvPerM, 0};
    const double fade = std::pow(10.0, fadeDb / 20.0);
    const int32_t count = s.leakCount < kScenarioMaxLeaks ? s.leakCount : kScenarioMaxLeaks;
    for (int32_t i = 0; i < count; ++i) {
        const ScenarioLeak& leak = s.leaks[i];
        if (!leakRadiatesIn(leak, band, bandKhz)) continue;
        const double d = groundDistanceMetres(latitude, longitude, leak.latitude, leak.longitude);
        const double field = leakFieldUvPerM(leak.fieldAt3m[band], d) * fade;
        // The first of equal fields wins, as the engine's peak search takes the first maximum.
        if (field > lock.fieldUvPerM) lock = {i, field, leak.cableDelayUs + d / kAirMetresPerUs};
    }
    return lock;
}
