/*
 * Does the spherical trigonometry and the box arithmetic for map positions. Degrees become radians
 * on the way into the sines and cosines, and angles become degrees again on the way out. A box
 * stores its south-west corner and a size, so north and east are sums, and moving the south or
 * west edge means changing the size too.
 */
#include "maps/geo/gps.h"

#include <algorithm>
#include <cmath>

namespace VornTools {

namespace {

constexpr float kToRadians = 0.017453292f;
constexpr float kToDegrees = 57.29578f;

}  // namespace

void GPS::GpsCoord::Describe(Engine::TypeBuilder<GpsCoord>& type) {
    type.Named("GpsCoord").Field("latitude", &GpsCoord::latitude).Field("longitude", &GpsCoord::longitude);
}

void GPS::GpsBox::Describe(Engine::TypeBuilder<GpsBox>& type) {
    type.Named("GpsBox").Field("coord", &GpsBox::coord);
}

GPS::GpsBox::GpsBox(const GpsCoord& c1, const GpsCoord& c2)
    : GpsBox(std::max(c1.latitude, c2.latitude), std::min(c1.longitude, c2.longitude),
             std::min(c1.latitude, c2.latitude), std::max(c1.longitude, c2.longitude)) {}

void GPS::GpsBox::SetSouth(float value) {
    // Read before y changes, since North() is y plus height: with y 10 and height 5, a new south
    // of 12 keeps north at 15 and leaves height 3.
    const float north = North();
    coord.y = value;
    coord.height = north - value;
}

void GPS::GpsBox::SetWest(float value) {
    const float east = East();
    coord.x = value;
    coord.width = east - value;
}

bool GPS::GpsBox::Contains(float lat, float lon) const {
    // Half-open ranges give a point on the edge shared by two neighbouring boxes to just one of
    // them.
    return West() <= lon && lon < East() && South() <= lat && lat < North();
}

bool GPS::GpsBox::Overlaps(const GpsBox& b) const {
    return b.East() > West() && b.West() < East() && b.North() > South() && b.South() < North();
}

GPS::GpsCoord GPS::GpsBox::Center() const {
    return {coord.y + coord.height / 2, coord.x + coord.width / 2};
}

// Latitudes 0..10 and 20..30 give north 10 and south 20, so a height of -10 tells the caller that
// they are apart.
GPS::GpsBox GPS::GpsBox::Intersect(const GpsBox& b1, const GpsBox& b2) {
    return {std::min(b1.North(), b2.North()), std::max(b1.West(), b2.West()), std::max(b1.South(), b2.South()),
            std::min(b1.East(), b2.East())};
}

// One degree of latitude gives 0.01745 * 6372.8, about 111.2 km. The squared sines make a
// longitude difference of 359 degrees count as 1.
float GPS::HaversineDistance(const GpsCoord& point1, const GpsCoord& point2) {
    const float lat1 = point1.latitude * kToRadians;
    const float lat2 = point2.latitude * kToRadians;
    const float halfLat = (lat2 - lat1) / 2;
    const float halfLon = (point2.longitude - point1.longitude) * kToRadians / 2;
    const float a = std::sin(halfLat) * std::sin(halfLat) +
                    std::sin(halfLon) * std::sin(halfLon) * std::cos(lat1) * std::cos(lat2);
    return 2 * std::asin(std::sqrt(a)) * R;
}

float GPS::bearingTo(const GpsCoord& point1, const GpsCoord& point2) {
    const float lat1 = point1.latitude * kToRadians;
    const float lat2 = point2.latitude * kToRadians;
    const float deltaLon = point2.longitude * kToRadians - point1.longitude * kToRadians;
    const float y = std::sin(deltaLon) * std::cos(lat2);
    const float x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(deltaLon);
    return std::atan2(y, x) * kToDegrees;
}

float GPS::SignedAngle(Engine::Vec2 a, Engine::Vec2 b) {
    const float lengths = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float unsignedAngle = std::acos(cosine) * kToDegrees;
    const float crossZ = a.x * b.y - a.y * b.x;
    return crossZ < 0 ? -unsignedAngle : unsignedAngle;
}

}  // namespace VornTools
