/*
 * Cuts outlines by a line, measures their corner turns, and finds their convex hull, tightest
 * turned box and label point. A cut loads the polygon into a ring of records, sorts those lying on
 * the line, bridges pairs of them and reads each closed ring back as a piece; the steps depend on
 * each other in that order. The box search can first reduce its points to their hull, and the
 * label search refines square cells by signed distance to the outline. No state is kept between
 * calls.
 */
#include "spaceplanner/model/plan_geometry.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/core/log.h"
#include "spaceplanner/model/plan_graph.h"

namespace Morvane::SpacePlanner {

// The cross product picks the turning direction, so swapping the arguments changes the result: (1,
// 0) to (0, 1) gives 90, (0, 1) to (1, 0) gives 270. Vectors of the same direction give 360 and
// not 0; opposite ones give 180.
float OutlineAngles::Vector3Angle360(Vec2 fromVector, Vec2 toVector) {
    const float angle = std::abs(SignedAngle(fromVector, toVector));
    return fromVector.x * toVector.y - fromVector.y * toVector.x > 0 ? angle : 360 - angle;
}

int OutlineAngles::TurnSign(std::span<const Vec2> v, int fromIndex, int toIndex) {
    const int n = static_cast<int>(v.size());
    if (fromIndex >= toIndex || std::min(n, toIndex - fromIndex) < 3) return 0;
    auto at = [n](int i) { return ((i % n) + n) % n; };
    int count = 0;
    for (int i = fromIndex; i < toIndex; ++i) {
        const Vec2 a = v[at(i)];
        const Vec2 b = v[at(i + 1)];
        const Vec2 c = v[at(i + 2)];
        const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Counts corners, not degrees: a counter-clockwise L of six corners has five left turns
        // and one right, so count ends at 4 and the result is +1. Straight corners add nothing.
        count += turn > 0 ? 1 : turn < 0 ? -1 : 0;
    }
    return count > 0 ? 1 : count < 0 ? -1 : 0;
}

float OutlineAngles::CornerAngleSum(std::span<const Vec2> v, bool counterClockwise, bool interior) {
    float sum = 0;
    WalkClockwise(v, counterClockwise, [&](Vec2 previous, int corner, Vec2 next) {
        // On a clockwise walk the interior lies to the right, so turning from the previous corner
        // to the next sweeps the inside angle: 90 at each corner of a square, 270 at a reflex
        // right angle, which adds -90 when interior is false.
        const float angle = Vector3Angle360(previous - v[corner], next - v[corner]);
        sum += interior ? angle : 180 - angle;
    });
    return sum;
}

int OutlineAngles::Revolutions(int count, float interiorAngleSum) {
    // Four corners with 360 degrees inside give (720 - 360) / 360 = 1. Rounding first absorbs the
    // float error of the summed angles, which the cast alone would cut down to 0.
    return static_cast<int>(std::nearbyint((count * 180.0f - std::abs(interiorAngleSum)) / 360.0f));
}

namespace {

using Side = BlockSplitter::LineSide;

/// One side of the polygon being cut, from its start to the start of the next record.
struct PolyEdge {
    Vec2 startPos{0, 0};
    Side startSide = Side::On;
    int next = -1;
    int prev = -1;
    float distOnLine = 0;
    bool isSrcEdge = false;
    bool isDstEdge = false;
    bool visited = false;
};

// Holds one cut in progress. Records refer to each other by index, because the vector grows while
// bridges are added and may move its contents. The line is kept by reference and has to outlive
// the object.
class Cut {
public:
    Cut(const std::vector<Vec2>& polygon, const BlockSplitter::PolyLine& line) : line(line) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const Side si = BlockSplitter::GetSideOfLine(line, polygon[i]);
            const Side sj = BlockSplitter::GetSideOfLine(line, polygon[j]);
            records.push_back({polygon[i], si});
            if (si == Side::On) onLine.push_back(static_cast<int>(records.size()) - 1);
            // A crossing is added where an edge passes strictly from one side to the other. An
            // edge that ends on the line already has a record there from its corner, and another
            // would double the point.
            if (si != Side::On && sj != Side::On && si != sj) {
                Vec2 crossing{0, 0};
                BlockSplitter::PolyLine{polygon[i], polygon[j]}.Intersect(line, crossing);
                records.push_back({crossing, Side::On});
                onLine.push_back(static_cast<int>(records.size()) - 1);
            }
        }
        // The links are set once all records exist, since crossings shift the indexes of later
        // corners. From here on next and prev define the ring, not the place in the vector.
        const int count = static_cast<int>(records.size());
        for (int i = 0; i < count; ++i) {
            records[i].next = (i + 1) % count;
            records[i].prev = (i + count - 1) % count;
        }
    }

