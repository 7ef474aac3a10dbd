#include "engine/geometry/triangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

    /// Joins the holes to the ring by cuts of no width.
    void CutOut(std::vector<Ring> holes) {
        const auto xOf = [&](std::uint32_t index) { return points[index].x; };
        for (Ring& hole : holes) std::ranges::rotate(hole, std::ranges::max_element(hole, {}, xOf));
        // From the right, so that no cut passes through a hole that is still to come.
        std::ranges::sort(holes, std::greater(), [&](const Ring& hole) { return xOf(hole.front()); });
        for (Ring& hole : holes) Join(std::move(hole));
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

    bool CanCut(Vec2 from, const Corner& to) const {
        if (to.tip == from) return true;
        if (to.tip.x < from.x || !to.OpensTowards(from)) return false;
        return !AnyCorner([&](const Corner& side) {
            return side.tip != to.tip && side.after != to.tip && SegmentsMeet(from, to.tip, side.tip, side.after);
        });
    }

    /// `hole` starts at its rightmost point. One that cannot be reached is left filled.
    void Join(Ring hole) {
        const Vec2 from = points[hole.front()];
        std::vector<std::size_t> places(ring.size());
        std::iota(places.begin(), places.end(), 0);
        std::ranges::sort(places, {}, [&](std::size_t place) { return DistanceSquared(from, points[ring[place]]); });

        const auto end = std::ranges::find_if(places, [&](std::size_t place) { return CanCut(from, CornerAt(place)); });
        if (end == places.end()) return;
        hole.insert(hole.end(), {hole.front(), ring[*end]});
        ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(*end) + 1, hole.begin(), hole.end());
    }

    std::span<const Vec2> points;
    Ring ring;
};

/// One of several outlines, with its place among them.
struct Shape {
    std::span<const Vec2> outline;
    std::size_t firstIndex = 0;
    bool isHole = false;
    std::vector<Ring> holes;

    /// Most corners are enough, so that a hole may touch the outline.
    bool Encloses(const Shape& other) const {
        const auto inside = std::ranges::count_if(other.outline, [&](Vec2 p) { return IsInPolygon(p, outline); });
        return 2 * inside > std::ssize(other.outline);
    }
};

/// Gives each hole to the smallest shape around it.
void FindHoles(std::vector<Shape>& shapes) {
    std::ranges::stable_sort(shapes, std::greater(), [](const Shape& s) { return std::abs(SignedArea(s.outline)); });
    for (auto shape = shapes.begin(); shape != shapes.end(); ++shape) {
        const auto around = std::find_if(std::make_reverse_iterator(shape), shapes.rend(),
                                         [&](const Shape& larger) { return larger.Encloses(*shape); });
        shape->isHole = around != shapes.rend() && !around->isHole;
        if (shape->isHole) around->holes.push_back(MakeRing(shape->outline, shape->firstIndex, false));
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
    std::vector<Shape> shapes;
    for (const Outline& outline : outlines) {
        if (std::abs(SignedArea(outline)) > 0) shapes.push_back({outline, mesh.points.size()});
        mesh.points.insert(mesh.points.end(), outline.begin(), outline.end());
    }
    FindHoles(shapes);
    for (Shape& shape : shapes) {
        if (shape.isHole) continue;
        EarClipper clipper(mesh.points, MakeRing(shape.outline, shape.firstIndex, true));
        clipper.CutOut(std::move(shape.holes));
        clipper.AppendTriangles(mesh.indices);
    }
    return mesh;
}

}  // namespace Engine
