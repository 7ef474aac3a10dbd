// Room detection on generated office floors against the reference polygonizer, which takes the same walls as ready
// line strings and also only builds its graph and walks its faces.

#include <geos_c.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/text/xml.h"
#include "generated_plans.h"
#include "spaceplanner/model/plan_scene.h"
#include "support/comparison.h"

namespace {

using namespace Morvane::SpacePlanner;

// What the timings of one generated floor share. The plan is held by a shared pointer, so
// functions that take a const Floor can still serialize it. The graph is taken once, after the
// rooms exist, and doesn't follow later changes to the plan.
struct Floor {
    std::shared_ptr<SpacePlannerScene> plan;
    PlanGraph graph;
    std::size_t rooms = 0;
};

Floor MakeFloor(int columns, int rows) {
    Floor floor;
    floor.plan = Testing::GeneratePlan(42, {.columns = columns, .rows = rows, .removedWalls = 0.05f});
    // Replaces the render factory with one that does nothing, before the loops are processed, so
    // that no element gets a render made through it.
    floor.plan->elementRenderFactory = [](const auto&) {};
    // The loops must be processed before the blocks are counted below, as the count is read from
    // the plan's element list.
    floor.plan->ProcessNewLoops(SpacePlannerScene::ComputeFindEdgeLoop2023v1(*floor.plan));
    floor.graph = floor.plan->MakeGraph();
    floor.rooms = floor.plan->GetElementList<SpacePlannerBlock>().size();
    return floor;
}

// Times only the polygonizing, with the freeing of its result. Each wall becomes a line string of
// two points before the clock starts, because the room finder also gets its graph ready made.
double ReferenceTime(const Floor& floor) {
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const auto& wall : floor.graph.walls) {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, 2, 2);
        GEOSCoordSeq_setXY_r(context, sequence, 0, floor.graph.positions[wall.start].x,
                             floor.graph.positions[wall.start].y);
        GEOSCoordSeq_setXY_r(context, sequence, 1, floor.graph.positions[wall.end].x,
                             floor.graph.positions[wall.end].y);
        // The line string takes over the coordinate sequence, so only the line is kept for
        // freeing.
        lines.push_back(GEOSGeom_createLineString_r(context, sequence));
    }
    const double time = Bench::Fastest([&] {
        GEOSGeometry* rooms = GEOSPolygonize_r(context, lines.data(), static_cast<unsigned>(lines.size()));
        benchmark::DoNotOptimize(GEOSGetNumGeometries_r(context, rooms));
        // The polygonizer returns a new geometry on every run and leaves the input lines to the
        // caller, which is why the same lines serve all runs.
        GEOSGeom_destroy_r(context, rooms);
    });
    // The lines have to go before the context they were made with is finished.
    for (GEOSGeometry* line : lines) GEOSGeom_destroy_r(context, line);
    GEOS_finish_r(context);
    return time;
}

/// What each detection costs the editor: the copy of the walls, the search, and the undo snapshot that goes with it.
double FinderAndSnapshot(const Floor& floor) {
    return Bench::Fastest([&] {
        const PlanGraph graph = floor.plan->MakeGraph();
        benchmark::DoNotOptimize(FindRoomLoops(graph).size());
        floor.plan->OnSceneSerializingStart();
        benchmark::DoNotOptimize(Engine::ToXml(*floor.plan, Engine::XmlDeclaration::Utf16).size());
    });
}

/// An undo: the current plan written as a snapshot, an older one read back and resolved, the current one emptied.
double UndoTime(const Floor& floor) {
    // The older snapshot is written once, outside the timing, and every run reads this same text.
    floor.plan->OnSceneSerializingStart();
    const std::string older = Engine::ToXml(*floor.plan, Engine::XmlDeclaration::Utf16);
    // Empty until the preparation step below fills it. Fastest calls that step before each run, so
    // the timed code never meets a null plan.
    std::shared_ptr<SpacePlannerScene> current;
    return Bench::Fastest(
        [&] {
            current->OnSceneSerializingStart();
            benchmark::DoNotOptimize(Engine::ToXml(*current, Engine::XmlDeclaration::Utf16).size());
            auto restored = SpacePlannerScene::Create();
            Engine::ReadXml(older, {&Engine::TypeOf<SpacePlannerScene>(), restored.get()}, "the undo snapshot");
            restored->OnSceneDeserializedDone();
            // This empties the plan, so the next run needs a fresh one from the preparation step;
            // otherwise it would write a snapshot of an empty plan.
            current->DeleteAllElements();
        },
        5,
        [&] {
            current = SpacePlannerScene::Create();
            Engine::ReadXml(older, {&Engine::TypeOf<SpacePlannerScene>(), current.get()}, "the current plan");
            current->OnSceneDeserializedDone();
        });
}

}  // namespace

int main() {
    Engine::Log::SetPrintedLevel(Engine::Log::Level::Error);
    const Floor small = MakeFloor(30, 24);
    // Twice the columns and twice the rows give 2,880 cells against 720, four times as many. The
    // limit of 6 further down thus lets the cost per cell grow by half at most.
    const Floor large = MakeFloor(60, 48);
    Bench::Report("rooms on the small floor", static_cast<double>(small.rooms), "rooms");
    Bench::Report("rooms on the large floor", static_cast<double>(large.rooms), "rooms");

    // Uses the graph made beforehand, so copying the walls out of the plan isn't counted, as it is
    // in FinderAndSnapshot.
    const double finder = Bench::Fastest([&] { benchmark::DoNotOptimize(FindRoomLoops(small.graph).size()); });
    Bench::Compare("room finder vs polygonizer", finder, ReferenceTime(small), 2);
    Bench::Compare("finder+snapshot large vs small", FinderAndSnapshot(large), FinderAndSnapshot(small), 6);

    // Splits the combined figure above into its parts. Fastest gives seconds and Report prints a
    // value as it is, hence the factor of 1000 for milliseconds.
    for (const Floor* floor : {&small, &large}) {
        Bench::Report(fmt::format("finder alone, {} rooms", floor->rooms),
                      Bench::Fastest([&] { benchmark::DoNotOptimize(FindRoomLoops(floor->graph).size()); }) * 1000,
                      "ms");
        Bench::Report(fmt::format("snapshot alone, {} rooms", floor->rooms),
                      Bench::Fastest([&] {
                          floor->plan->OnSceneSerializingStart();
                          benchmark::DoNotOptimize(Engine::ToXml(*floor->plan, Engine::XmlDeclaration::Utf16).size());
                      }) * 1000,
                      "ms");
    }

    // A floor of its own, since fixing the walls changes the plan and the small floor is still
    // needed for the undo below.
    auto fixedPlan = MakeFloor(30, 24);
    fixedPlan.plan->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    // Made anew after the walls were fixed; the graph inside fixedPlan dates from before that
    // change.
    const PlanGraph fixedGraph = fixedPlan.plan->MakeGraph();
    Bench::Report("fixed-shell pass, all walls fixed",
                  Bench::Fastest([&] { benchmark::DoNotOptimize(FindFixedShell(fixedGraph).loops.size()); }, 3) * 1000,
                  "ms");
    Bench::Report("undo on the small floor", UndoTime(small) * 1000, "ms");
    return Bench::ExitStatus();
}