    std::vector<std::vector<Vec2>> Pieces() {
        SortOnLine();
        Bridge();
        return Collect();
    }

private:
    void SortOnLine() {
        // The sort key is scaled by the line's length, which does not affect the order; distOnLine
        // holds true distances from the first point, whose own value stays 0.
        std::stable_sort(onLine.begin(), onLine.end(), [&](int a, int b) {
            return BlockSplitter::CalcSignedDistance(line, records[a].startPos) <
                   BlockSplitter::CalcSignedDistance(line, records[b].startPos);
        });
        for (std::size_t i = 1; i < onLine.size(); ++i) {
            records[onLine[i]].distOnLine = glm::distance(records[onLine[i]].startPos, records[onLine[0]].startPos);
        }
    }

    Side SideOf(int r) const { return records[r].startSide; }

    // A source is a point where the interior opens ahead along the line. A counter-clockwise
    // outline has its interior on the left of travel, so passing from the line's left side to its
    // right leaves the interior ahead. Where a neighbour also lies on the line, the distances tell
    // which way the outline runs along it.
    bool IsSource(int r) const {
        const Side p = SideOf(records[r].prev);
        const Side q = SideOf(records[r].next);
        const float own = records[r].distOnLine;
        return (p == Side::Left && q == Side::Right) ||
               (p == Side::Left && q == Side::On && records[records[r].next].distOnLine < own) ||
               (p == Side::On && q == Side::Right && records[records[r].prev].distOnLine < own);
    }

    // Besides passages from right to left, this accepts corners that merely touch the line with
    // both neighbours on one side; Bridge can carry on from those.
    bool IsDestination(int r) const {
        const Side p = SideOf(records[r].prev);
        const Side q = SideOf(records[r].next);
        return (p == Side::Right && q == Side::Left) || (p == Side::On && q == Side::Left) ||
               (p == Side::Right && q == Side::On) || (p == Side::Right && q == Side::Right) ||
               (p == Side::Left && q == Side::Left);
    }

    // Doubles both ends, so that each piece gets the cut edge in its own direction. The square (0,
    // 0), (4, 0), (4, 4), (0, 4) cut upward at x = 2 has (2, 0) as record 1 and (2, 4) as record
    // 4; their copies become 6 and 7, and the rings are 0-6-4-5 and 1-2-3-7.
    void CreateBridge(int src, int dst) {
        records.push_back(records[src]);
        const int a = static_cast<int>(records.size()) - 1;
        records.push_back(records[dst]);
        const int b = static_cast<int>(records.size()) - 1;
        records[a].next = dst;
        records[a].prev = records[src].prev;
        records[b].next = src;
        records[b].prev = records[dst].prev;
        // The old predecessor must be redirected before prev is overwritten; afterwards it could
        // no longer be found from src. The same holds for dst below.
        records[records[src].prev].next = a;
        records[src].prev = b;
        records[records[dst].prev].next = b;
        records[dst].prev = a;
    }

    void Bridge() {
        // Pairs each source with the next destination further along the line. The index moves
        // forward without going back, and a source with no destination after it ends the work.
        std::size_t i = 0;
        int pending = -1;
        while (i < onLine.size()) {
            int src = pending;
            if (src < 0) {
                while (i < onLine.size() && !IsSource(onLine[i])) ++i;
                if (i == onLine.size()) return;
                src = onLine[i++];
            }
            while (i < onLine.size() && !IsDestination(onLine[i])) ++i;
            if (i == onLine.size()) return;
            const int dst = onLine[i];
            records[src].isSrcEdge = true;
            records[dst].isDstEdge = true;
            CreateBridge(src, dst);
            pending = -1;
            // At a corner that just touches the line the interior continues beyond it. If the
            // outline reaches dst from the left, the copy of dst, now the predecessor of src,
            // starts the next bridge; if it leaves dst to the right, dst itself does. After a
            // plain passage from right to left a new source is looked for.
            if (SideOf(records[records[src].prev].prev) == Side::Left) {
                pending = records[src].prev;
            } else if (SideOf(records[dst].next) == Side::Right) {
                pending = dst;
            }
            if (pending >= 0) records[pending].isSrcEdge = true;
            ++i;
        }
    }

