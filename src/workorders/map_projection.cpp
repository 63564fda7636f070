// The map's projection: ellipsoidal Mercator on WGS 84, in whole metres. GPS fixes, leak
// records and map tiles all use it, so its constants must not change.
#include <cmath>
#include <limits>

#include "workorders/map.h"

namespace {

constexpr double kEquatorRadius = 6378137.0;
constexpr double kEccentricity = 0.0818191908426;
constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kQuarterTurn = 3.141592653589793 / 4;

// Truncation towards zero into int32; a pole or a NaN gives the nearest end instead of an
// undefined conversion.
int32_t toMetres(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

MapPoint mercatorProject(double latitude, double longitude) {
    const double phi = latitude * kDegreesToRadians;
    const double lambda = longitude * kDegreesToRadians;
    const double conformal =
        std::tan(kQuarterTurn + phi / 2) /
        std::pow(std::tan(kQuarterTurn + std::asin(kEccentricity * std::sin(phi)) / 2),
                 kEccentricity);
    return {toMetres(kEquatorRadius * lambda), toMetres(kEquatorRadius * std::log(conformal))};
}
