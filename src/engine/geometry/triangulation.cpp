#include "engine/geometry/triangulation.h"

#include <geos_c.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace Engine {
namespace {

/// A closed walk over indices of points, with the filled side on its left.
using Ring = std::vector<std::uint32_t>;

Ring MakeRing(std::span<const Vec2> outline, std::size_t firstIndex, bool counterClockwise) {
    Ring ring(outline.size());
    std::iota(ring.begin(), ring.end(), static_cast<std::uint32_t>(firstIndex));
    if ((SignedArea(outline) > 0) != counterClockwise) std::ranges::reverse(ring);
    return ring;
}

struct Corner {
    Vec2 before;
    Vec2 tip;
    Vec2 after;

    double Turn() const { return Orientation(before, tip, after); }

    /// A repeated point, or the end of a spike: it can go without changing what is filled.
    bool IsRedundant() const { return Turn() == 0 && Dot(before - tip, after - tip) >= 0; }

    /// Whether the way from the tip to `point` starts on the filled side.
    bool OpensTowards(Vec2 point) const {
        const bool leftOfArrival = Orientation(before, tip, point) > 0;
        const bool leftOfDeparture = Orientation(tip, after, point) > 0;
        return Turn() > 0 ? leftOfArrival && leftOfDeparture : leftOfArrival || leftOfDeparture;
    }

    /// Whether another corner of the ring reaches into the triangle of this convex one.
    bool IsBlockedBy(const Corner& other) const {
        if (other.tip == before || other.tip == after) return false;
        if (other.tip == tip) return OpensTowards(other.before) || OpensTowards(other.after);
        return Orientation(after, before, other.tip) >= 0 && Orientation(before, tip, other.tip) >= 0 &&
               Orientation(tip, after, other.tip) >= 0;
    }
};

class EarClipper {
public:
    EarClipper(std::span<const Vec2> allPoints, Ring outer) : points(allPoints), ring(std::move(outer)) {
        DropRedundantCorners();
    }

    void AppendTriangles(std::vector<std::uint32_t>& indices) {
        std::size_t place = 0;
        while (ring.size() >= 3) {
            place = NextToClip(place);
            if (CornerAt(place).Turn() > 0) {
                indices.insert(indices.end(), {ring[After(place)], ring[place], ring[Before(place)]});
            }
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(place));
            DropRedundantCorners();
        }
    }

private:
    std::size_t Before(std::size_t place) const { return place == 0 ? ring.size() - 1 : place - 1; }
    std::size_t After(std::size_t place) const { return place + 1 == ring.size() ? 0 : place + 1; }

    Corner CornerAt(std::size_t place) const {
        return {points[ring[Before(place)]], points[ring[place]], points[ring[After(place)]]};
    }

    template <class Test>
    bool AnyCorner(Test test) const {
        for (std::size_t place = 0; place < ring.size(); ++place) {
            if (test(CornerAt(place))) return true;
        }
        return false;
    }

    void DropRedundantCorners() {
        for (std::size_t place = 0; ring.size() >= 3 && place < ring.size();) {
            if (CornerAt(place).IsRedundant()) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(place));
                place = 0;
            } else {
                ++place;
            }
        }
    }

    /// The first ear from `start` on. A ring that crosses itself may have none; it loses its flattest corner.
    std::size_t NextToClip(std::size_t start) const {
        std::size_t flattest = 0;
        for (std::size_t step = 1; step <= ring.size(); ++step) {
            const std::size_t place = (start + step) % ring.size();
            const Corner corner = CornerAt(place);
            const auto blocks = [&](const Corner& other) { return corner.IsBlockedBy(other); };
            if (corner.Turn() > 0 && !AnyCorner(blocks)) return place;
            if (std::abs(corner.Turn()) < std::abs(CornerAt(flattest).Turn())) flattest = place;
        }
        return flattest;
    }

    std::span<const Vec2> points;
    Ring ring;
};

/// A GEOS context of its own, so that any thread may cut shapes; its geometries end with it.
class Geos {
public:
    Geos() : context(GEOS_init_r()) {}
    ~Geos() {
        for (GEOSGeometry* geometry : owned) GEOSGeom_destroy_r(context, geometry);
        GEOS_finish_r(context);
    }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    /// Null stays null: every step below passes a failure on.
    GEOSGeometry* Keep(GEOSGeometry* geometry) {
        if (geometry) owned.push_back(geometry);
        return geometry;
    }
    /// The outline as a polygon, made valid: one that crosses or touches itself becomes the areas it encloses.
    GEOSGeometry* Polygon(std::span<const Vec2> outline) {
        GEOSCoordSequence* points = GEOSCoordSeq_create_r(context, static_cast<unsigned>(outline.size() + 1), 2);
        for (std::size_t k = 0; k <= outline.size(); ++k) {
            const Vec2 p = outline[k % outline.size()];
            GEOSCoordSeq_setXY_r(context, points, static_cast<unsigned>(k), p.x, p.y);
        }
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(context, points);
        if (!ring) return nullptr;
        GEOSGeometry* polygon = Keep(GEOSGeom_createPolygon_r(context, ring, nullptr, 0));
        return polygon ? Keep(GEOSMakeValid_r(context, polygon)) : nullptr;
    }