    std::vector<std::vector<Vec2>> Collect() {
        std::vector<std::vector<Vec2>> pieces;
        const std::size_t count = records.size();
        for (std::size_t start = 0; start < count; ++start) {
            if (records[start].visited) continue;
            std::vector<Vec2> piece;
            int r = static_cast<int>(start);
            // The bound on steps ends the walk even if a ring does not lead back to its start.
            for (std::size_t steps = 0; steps < count; ++steps) {
                records[r].visited = true;
                piece.push_back(records[r].startPos);
                r = records[r].next;
                if (r == static_cast<int>(start)) break;
            }
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }

    const BlockSplitter::PolyLine& line;
    std::vector<PolyEdge> records;
    std::vector<int> onLine;
};

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

bool BlockSplitter::PolyLine::GetIntersection(Vec2 line1Start, Vec2 line1End, Vec2 line2Start, Vec2 line2End,
                                              Vec2& point) {
    point = {0, 0};
    const Vec2 d1 = line1End - line1Start;
    const Vec2 d2 = line2End - line2Start;
    const float l1 = glm::length(d1);
    const float l2 = glm::length(d2);
    if (l1 == 0 || l2 == 0) return false;
    // The angle rejects lines so nearly parallel that it rounds to 0 or 180; the cross product
    // test guards the division below.
    const float angle = SignedAngle(d1 / l1, d2 / l2);
    const float cross = Cross(d1, d2);
    if (angle == 0 || angle == 180 || cross == 0) return false;
    // t is not limited to 0..1, so the crossing may lie beyond either segment. For (0, 0)-(2, 0)
    // and (1, -1)-(1, 1), cross is 4 and t is 2 / 4, giving (1, 0).
    const float t = Cross(line2Start - line1Start, d2) / cross;
    point = line1Start + t * d1;
    return true;
}

bool BlockSplitter::PolyLine::IsCrossingSegment(const PolyLine& other) const {
    const Side a = GetSideOfLine(*this, other.p1);
    const Side b = GetSideOfLine(*this, other.p2);
    return a == Side::On || b == Side::On || a != b;
}

BlockSplitter::LineSide BlockSplitter::GetSideOfLine(const PolyLine& line, Vec2 point) {
    // The tolerance narrows as the line gets longer. On the line from (0, 0) to (10, 0), the point
    // (3, 0.005) gives -0.05 and counts as on it, while (3, 0.02) gives -0.2 and is on the left.
    const float d = (point.x - line.p1.x) * (line.p2.y - line.p1.y) - (point.y - line.p1.y) * (line.p2.x - line.p1.x);
    if (d > 0.1f) return Side::Right;
    if (d < -0.1f) return Side::Left;
    return Side::On;
}

float BlockSplitter::CalcSignedDistance(const PolyLine& line, Vec2 p) {
    return glm::dot(p - line.p1, line.p2 - line.p1);
}

std::vector<std::vector<Vec2>> BlockSplitter::Split(const std::vector<Vec2>& polygon, Vec2 startPoint, Vec2 endPoint) {
    return Split(polygon, PolyLine{startPoint, endPoint});
}

std::vector<std::vector<Vec2>> BlockSplitter::Split(const std::vector<Vec2>& polygon, const PolyLine& line) {
    if (polygon.size() < 2) return {polygon};
    return Cut(polygon, line).Pieces();
}

void OBoundingBox::Encapsulate(Vec2 p) {
    // Both limits of an axis are tested for each point, because the inverted starting values need
    // the first point to set all four.
    maxX = std::max(maxX, p.x);
    minX = std::min(minX, p.x);
    maxY = std::max(maxY, p.y);
    minY = std::min(minY, p.y);
}

Vec2 BoundingBoxHelper::RotatePoint(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Tries the direction of each pair of consecutive points and keeps the box of least area, the
// first one on a tie. Without computeHull the given order decides which directions are tried.
// Fewer than two points leave the limits inverted.
OBoundingBox BoundingBoxHelper::GetOrientedBoundingBox(std::vector<Vec2> points, bool computeHull) {
    if (computeHull) points = ConvexHull::GetConvexHull2d(points);
    OBoundingBox best;
    float bestArea = 3.4028235e38f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 d = points[i + 1] - points[i];
        OBoundingBox box;
        // The negative angle turns the edge onto the x axis: an edge along (1, 1) points at 45
        // degrees, so the points are turned by -45.
        box.angle = -std::atan2(d.y, d.x);
        for (Vec2 p : points) box.Encapsulate(RotatePoint(p, box.angle));
        if (box.Area() < bestArea) {
            best = box;
            bestArea = box.Area();
        }
    }
    return best;
}

// A point exactly on the line gives -1, which puts it into the lower set of GetConvexHull2d.
float ConvexHull::PointLocation2D(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0 ? 1.0f : -1.0f;
}

// The distance from the line times the length of a to b, so values compare only for the same a and
// b.
float ConvexHull::PointPseudoDistance2D(Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x));
}

