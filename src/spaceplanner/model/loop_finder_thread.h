#pragma once

#include <memory>
#include <vector>

#include "foundation/services/thread_job.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {

/// Room detection as a worker job. It copies the plan's walls when it is made and works only on that copy; the
/// rooms and the fixed shell it finds are applied to the plan on the main thread, and only to a plan still there.
/// Aborting it, or the end of the run, stops the search where it stands.
class SpacePlannerScene::LoopFinderThread : public VornTools::Thread {
public:
    explicit LoopFinderThread(const std::shared_ptr<SpacePlannerScene>& plan);

    std::weak_ptr<SpacePlannerScene> mScene;
    std::vector<IndexLoop> result;  ///< Room loops, as indexes of the copy's vertices.
    FixedShell fixedShell;

protected:
    void ThreadFunction() override;
    void OnFinished() override;

private:
    std::vector<std::weak_ptr<SpacePlannerVertice>> liveVertices;  ///< Filled with the copy, so declared before it.
    PlanGraph graph;
};

}  // namespace Morvane::SpacePlanner
