#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/maths/vectors.h"

/// Walking routes over a town's streets, for the sample routing service: the shortest way between two points, the
/// distances from one point to many, and the ring of what can be reached within a distance. Points are metres east
/// and north of a reference point; a point off the streets first walks straight to the nearest one.
namespace SampleServer {

class StreetRoutes {
public:
    struct Route {
        std::vector<Engine::DVec2> points;  ///< From the start to the end, both included.
        double metres = 0;
    };

    /// Streets as polylines; where two cross, a walker may turn.
    explicit StreetRoutes(const std::vector<std::vector<Engine::DVec2>>& streets);

    /// The shortest way, or none when either point lies farther than `kReach` metres from every street.
    std::optional<Route> Between(Engine::DVec2 from, Engine::DVec2 to) const;
    /// The lengths of the shortest ways from one point to each of the others; none where there is no way.
    std::vector<std::optional<double>> From(Engine::DVec2 from, const std::vector<Engine::DVec2>& to) const;
    /// The outline of what can be reached within `metres`: the hull of the streets' reached points, counter-clockwise,
    /// its first point repeated at its end; empty when the start is off the streets.
    std::vector<Engine::DVec2> Reach(Engine::DVec2 from, double metres) const;

    std::size_t NodeCount() const { return nodes.size(); }

    static constexpr double kReach = 350;  ///< How far from a street a point may lie.

private:
    struct Edge {
        int a = 0, b = 0;
        double length = 0;
    };
    struct Snap {
        int edge = 0;
        double along = 0;  ///< Metres from the edge's first node.
        Engine::DVec2 at{0};
        double away = 0;  ///< Metres from the point to the street.
    };
    struct Costs {
        std::vector<double> metres;
        std::vector<int> previous;
    };

    std::optional<Snap> SnapToStreets(Engine::DVec2 point) const;
    Costs Walk(const Snap& start) const;
    /// The cost of reaching `end` from the walked start, and through which node (-1: along the start's own edge).
    std::pair<double, int> Arrive(const Snap& start, const Costs& costs, const Snap& end) const;

    std::vector<Engine::DVec2> nodes;
    std::vector<Edge> edges;
    std::vector<std::vector<int>> edgesAt;  ///< By node.
};

}  // namespace SampleServer
