#pragma once

#include <memory>

#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"
#include "engine/core/types/type_builder.h"

/// Geographic positions on a spherical earth. Angles are degrees at the interfaces, distances kilometres, and all
/// arithmetic is in single precision, as the stored map data is.
namespace VornTools {

class GPS {
public:
    GPS() = delete;

    /// A point on the earth. Holders share one by pointer (GpsCoord::Shared), so that the map view can move its
    /// reference points and everyone who holds them sees the change.
    struct GpsCoord {
        float latitude = 0;   ///< Degrees, north positive.
        float longitude = 0;  ///< Degrees, east positive.

        GpsCoord() = default;
        GpsCoord(float lat, float lon) : latitude(lat), longitude(lon) {}
        /// x is the latitude, y the longitude.
        explicit GpsCoord(Engine::Vec2 coord) : latitude(coord.x), longitude(coord.y) {}

        /// (latitude, longitude).
        Engine::Vec2 ToVector2() const { return {latitude, longitude}; }
        operator Engine::Vec2() const { return ToVector2(); }

        bool operator==(const GpsCoord&) const = default;

        static void Describe(Engine::TypeBuilder<GpsCoord>& type);
    };
    using SharedCoord = std::shared_ptr<GpsCoord>;

    /// A latitude and longitude box: x is the longitude and y the latitude, so the rectangle's minimum is the
    /// south-west corner. Nothing reorders its edges: a box can have a negative size, and then contains nothing.
    struct GpsBox {
        Engine::Rect coord;

        GpsBox() = default;
        /// From (left, bottom) to (right, top), as given.
        GpsBox(float top, float left, float bottom, float right)
            : coord{left, bottom, right - left, top - bottom} {}
        /// The smallest box that holds both.
        GpsBox(const GpsCoord& c1, const GpsCoord& c2);

        float North() const { return coord.y + coord.height; }
        float South() const { return coord.y; }
        float West() const { return coord.x; }
        float East() const { return coord.x + coord.width; }
        /// Each setter moves one edge and keeps the opposite one.
        void SetNorth(float value) { coord.height = value - coord.y; }
        void SetSouth(float value);
        void SetWest(float value);
        void SetEast(float value) { coord.width = value - coord.x; }

        Engine::Rect ToRect() const { return coord; }
        /// West and south edges inside, north and east edges outside.
        bool Contains(const GpsCoord& c) const { return Contains(c.latitude, c.longitude); }
        bool Contains(float lat, float lon) const;
        /// Boxes that only touch do not overlap.
        bool Overlaps(const GpsBox& b) const;
        GpsCoord Center() const;

        /// Negative in width or height when the two do not overlap.
        static GpsBox Intersect(const GpsBox& b1, const GpsBox& b2);

        static void Describe(Engine::TypeBuilder<GpsBox>& type);
    };

    /// The earth's radius in kilometres that HaversineDistance uses.
    static inline float R = 6372.8f;

    /// The great-circle distance in kilometres.
    static float HaversineDistance(const GpsCoord& point1, const GpsCoord& point2);
    /// The initial bearing of the great circle, in -180..180 degrees: 0 is north, 90 east.
    static float bearingTo(const GpsCoord& point1, const GpsCoord& point2);
    /// The angle from a to b in -180..180 degrees, counter-clockwise positive; opposite vectors give +180.
    static float SignedAngle(Engine::Vec2 a, Engine::Vec2 b);
};

}  // namespace VornTools
