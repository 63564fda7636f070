// The map's projection: ellipsoidal Mercator on WGS 84, in whole metres. GPS fixes, leak
// records and map tiles all use it, so its constants must not change.
#include "map/map_projection.h"

#include <cmath>

#include "map/map_math.h"

namespace {

constexpr double kEquatorRadius = 6378137.0;
constexpr double kEccentricity = 0.0818191908426;
constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kQuarterTurn = 3.141592653589793 / 4;

}  // namespace

MapPoint mercatorProject(double latitude, double longitude) {
    const double phi = latitude * kDegreesToRadians;
    const double lambda = longitude * kDegreesToRadians;
    const double conformal =
        std::tan(kQuarterTurn + phi / 2) /
        std::pow(std::tan(kQuarterTurn + std::asin(kEccentricity * std::sin(phi)) / 2),
                 kEccentricity);
    return {truncToInt32(kEquatorRadius * lambda),
            truncToInt32(kEquatorRadius * std::log(conformal))};
}
