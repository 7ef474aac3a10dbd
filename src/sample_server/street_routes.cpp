/*
 * Builds a graph of crossings and street pieces once, in the constructor, and then answers walking
 * questions from it without changing it. A question snaps its start to the nearest edge, runs one
 * shortest-path search from there over the graph, and reads its answer from the costs that the
 * search leaves at the nodes. Targets are snapped in the same way and joined to those costs by
 * Arrive. The lengths given back include the straight walks between the points and the streets.
 */
#include "sample_server/street_routes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>

namespace SampleServer {
namespace {

using Engine::DVec2;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Positive when b points to the left of a, negative to the right, zero when they are parallel; the
// hull in Reach relies on this sign.
double Cross(DVec2 a, DVec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

StreetRoutes::StreetRoutes(const std::vector<std::vector<DVec2>>& streets) {
    struct Segment {
        DVec2 from, to;
        // Fractions of the way from `from` to `to`. Both ends are present from the start, so a
        // segment without crossings still makes one piece.
        std::vector<double> cuts{0, 1};
    };
    std::vector<Segment> segments;
    for (const auto& street : streets) {
        for (std::size_t i = 1; i < street.size(); ++i) {
            if (street[i - 1] != street[i]) segments.push_back({street[i - 1], street[i]});
        }
    }
    // Where two segments meet, each is cut.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const DVec2 p = segments[i].from, r = segments[i].to - p;
            const DVec2 q = segments[j].from, s = segments[j].to - q;
            // Solves p + t * r = q + u * s. Streets from (0, 0) to (10, 0) and from (4, -5) to (4,
            // 5) give a denominator of 100, t = 40 / 100 = 0.4 and u = 50 / 100 = 0.5: they meet
            // at (4, 0).
            const double denominator = Cross(r, s);
            // Parallel segments have no single crossing to solve for, so they do not cut each
            // other and connect only through nodes they share.
            if (std::abs(denominator) < 1e-12) continue;
            const double t = Cross(q - p, s) / denominator;
            const double u = Cross(q - p, r) / denominator;
            constexpr double kSlack = 1e-9;
            // The slack keeps a side street whose end misses the other street by a rounding error;
            // the clamps below put the cut back on the segment.
            if (t < -kSlack || t > 1 + kSlack || u < -kSlack || u > 1 + kSlack) continue;
            segments[i].cuts.push_back(std::clamp(t, 0.0, 1.0));
            segments[j].cuts.push_back(std::clamp(u, 0.0, 1.0));
        }
    }
    // Points closer than a millimetre are one crossing.
    std::map<std::pair<long long, long long>, int> known;
    auto nodeAt = [&](DVec2 point) {
        // The key is the point in whole millimetres: x = 12.0004 and x = 11.9996 both give 12000.
        // The first point seen under a key sets the node's position.
        const std::pair key(std::llround(point.x * 1000), std::llround(point.y * 1000));
        const auto [found, added] = known.try_emplace(key, static_cast<int>(nodes.size()));
        if (added) nodes.push_back(point);
        return found->second;
    };
    for (Segment& segment : segments) {
        std::ranges::sort(segment.cuts);
        int previous = -1;
        for (const double cut : segment.cuts) {
            const int node = nodeAt(glm::mix(segment.from, segment.to, cut));
            // An end that is also a crossing is cut twice, and both cuts give the same node.
            // Skipping the pair means that an edge always joins two different nodes and is longer
            // than zero, which the division in SnapToStreets needs.
            if (previous >= 0 && previous != node) {
                edges.push_back({previous, node, glm::distance(nodes[previous], nodes[node])});
            }
            previous = node;
        }
    }
    edgesAt.resize(nodes.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        edgesAt[edges[e].a].push_back(static_cast<int>(e));
        edgesAt[edges[e].b].push_back(static_cast<int>(e));
    }
}

std::optional<StreetRoutes::Snap> StreetRoutes::SnapToStreets(DVec2 point) const {
    std::optional<Snap> best;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const DVec2 a = nodes[edges[e].a], b = nodes[edges[e].b];
        // The foot of the perpendicular, held to the edge's ends. For an edge from (0, 0) to (10,
        // 0) and the point (13, 4), 130 / 100 = 1.3 becomes 1, so the nearest place is (10, 0), 5
        // m away.
        const double t = std::clamp(glm::dot(point - a, b - a) / glm::dot(b - a, b - a), 0.0, 1.0);
        const DVec2 at = glm::mix(a, b, t);
        const double away = glm::distance(point, at);
        if (!best || away < best->away) best = Snap{static_cast<int>(e), t * edges[e].length, at, away};
    }
    if (!best || best->away > kReach) return std::nullopt;
    return best;
}

// Dijkstra's search, seeded with both ends of the start's edge: 30 m along an edge of 100 m, they
// begin at 30 and 70. The seeds keep -1 as their previous node, which ends the chain that Between
// follows. Nodes that cannot be reached stay at infinity.
StreetRoutes::Costs StreetRoutes::Walk(const Snap& start) const {
    Costs costs{std::vector<double>(nodes.size(), kInfinity), std::vector<int>(nodes.size(), -1)};
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const Edge& first = edges[start.edge];
    costs.metres[first.a] = start.along;
    costs.metres[first.b] = std::min(costs.metres[first.b], first.length - start.along);
    open.emplace(costs.metres[first.a], first.a);
    open.emplace(costs.metres[first.b], first.b);
    while (!open.empty()) {
        const auto [cost, node] = open.top();
        open.pop();
        // An improved node is queued again rather than updated in place, so an older, dearer entry
        // can still come up and is dropped here.
        if (cost > costs.metres[node]) continue;
        for (const int e : edgesAt[node]) {
            const int next = edges[e].a == node ? edges[e].b : edges[e].a;
            const double through = cost + edges[e].length;
            if (through < costs.metres[next]) {
                costs.metres[next] = through;
                costs.previous[next] = node;
                open.emplace(through, next);
            }
        }
    }
    return costs;
}

