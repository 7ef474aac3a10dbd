#pragma once

#include <memory>
#include <optional>
#include <stack>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/files.h"
#include "foundation/ranges/fix_stack.h"
#include "spaceplanner/model/loop_finder_thread.h"
#include "ui/notices/info_notification.h"

namespace Morvane::SpacePlanner {

/// Owns the current office plan of a scene: builds it from the packaged template or a saved plan, saves it, keeps
/// undo and redo as whole-plan documents, and runs room detection on a worker, with notices while it takes long.
/// Without the application's notification service in the scenes, the notices go to the log.
///
/// The editor and the space planner find it in their scene and reach the plan through Scene(). Operations that
/// need a plan do nothing, or answer false, while there is none.
class SpacePlannerSceneBehaviour : public Engine::Behaviour {
public:
    /// Tags meant for the walls found near seed nodes; kept for scenes that name it, though nothing reads it.
    struct EdgeTagItem {
        static void Describe(Engine::TypeBuilder<EdgeTagItem>& type);
        std::vector<std::string> tags;
        float detectRadius = 0.25f;
        bool searchInchildren = true;
        std::vector<Engine::Handle<Engine::SceneObject>> seedTransform;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerSceneBehaviour>& type);
    SpacePlannerSceneBehaviour();
    ~SpacePlannerSceneBehaviour() override;

    std::string sceneGuidKey = "MorvaneSpacePlanner_Scene1";  ///< Its MD5 tags the plans of this host.
    std::string workingDirectory = "MorvaneSpace_Scene1";     ///< Plan folder, packaged and persistent.
    std::string defaultTemplateFile = "TemplateScene1";       ///< Without extension; empty for no template.
    std::string fileExtention = ".xml";
    bool enableLoopDetection = false;  ///< Whether the host's own commands restart detection.
    float loopThreadTimeout = 60;      ///< Seconds of real time.

    const std::shared_ptr<SpacePlannerScene>& Scene() const { return myScene; }
    std::string TemplateFilePath() const;
    std::string WorkingDirectoryFullPath() const;
    std::string HashGuidKey() const;

    void Reset();
    bool LoadXmlAtWorkingDirectory(const std::string& fileName);
    bool LoadXmlAtPath(const std::string& fullPath);
    bool LoadXmlText(std::string_view xmlText);
    /// Empty text for a name that would lead out of the working folder.
    std::string GetPathForProject(const std::string& fileName) const;
    /// False, with nothing written, for a refused name or when writing fails.
    bool SaveXmlAtWorkingDirectory(const std::string& fileName);
    bool SaveXmlAtPath(const std::string& fullPath);
    /// Why the last save failed when the storage refused it (the disk is full, the folder cannot be written); none
    /// after a save that worked or that failed for another reason.
    std::optional<Engine::WriteTrouble> LastSaveTrouble() const { return lastSaveTrouble; }
    bool SaveXml();
    bool SaveTemplateXml();
    /// The plan as the file holds it, ids numbered.
    std::string PlanText();

    void PushHistory();
    bool PopHistory();
    bool UnpopHistory();
    int PopCout() const { return pushStack.Count(); }
    int UnpopCout() const { return static_cast<int>(popStack.size()); }
    void ClearPopHistory();
    void ClearHistory();

    void UpdateLoops();
    void FixAndCleanScene();
    void SetAllConstraintsFix();
    void SetAllConstraintsFree();
    /// A vertex for each child of the node, in order, at its world or local position, as (x, z) or (x, y); a child
    /// within 0.1 m of one already taken is skipped.
    void AddPointsFromChildPos(const Engine::SceneObject& parentNode, bool useXZcoord, bool useWoldPosition);

    /// The job last started and not yet seen finished.
    const std::shared_ptr<SpacePlannerScene::LoopFinderThread>& CurrentLoopThread() const { return currentLoopThread; }
    bool IsNoticeShown() const { return notification.has_value(); }

private:
    std::optional<Engine::WriteTrouble> lastSaveTrouble;

    Engine::Routine ResetRoutine();
    Engine::Routine UpdateLoopsRoutine();
    std::shared_ptr<SpacePlannerScene> ReadPlan(std::string_view text);
    void ReplacePlan(std::shared_ptr<SpacePlannerScene> plan);
    bool RestoreFrom(std::string snapshot);

    std::shared_ptr<SpacePlannerScene> myScene;
    VornTools::FixStack<std::string> pushStack{128};
    std::vector<std::string> popStack;
    std::optional<InfoNotifHandle> notification;  ///< "Calcul des Surfaces ..." while it is shown.
    std::shared_ptr<SpacePlannerScene::LoopFinderThread> currentLoopThread;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Morvane::SpacePlanner