    GEOSContextHandle_t context;

private:
    std::vector<GEOSGeometry*> owned;
};

/// One of several outlines, as a valid area, with its place among them.
struct Shape {
    double size = 0;
    GEOSGeometry* region = nullptr;
    bool isHole = false;
    std::vector<GEOSGeometry*> holes;
};

/// Where each corner of the outlines is, so that triangles name the points of the outlines; a point that cutting
/// made is added after them.
class PointIndex {
public:
    explicit PointIndex(std::vector<Vec2>& allPoints) : points(allPoints) {
        for (std::size_t k = 0; k < points.size(); ++k) index.emplace(Key(points[k]), static_cast<std::uint32_t>(k));
    }

    std::uint32_t Of(Vec2 point) {
        const auto [place, added] = index.emplace(Key(point), static_cast<std::uint32_t>(points.size()));
        if (added) points.push_back(point);
        return place->second;
    }

private:
    static std::uint64_t Key(Vec2 point) {
        return std::uint64_t{std::bit_cast<std::uint32_t>(point.x)} << 32 | std::bit_cast<std::uint32_t>(point.y);
    }

    std::vector<Vec2>& points;
    std::unordered_map<std::uint64_t, std::uint32_t> index;
};

/// Appends the triangles of an area, clockwise, leaving out those of no area.
void AppendTriangles(Geos& geos, const GEOSGeometry* area, PointIndex& index, std::vector<std::uint32_t>& indices) {
    const GEOSGeometry* triangles = geos.Keep(GEOSConstrainedDelaunayTriangulation_r(geos.context, area));
    if (!triangles) return;
    for (int k = 0; k < GEOSGetNumGeometries_r(geos.context, triangles); ++k) {
        const GEOSGeometry* ring = GEOSGetExteriorRing_r(geos.context, GEOSGetGeometryN_r(geos.context, triangles, k));
        const GEOSCoordSequence* points = ring ? GEOSGeom_getCoordSeq_r(geos.context, ring) : nullptr;
        unsigned size = 0;
        if (!points || !GEOSCoordSeq_getSize_r(geos.context, points, &size) || size < 4) continue;
        Vec2 corner[3];
        for (unsigned c = 0; c < 3; ++c) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(geos.context, points, c, &x, &y);
            corner[c] = Vec2(static_cast<float>(x), static_cast<float>(y));
        }
        const double turn = Orientation(corner[0], corner[1], corner[2]);
        if (turn == 0) continue;
        if (turn > 0) std::swap(corner[1], corner[2]);
        indices.insert(indices.end(), {index.Of(corner[0]), index.Of(corner[1]), index.Of(corner[2])});
    }
}

}  // namespace

std::vector<std::uint32_t> Triangulate(std::span<const Vec2> outline) {
    std::vector<std::uint32_t> indices;
    EarClipper(outline, MakeRing(outline, 0, true)).AppendTriangles(indices);
    return indices;
}

FlatMesh TriangulateShapes(std::span<const Outline> outlines) {
    FlatMesh mesh;
    for (const Outline& outline : outlines) mesh.points.insert(mesh.points.end(), outline.begin(), outline.end());
    Geos geos;
    std::vector<Shape> shapes;
    for (const Outline& outline : outlines) {
        if (outline.size() < 3) continue;
        GEOSGeometry* region = geos.Polygon(outline);
        double size = 0;
        if (region && GEOSArea_r(geos.context, region, &size) && size > 0) shapes.push_back({size, region});
    }
    // Each hole belongs to the smallest shape that covers it; a shape inside a hole is an island, filled again.
    std::ranges::stable_sort(shapes, std::greater(), &Shape::size);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        for (std::size_t larger = k; larger-- > 0;) {
            if (GEOSCovers_r(geos.context, shapes[larger].region, shapes[k].region) != 1) continue;
            shapes[k].isHole = !shapes[larger].isHole;
            if (shapes[k].isHole) shapes[larger].holes.push_back(shapes[k].region);
            break;
        }
    }
    PointIndex index(mesh.points);
    for (const Shape& shape : shapes) {
        if (shape.isHole) continue;
        // Taking the holes away as one area, not as rings, lets them touch the outline and each other.
        const GEOSGeometry* left = shape.region;
        if (!shape.holes.empty()) {
            std::vector<GEOSGeometry*> copies;
            for (const GEOSGeometry* hole : shape.holes) copies.push_back(GEOSGeom_clone_r(geos.context, hole));
            GEOSGeometry* all = geos.Keep(GEOSGeom_createCollection_r(
                geos.context, GEOS_GEOMETRYCOLLECTION, copies.data(), static_cast<unsigned>(copies.size())));
            GEOSGeometry* holes = all ? geos.Keep(GEOSUnaryUnion_r(geos.context, all)) : nullptr;
            left = holes ? geos.Keep(GEOSDifference_r(geos.context, left, holes)) : nullptr;
        }
        if (left) AppendTriangles(geos, left, index, mesh.indices);
    }
    return mesh;
}

}  // namespace Engine