namespace {
void HullSet(Vec2 a, Vec2 b, std::vector<Vec2> set, std::vector<Vec2>& hull) {
    // New corners go in just before b. Its place is looked up on each call, because earlier
    // insertions move it.
    const auto pos = std::find(hull.begin(), hull.end(), b) - hull.begin();
    if (set.empty()) return;
    if (set.size() == 1) {
        hull.insert(hull.begin() + pos, set[0]);
        return;
    }
    std::size_t far = 0;
    for (std::size_t i = 1; i < set.size(); ++i) {
        if (ConvexHull::PointPseudoDistance2D(a, b, set[i]) > ConvexHull::PointPseudoDistance2D(a, b, set[far]))
            far = i;
    }
    // The farthest point is a corner of the hull. Points in the triangle a, p, b are to the left
    // of neither new side and drop out below, as do those on a side.
    const Vec2 p = set[far];
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(far));
    hull.insert(hull.begin() + pos, p);
    std::vector<Vec2> left;
    std::vector<Vec2> right;
    for (Vec2 m : set) {
        if (Cross(p - a, m - a) > 0) left.push_back(m);
        if (Cross(b - p, m - p) > 0) right.push_back(m);
    }
    HullSet(a, p, left, hull);
    HullSet(p, b, right, hull);
}
}  // namespace

std::vector<Vec2> ConvexHull::GetConvexHull2d(const std::vector<Vec2>& points) {
    if (points.size() < 3) return points;
    std::size_t minIndex = 0;
    std::size_t maxIndex = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].x < points[minIndex].x) minIndex = i;
        if (points[i].x > points[maxIndex].x) maxIndex = i;
    }
    const Vec2 a = points[minIndex];
    const Vec2 b = points[maxIndex];
    std::vector<Vec2> hull{a, b};
    std::vector<Vec2> rest = points;
    rest.erase(std::find(rest.begin(), rest.end(), a));
    rest.erase(std::find(rest.begin(), rest.end(), b));
    std::vector<Vec2> upper;
    std::vector<Vec2> lower;
    for (Vec2 p : rest) (PointLocation2D(a, b, p) == 1 ? upper : lower).push_back(p);
    HullSet(a, b, upper, hull);
    // With the ends swapped the lower points are on the left, as HullSet expects, and go in before
    // a, at the front.
    HullSet(b, a, lower, hull);
    return hull;
}

}  // namespace Morvane::SpacePlanner

namespace Morvane::Geometry {
namespace {

using Engine::Vec2;
using Polygon = std::vector<std::vector<Vec2>>;

// A square of the label search, with h half its side and d the signed distance at its centre. No
// point in it is farther than h times the square root of 2 from the centre, so Max bounds the
// distance reachable inside.
struct Cell {
    float x = 0;
    float y = 0;
    float h = 0;
    float d = 0;
    float Max() const { return d + h * 1.4142135f; }
};

Cell MakeCell(float x, float y, float h, const Polygon& polygon) {
    return {x, y, h, LabelPole::pointToPolygonDist({x, y}, polygon)};
}

Cell CentroidCell(const Polygon& polygon) {
    const auto& ring = polygon[0];
    float area = 0;
    float cx = 0;
    float cy = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2 a = ring[i];
        const Vec2 b = ring[j];
        // f is twice a signed triangle area and area gathers three times f, so the sign cancels in
        // the quotients for either orientation. The square from (0, 0) to (2, 2), stored
        // counter-clockwise, sums to -24 in all three and gives (1, 1).
        const float f = a.x * b.y - b.x * a.y;
        cx += (a.x + b.x) * f;
        cy += (a.y + b.y) * f;
        area += f * 3;
    }
    if (area == 0) return MakeCell(ring[0].x, ring[0].y, 0, polygon);
    return MakeCell(cx / area, cy / area, 0, polygon);
}

}  // namespace

