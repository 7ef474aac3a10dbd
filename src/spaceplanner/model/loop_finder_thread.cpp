/*
 * Searches a copy of the plan's walls for rooms and the fixed shell, then turns the indexes found
 * back into live vertices through `liveVertices` and hands them to the plan.
 */
#include "spaceplanner/model/loop_finder_thread.h"

#include "engine/core/log.h"

namespace Morvane::SpacePlanner {

SpacePlannerScene::LoopFinderThread::LoopFinderThread(const std::shared_ptr<SpacePlannerScene>& plan)
    : mScene(plan), graph(plan->MakeGraph(&liveVertices)) {}

void SpacePlannerScene::LoopFinderThread::ThreadFunction() {
    const std::stop_token stop = StopToken();
    FixedShell shell = FindFixedShell(graph, stop);
    if (stop.stop_requested()) return;
    std::vector<IndexLoop> rooms = FindRoomLoops(graph, stop);
    if (stop.stop_requested()) return;
    // Both results are stored together after the last stop check, so a stopped run leaves both
    // members as they were.
    fixedShell = std::move(shell);
    result = std::move(rooms);
}

void SpacePlannerScene::LoopFinderThread::OnFinished() {
    const auto plan = mScene.lock();
    if (!plan) return;
    plan->fixLoop = ToLoopData(fixedShell.loops, liveVertices);
    plan->fixExcludeLoop = ToLoopData(fixedShell.excluded, liveVertices);
    Engine::Log::Info("Thread done, found : {}", result.size());
    plan->ProcessNewLoops(ToLoopData(result, liveVertices));
}

}  // namespace Morvane::SpacePlanner
