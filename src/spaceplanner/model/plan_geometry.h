#pragma once

#include <span>
#include <vector>

#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"

/// Plane geometry of room outlines over plain points: cutting an outline by a line, the oriented bounding box,
/// the convex hull and the label point of a room.
namespace Morvane::SpacePlanner {

using Engine::Vec2;

/// Cuts polygons by infinite lines.
class BlockSplitter {
public:
    enum class LineSide { On = 0, Left = 1, Right = 2 };

    /// A segment, or the infinite line through its two points.
    struct PolyLine {
        Vec2 p1{0, 0};
        Vec2 p2{0, 0};
        /// The crossing of the two infinite lines; false, with (0, 0), for parallel lines or a line of no length.
        static bool GetIntersection(Vec2 line1Start, Vec2 line1End, Vec2 line2Start, Vec2 line2End, Vec2& point);
        bool Intersect(const PolyLine& line, Vec2& point) const {
            return GetIntersection(p1, p2, line.p1, line.p2, point);
        }
        /// One end of the other segment lies on this line, or its ends lie on either side.
        bool IsCrossingSegment(const PolyLine& line) const;
        bool IsBothLineCrossing(const PolyLine& line) const {
            return IsCrossingSegment(line) && line.IsCrossingSegment(*this);
        }
    };

    /// Points closer than 0.1 / length to the line, by the unnormalised cross product, lie on it.
    static LineSide GetSideOfLine(const PolyLine& line, Vec2 point);
    /// The position of `p` along the line, times its length.
    static float CalcSignedDistance(const PolyLine& line, Vec2 p);

    /// The pieces of a counter-clockwise polygon cut by the line through the two points, in the order they start
    /// along the outline; the polygon itself when the line misses it.
    static std::vector<std::vector<Vec2>> Split(const std::vector<Vec2>& polygon, Vec2 startPoint, Vec2 endPoint);
    static std::vector<std::vector<Vec2>> Split(const std::vector<Vec2>& polygon, const PolyLine& line);
};

/// The smallest box over the directions of consecutive points.
struct OBoundingBox {
    float minX = 3.4028235e38f;
    float minY = 3.4028235e38f;
    float maxX = -3.4028235e38f;
    float maxY = -3.4028235e38f;
    float angle = 0;  ///< Radians, applied to the points to bring them into the box's frame.

    float Width() const { return maxX - minX; }
    float Height() const { return maxY - minY; }
    float Area() const { return Width() * Height(); }
    Engine::Rect GetRect() const { return {minX, minY, Width(), Height()}; }
    float Angle() const { return angle * 57.29578f; }  ///< Degrees.
    float NormalizedAngle() const { return Width() > Height() ? Angle() + 90 : Angle(); }
    void Encapsulate(Vec2 p);
};

struct BoundingBoxHelper {
    static OBoundingBox GetOrientedBoundingBox(std::vector<Vec2> points, bool computeHull);
    /// Turned counter-clockwise by `radians` about the origin.
    static Vec2 RotatePoint(Vec2 v, float radians);
};

/// Orientation and corner angles of a closed outline over plain points, whose indexes are taken cyclically. Rooms
/// and the loops of the alternative finders share them.
struct OutlineAngles {
    /// The unsigned angle between the two vectors in degrees when from x to is strictly positive, else 360 minus it.
    static float Vector3Angle360(Vec2 fromVector, Vec2 toVector);
    /// The turns at the corners after i = from .. to - 1, counted by their sign: +1 when more turn left, -1 when more
    /// turn right, 0 when as many do; 0 when from >= to or when the smaller of the count and to - from is below 3.
    static int TurnSign(std::span<const Vec2> points, int fromIndex, int toIndex);
    /// Visits every corner once as the middle of three, going clockwise whatever the stored order: `visit(previous,
    /// corner index, next)`.
    template <class Visit>
    static void WalkClockwise(std::span<const Vec2> v, bool counterClockwise, Visit&& visit) {
        const int n = static_cast<int>(v.size());
        auto at = [n](int i) { return ((i % n) + n) % n; };
        for (int k = 0; k < n; ++k) {
            if (counterClockwise) {
                visit(v[at(n - 1 - k)], at(n - 2 - k), v[at(n - 3 - k)]);
            } else {
                visit(v[k], at(k + 1), v[at(k + 2)]);
            }
        }
    }
    /// The sum of the angles inside the outline at its corners (180 minus each of them, when not `interior`), walked
    /// clockwise from the orientation given.
    static float CornerAngleSum(std::span<const Vec2> points, bool counterClockwise, bool interior);
    /// (count x 180 - |interior angle sum|) / 360 to the nearest integer, halves to even: 1 for a simple outline.
    static int Revolutions(int count, float interiorAngleSum);
};

struct ConvexHull {
    /// Clockwise, the lower hull first; fewer than three points come back as they are.
    static std::vector<Vec2> GetConvexHull2d(const std::vector<Vec2>& points);
    static float PointLocation2D(Vec2 a, Vec2 b, Vec2 p);
    static float PointPseudoDistance2D(Vec2 a, Vec2 b, Vec2 c);
};

}  // namespace Morvane::SpacePlanner

/// The point of a polygon farthest from its outline, where a room's label goes.
namespace Morvane::Geometry {

struct LabelPole {
    struct LabelPoleResult {
        Engine::Vec2 position{0, 0};
        float distance = 0;
    };
    /// `polygon` holds rings: the outline first, then any holes. Cells below 0.001 count as none, so a room dragged
    /// nearly flat still ends.
    static LabelPoleResult Find(const std::vector<std::vector<Engine::Vec2>>& polygon, float precision, bool debug);
    /// Positive inside, negative outside, 0 on an outline.
    static float pointToPolygonDist(Engine::Vec2 p, const std::vector<std::vector<Engine::Vec2>>& polygon);
    static float getSegDistSq(Engine::Vec2 p, Engine::Vec2 a, Engine::Vec2 b);
};

/// The room that a label has around a point of a polygon: the lengths of the horizontal and the vertical chord
/// through it, each from outline to outline. A chord that the point does not lie on, as outside the polygon,
/// has no length.
Engine::Vec2 ChordsThrough(const std::vector<Engine::Vec2>& polygon, Engine::Vec2 point);

}  // namespace Morvane::Geometry