std::pair<double, int> StreetRoutes::Arrive(const Snap& start, const Costs& costs, const Snap& end) const {
    const Edge& edge = edges[end.edge];
    std::pair<double, int> best{costs.metres[edge.a] + end.along, edge.a};
    if (const double viaB = costs.metres[edge.b] + edge.length - end.along; viaB < best.first) best = {viaB, edge.b};
    if (start.edge == end.edge) {
        // On a shared edge the walk need not touch a node. From 20 m to 60 m along an edge of 100
        // m, the way by the first node costs 80, by the second 120 and directly 40. A tie goes to
        // the direct way, which adds no node to the route.
        if (const double direct = std::abs(start.along - end.along); direct <= best.first) best = {direct, -1};
    }
    return best;
}

std::optional<StreetRoutes::Route> StreetRoutes::Between(DVec2 from, DVec2 to) const {
    const auto start = SnapToStreets(from);
    const auto end = SnapToStreets(to);
    if (!start || !end) return std::nullopt;
    const Costs costs = Walk(*start);
    const auto [metres, through] = Arrive(*start, costs, *end);
    if (!std::isfinite(metres)) return std::nullopt;

    std::vector<DVec2> middle;
    // Runs from the last node back to the start, hence the reversed insertion below; with -1 from
    // Arrive it adds nothing.
    for (int node = through; node >= 0; node = costs.previous[node]) middle.push_back(nodes[node]);
    Route route;
    route.metres = start->away + metres + end->away;
    for (const DVec2& point : {from, start->at}) route.points.push_back(point);
    route.points.insert(route.points.end(), middle.rbegin(), middle.rend());
    for (const DVec2& point : {end->at, to}) route.points.push_back(point);
    // A point on a crossing, or a start on the street itself, would repeat.
    std::vector<DVec2> kept;
    for (const DVec2& point : route.points) {
        if (kept.empty() || glm::distance(kept.back(), point) > 1e-6) kept.push_back(point);
    }
    route.points = std::move(kept);
    return route;
}

std::vector<std::optional<double>> StreetRoutes::From(DVec2 from, const std::vector<DVec2>& to) const {
    std::vector<std::optional<double>> lengths(to.size());
    const auto start = SnapToStreets(from);
    if (!start) return lengths;
    // One search serves all the targets; only the snapping and the last stretch are done for each.
    const Costs costs = Walk(*start);
    for (std::size_t i = 0; i < to.size(); ++i) {
        const auto end = SnapToStreets(to[i]);
        if (!end) continue;
        const double metres = Arrive(*start, costs, *end).first;
        if (std::isfinite(metres)) lengths[i] = start->away + metres + end->away;
    }
    return lengths;
}

std::vector<DVec2> StreetRoutes::Reach(DVec2 from, double metres) const {
    const auto start = SnapToStreets(from);
    if (!start || metres <= start->away) return {};
    const double budget = metres - start->away;
    const Costs costs = Walk(*start);

    // Points of the streets that can be reached, every ten metres and at each end of the walk.
    std::vector<DVec2> reached{start->at};
    auto walkAlong = [&](DVec2 a, DVec2 b, double length, double left) {
        if (length <= 0 || left <= 0) return;
        const double stop = std::min(left, length);
        // With 25 m left on an edge of 35 m, this adds points at 10 and 20 m, and the line after
        // it adds the one at 25 m.
        for (double d = 10; d < stop; d += 10) reached.push_back(glm::mix(a, b, d / length));
        reached.push_back(glm::mix(a, b, stop / length));
    };
    const Edge& own = edges[start->edge];
    // When the budget ends before either end of the start's edge, no node is within it and these
    // two calls find all the points.
    walkAlong(start->at, nodes[own.a], start->along, budget);
    walkAlong(start->at, nodes[own.b], own.length - start->along, budget);
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        if (costs.metres[node] > budget) continue;
        for (const int e : edgesAt[node]) {
            const int other = edges[e].a == static_cast<int>(node) ? edges[e].b : edges[e].a;
            walkAlong(nodes[node], nodes[other], edges[e].length, budget - costs.metres[node]);
        }
    }

    // The outline is the hull of the reached points: a walker may cut across a block's corner, so what lies between
    // two reached streets counts as reached.
    std::ranges::sort(reached, [](DVec2 a, DVec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<DVec2> ring;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t floor = ring.size();
        for (const DVec2& point : reached) {
            // Andrew's monotone chain: the first pass builds the lower side from left to right,
            // the second the upper side back. Corners that turn right or lie on a line are
            // dropped, and `floor` keeps the second pass from removing corners of the first.
            while (ring.size() >= floor + 2 &&
                   Cross(ring.back() - ring[ring.size() - 2], point - ring[ring.size() - 2]) <= 0) {
                ring.pop_back();
            }
            ring.push_back(point);
        }
        // The last point of a pass is the first of the next and would stand twice.
        ring.pop_back();
        std::ranges::reverse(reached);
    }
    // Points all on one line leave two corners at most, which enclose nothing.
    if (ring.size() < 3) return {};
    ring.push_back(ring.front());
    return ring;
}

}  // namespace SampleServer