float LabelPole::getSegDistSq(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 nearest = a;
    const Vec2 d = b - a;
    if (d.x != 0 || d.y != 0) {
        // The foot of the perpendicular as a share of the segment; beyond 0 or 1 the nearer end is
        // used.
        const float t = glm::dot(p - a, d) / glm::dot(d, d);
        if (t > 1) {
            nearest = b;
        } else if (t > 0) {
            nearest = a + t * d;
        }
    }
    const Vec2 e = p - nearest;
    return glm::dot(e, e);
}

float LabelPole::pointToPolygonDist(Vec2 p, const Polygon& polygon) {
    bool inside = false;
    float least = INFINITY;
    for (const auto& ring : polygon) {
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Vec2 a = ring[i];
            const Vec2 b = ring[j];
            // Crossings are counted over all rings together, so a point in a hole flips twice and
            // is outside. The two height tests have to differ, which also keeps b.y - a.y from
            // being zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            least = std::min(least, getSegDistSq(p, a, b));
        }
    }
    if (least == 0) return 0;
    return inside ? std::sqrt(least) : -std::sqrt(least);
}

LabelPole::LabelPoleResult LabelPole::Find(const Polygon& polygon, float precision, bool debug) {
    const auto& ring = polygon.at(0);
    Vec2 min = ring.at(0);
    Vec2 max = ring[0];
    for (Vec2 p : ring) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    float cellSize = std::min(width, height);
    if (cellSize < 0.001f) cellSize = 0;  // A nearly flat outline would step by nothing.
    if (cellSize == 0) return {min, 0};
    const float h = cellSize / 2;
    auto byMax = [](const Cell& a, const Cell& b) { return a.Max() < b.Max(); };
    std::priority_queue<Cell, std::vector<Cell>, decltype(byMax)> queue(byMax);
    int probes = 0;
    // The last squares may reach past the box: a box of 10 x 4 gets three, centred at x = 2, 6 and
    // 10.
    for (float x = min.x; x < max.x; x += cellSize) {
        for (float y = min.y; y < max.y; y += cellSize) {
            queue.push(MakeCell(x + h, y + h, h, polygon));
            ++probes;
        }
    }
    Cell best = CentroidCell(polygon);
    const Cell boxCell = MakeCell(min.x + width / 2, min.y + height / 2, 0, polygon);
    if (boxCell.d > best.d) best = boxCell;
    while (!queue.empty()) {
        const Cell cell = queue.top();
        queue.pop();
        if (cell.d > best.d) {
            best = cell;
            if (debug) Engine::Log::Info(fmt::format("found best {:.4f} after {} probes ", cell.d, probes));
        }
        // A cell that cannot beat the best by more than precision is not split: h = 2 and d = 1
        // bound it at 3.83, too little against a best of 3 with precision 1. The remaining cells
        // are still taken out, since one may be better by less than that.
        if (cell.Max() - best.d <= precision) continue;
        const float half = cell.h / 2;
        queue.push(MakeCell(cell.x - half, cell.y - half, half, polygon));
        queue.push(MakeCell(cell.x + half, cell.y - half, half, polygon));
        queue.push(MakeCell(cell.x - half, cell.y + half, half, polygon));
        queue.push(MakeCell(cell.x + half, cell.y + half, half, polygon));
        probes += 4;
    }
    if (debug) Engine::Log::Info(fmt::format("num probes: {}best distance: {}", probes, best.d));
    return {{best.x, best.y}, best.d};
}

namespace {

/// The length of the chord along `axis` through `point`: where the outline crosses the line through the point,
/// the stretch between two crossings that holds it.
float Chord(const std::vector<Vec2>& polygon, Vec2 point, int axis) {
    const int across = 1 - axis;
    std::vector<float> crossings;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        // A corner level with the point counts as below it, so crossings come in pairs even where
        // the outline touches the line. Edges along the line are skipped, which avoids a division
        // by zero.
        if ((a[across] <= point[across]) == (b[across] <= point[across])) continue;
        const float t = (point[across] - a[across]) / (b[across] - a[across]);
        crossings.push_back(a[axis] + t * (b[axis] - a[axis]));
    }
    std::ranges::sort(crossings);
    // With crossings at 0, 1, 3 and 4, a point at 3.5 gets 1, while a point at 2 lies in the gap
    // and gets 0.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        if (crossings[i] <= point[axis] && point[axis] <= crossings[i + 1]) return crossings[i + 1] - crossings[i];
    }
    return 0;
}

}  // namespace

Vec2 ChordsThrough(const std::vector<Vec2>& polygon, Vec2 point) {
    return {Chord(polygon, point, 0), Chord(polygon, point, 1)};
}

}  // namespace Morvane::Geometry
