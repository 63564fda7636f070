// The drive's times never decrease (the reader refuses a track whose times do), so the point
// before a moment is found by halving; points with the same time are a jump, and the later
// one holds from that moment on.
#include "world/scenario_drive.h"

namespace {

int32_t pointCount(const Scenario& s) {
    if (s.driveCount <= 0) return 0;
    return s.driveCount < kScenarioMaxDrivePoints ? s.driveCount : kScenarioMaxDrivePoints;
}

}  // namespace

double driveDuration(const Scenario& s) {
    const int32_t n = pointCount(s);
    return n > 0 ? s.drive[n - 1].time : 0;
}

DrivePosition drivePositionAt(const Scenario& s, double seconds) {
    const int32_t n = pointCount(s);
    if (n == 0) return {0, 0};
    const ScenarioDrivePoint* p = s.drive;
    if (!(seconds > p[0].time)) return {p[0].latitude, p[0].longitude};
    if (seconds >= p[n - 1].time) return {p[n - 1].latitude, p[n - 1].longitude};
    // The last point at or before the moment: p[lo].time <= seconds < p[hi].time.
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (p[mid].time <= seconds) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double span = p[hi].time - p[lo].time;
    const double f = span > 0 ? (seconds - p[lo].time) / span : 0;
    return {p[lo].latitude + (p[hi].latitude - p[lo].latitude) * f,
            p[lo].longitude + (p[hi].longitude - p[lo].longitude) * f};
}
