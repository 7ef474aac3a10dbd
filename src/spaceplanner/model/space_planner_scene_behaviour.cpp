/*
 * Hosts the current plan: reads and writes it as XML, keeps undo and redo as XML snapshots, and
 * runs room detection beside the main loop. Text from a file or the template passes through
 * ReadPlan, the key check, the resolving of references and the wall splitting before ReplacePlan
 * makes it current; a snapshot skips the key check and the splitting. Detection is a job that a
 * routine polls once a frame. The newest job is the one in currentLoopThread, and a new request
 * aborts the one before it.
 */
#include "spaceplanner/model/space_planner_scene_behaviour.h"

#include <filesystem>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "foundation/security/cryptography_tools.h"
#include "foundation/xml/xml_tools.h"

namespace Morvane::SpacePlanner {
namespace {

using NoticeKind = InfoNotificationSingleton::NotificationType;

/// Through the application's notification service when the UI root holds one, else into the log.
InfoNotifHandle Notify(const std::string& text, NoticeKind kind, float hideAfter = 5) {
    const auto services = Engine::FindAllInScenes<InfoNotificationSingleton>();
    if (services.empty() || !services.front()->parentLayoutGroup) {
        Engine::Log::Info(text);
        return {};
    }
    return InfoNotificationSingleton::ShowNotication(text, kind, kind == NoticeKind::TextNotification, hideAfter);
}

// The optional is emptied as well, because an empty one is what lets the detection routine put up
// its next wait notice.
void Hide(std::optional<InfoNotifHandle>& notice) {
    if (notice) notice->Hide();
    notice.reset();
}

/// A plan name may not hold a NUL or climb out of its folder.
bool IsSafeName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return false;
    // Only a whole segment of two dots is refused: "a/../b" fails at its second segment, while
    // "a..b" and "plans/house" pass. Both kinds of slash separate on every platform. The loop runs
    // up to and including size(), so a name that ends in a slash has its empty last segment looked
    // at too.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view segment = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

/// At most five significant digits.
std::string ShortSeconds(double seconds) {
    // For example, 0.1234567 gives "0.12346" and 12.0 gives "12".
    return fmt::format("{:.5g}", seconds);
}

}  // namespace

void SpacePlannerSceneBehaviour::Describe(Engine::TypeBuilder<SpacePlannerSceneBehaviour>& type) {
    type.Base<Engine::Behaviour>()
        .Field("sceneGuidKey", &SpacePlannerSceneBehaviour::sceneGuidKey)
        .Field("workingDirectory", &SpacePlannerSceneBehaviour::workingDirectory)
        .Field("defaultTemplateFile", &SpacePlannerSceneBehaviour::defaultTemplateFile)
        .Field("fileExtention", &SpacePlannerSceneBehaviour::fileExtention)
        .Field("enableLoopDetection", &SpacePlannerSceneBehaviour::enableLoopDetection)
        .Field("loopThreadTimeout", &SpacePlannerSceneBehaviour::loopThreadTimeout)
        .Operation("Reset", &SpacePlannerSceneBehaviour::Reset)
        .Operation("LoadXmlAtWorkingDirectory", &SpacePlannerSceneBehaviour::LoadXmlAtWorkingDirectory)
        .Operation("SaveXmlAtWorkingDirectory", &SpacePlannerSceneBehaviour::SaveXmlAtWorkingDirectory)
        .Operation("PushHistory", &SpacePlannerSceneBehaviour::PushHistory)
        .Operation("PopHistory", &SpacePlannerSceneBehaviour::PopHistory)
        .Operation("UnpopHistory", &SpacePlannerSceneBehaviour::UnpopHistory)
        .Operation("ClearHistory", &SpacePlannerSceneBehaviour::ClearHistory)
        .Operation("UpdateLoops", &SpacePlannerSceneBehaviour::UpdateLoops)
        .Operation("FixAndCleanScene", &SpacePlannerSceneBehaviour::FixAndCleanScene)
        .Operation("SetAllConstraintsFix", &SpacePlannerSceneBehaviour::SetAllConstraintsFix)
        .Operation("SetAllConstraintsFree", &SpacePlannerSceneBehaviour::SetAllConstraintsFree)
        .Operation("SaveTemplateXml", &SpacePlannerSceneBehaviour::SaveTemplateXml)
        .Operation("SaveXml", &SpacePlannerSceneBehaviour::SaveXml);
}

void SpacePlannerSceneBehaviour::EdgeTagItem::Describe(Engine::TypeBuilder<EdgeTagItem>& type) {
    type.Field("tags", &EdgeTagItem::tags)
        .Field("detectRadius", &EdgeTagItem::detectRadius)
        .Field("searchInchildren", &EdgeTagItem::searchInchildren)
        .Field("seedTransform", &EdgeTagItem::seedTransform);
}

ENGINE_REGISTER(SpacePlannerSceneBehaviour);

SpacePlannerSceneBehaviour::SpacePlannerSceneBehaviour() = default;

// The flag falls before anything else: the StopGuard of a detection routine holds its own share of
// it, and reads it to learn whether the host may still be touched.
SpacePlannerSceneBehaviour::~SpacePlannerSceneBehaviour() {
    *alive = false;
    if (currentLoopThread) currentLoopThread->Abort();
}

// The extension is joined as it stands, so it must bring its own dot: "plans", "base" and ".xml"
// give plans/base.xml under the packaged folder. workingDirectory must be relative, since an
// absolute right side of the path operator replaces the left side.
std::string SpacePlannerSceneBehaviour::TemplateFilePath() const {
    return (Engine::Service<Engine::Folders>().packaged / workingDirectory / (defaultTemplateFile + fileExtention))
        .string();
}

// Ends in a slash because GetPathForProject appends the file name directly.
std::string SpacePlannerSceneBehaviour::WorkingDirectoryFullPath() const {
    return (Engine::Service<Engine::Folders>().persistent / workingDirectory).string() + "/";
}

// This hash is stamped on a plan as its guidType and compared again in LoadXmlText, so changing
// sceneGuidKey makes the plans saved under the old key refuse to load.
std::string SpacePlannerSceneBehaviour::HashGuidKey() const {
    return VornTools::CrytographyTools::GetMd5HashString(sceneGuidKey);
}

void SpacePlannerSceneBehaviour::Reset() {
    if (enableLoopDetection && currentLoopThread) currentLoopThread->Abort();
    // The plan object is emptied but kept. If the template cannot be loaded, this same object goes
    // on as the blank plan.
    if (myScene) myScene->DeleteAllElements();
    if (!defaultTemplateFile.empty()) {
        // A template behind a URL takes several frames to arrive, so a caller cannot count on its
        // content when Reset returns.
        StartRoutine(ResetRoutine());
        return;
    }
    if (!myScene) myScene = SpacePlannerScene::Create();
    myScene->guidType = HashGuidKey();
    myScene->name = "NoName";
    ClearHistory();
}

Engine::Routine SpacePlannerSceneBehaviour::ResetRoutine() {
    std::string text;
    const std::string path = TemplateFilePath();
    Engine::Log::Info("RESET for : " + path);
    if (path.find("://") != std::string::npos) {
        // The packaged folder lies inside the application package on this platform.
        Engine::Log::Info("RESET fileTemplate.Contains url");
        Engine::WebRequest request(Engine::HttpRequest{.url = path, .allowFileUrls = true});
        request.Send();
        while (!request.IsDone()) co_await Engine::NextFrame();
        const Engine::HttpResponse& response = request.Response();
        std::string failure = response.error;
        // A reply can arrive and still be a refusal, so the status is checked once the transport
        // reports no error. Either failure leaves the text empty, and the load below is skipped.
        if (failure.empty() && !response.Succeeded())
            failure = fmt::format("{} {}", response.status, response.statusMessage);
        if (failure.empty()) {
            text = request.Text();
            Engine::Log::Info("RESET fileTemplate.Contains url : " + text);
        } else {
            Engine::Log::Warning("Reset Warning : " + failure);
        }
    } else if (std::filesystem::is_regular_file(path)) {
        try {
            text = Engine::ReadFile(path);
        } catch (const std::exception& failure) {
            Engine::Log::Warning(std::string("Reset Warning : ") + failure.what());
        }
    } else {
        Engine::Log::Warning("Reset Warning : File not found ->" + path);
    }
    if (!text.empty()) {
        Engine::Log::Info("RESET LoadXmlText Start");
        LoadXmlText(text);
        Engine::Log::Info("RESET LoadXmlText End");
    }
    // Reached after a failed load as well, so there is a plan in every case. Key and name are set
    // after the load, which means that a name stored in the template does not survive.
    if (!myScene) myScene = SpacePlannerScene::Create();
    myScene->guidType = HashGuidKey();
    myScene->name = "NoName";
    ClearHistory();
    co_return;
}

// Tries the text without its UTF-8 byte order mark first, then exactly as given, and returns null
// when both fail. The references of the result are still unresolved: the caller must run
// OnSceneDeserializedDone before using it.
std::shared_ptr<SpacePlannerScene> SpacePlannerSceneBehaviour::ReadPlan(std::string_view text) {
    // The plan files' one reader logs what it cannot read, naming the type and the place in the document.
    auto read = [](std::string_view source) -> std::shared_ptr<SpacePlannerScene> {
        // Each attempt fills a new plan, so nothing from a half-read first attempt gets into the
        // second.
        auto plan = SpacePlannerScene::Create();
        if (!VornTools::XmlTools::DeserializeStringInto(source, *plan, "the plan document")) return nullptr;
        // One empty entry refuses the whole plan. Ids are list positions, so taking the entry out
        // would shift the id of each element after it.
        if (std::any_of(plan->elementList.begin(), plan->elementList.end(), [](const auto& e) { return !e; })) {
            return nullptr;
        }
        return plan;
    };
    std::string_view stripped = text;
    if (stripped.starts_with("\xEF\xBB\xBF")) stripped.remove_prefix(3);
    auto plan = read(stripped);
    if (!plan) plan = read(text);
    return plan;
}

// The old plan is emptied and not merely released, since others, such as a detection job, may have
// been given it. Whatever can fail must be done before this call, as there is no way back.
void SpacePlannerSceneBehaviour::ReplacePlan(std::shared_ptr<SpacePlannerScene> plan) {
    if (myScene) myScene->DeleteAllElements();
    myScene = std::move(plan);
}

bool SpacePlannerSceneBehaviour::LoadXmlText(std::string_view xmlText) {
    auto plan = ReadPlan(xmlText);
    if (!plan) return false;
    if (plan->guidType != HashGuidKey()) return false;
    // The new plan is resolved before the current one is emptied: a faulty file changes nothing.
    if (!plan->OnSceneDeserializedDone()) {
        Engine::Log::Error(
            "[SpacePlannerSceneBehaviour] The plan refers to an element of the wrong kind; it is not loaded.");
        return false;
    }
    plan->SplitWallsAtCorners();
    ReplacePlan(std::move(plan));
    // The snapshots belong to the plan just replaced, and an undo would bring that plan back.
    ClearHistory();
    return true;
}

// An empty result means that the name was refused. A name may contain folders, which are then
// looked up below the working directory.
std::string SpacePlannerSceneBehaviour::GetPathForProject(const std::string& fileName) const {
    if (!IsSafeName(fileName)) return {};
    return WorkingDirectoryFullPath() + fileName + fileExtention;
}

bool SpacePlannerSceneBehaviour::LoadXmlAtWorkingDirectory(const std::string& fileName) {
    const std::string path = GetPathForProject(fileName);
    if (path.empty()) {
        Engine::Log::Error("[SpacePlannerSceneBehaviour] Refused plan name: " + fileName);
        return false;
    }
    return LoadXmlAtPath(path);
}

bool SpacePlannerSceneBehaviour::LoadXmlAtPath(const std::string& fullPath) {
    Engine::Log::Info("Load plan : " + fullPath);
    if (!std::filesystem::is_regular_file(fullPath)) return false;
    try {
        return LoadXmlText(Engine::ReadFile(fullPath));
    } catch (const std::exception& failure) {
        Engine::Log::Error(failure.what());
        return false;
    }
}

bool SpacePlannerSceneBehaviour::SaveXmlAtWorkingDirectory(const std::string& fileName) {
    // Cleared here too, because the early returns below never reach SaveXmlAtPath and would leave
    // the trouble of an earlier save standing.
    lastSaveTrouble.reset();
    const std::string path = GetPathForProject(fileName);
    if (path.empty()) {
        Engine::Log::Error("[SpacePlannerSceneBehaviour] Refused plan name: " + fileName);
        return false;
    }
    if (!myScene) return false;
    // The name is set before writing so that the file contains it; it stays changed even if the
    // write fails.
    myScene->name = fileName;
    return SaveXmlAtPath(path);
}

std::string SpacePlannerSceneBehaviour::PlanText() {
    if (!myScene) return {};
    // Must come directly before the writing: an element's id is its list index, so numbers from an
    // earlier save may be out of date after an edit.
    myScene->OnSceneSerializingStart();
    return VornTools::XmlTools::Serialize(*myScene);
}

bool SpacePlannerSceneBehaviour::SaveXmlAtPath(const std::string& fullPath) {
    Engine::Log::Info("Save plan : " + fullPath);
    lastSaveTrouble.reset();
    if (!myScene) return false;
    try {
        myScene->OnSceneSerializingStart();
        VornTools::XmlTools::Serialize(*myScene, std::filesystem::path(fullPath));
        return true;
    } catch (const Engine::WriteError& refused) {
        // A trouble of kind Other is only logged. The caller then sees false with lastSaveTrouble
        // empty, just as for a failure that is no WriteError.
        if (refused.Trouble() != Engine::WriteTrouble::Other) lastSaveTrouble = refused.Trouble();
        Engine::Log::Error("[SpacePlannerSceneBehaviour] The plan could not be saved: {}", refused.what());
        return false;
    } catch (const std::exception& failure) {
        Engine::Log::Error("[SpacePlannerSceneBehaviour] The plan could not be saved: {}", failure.what());
        return false;
    }
}

// Writes over the template that Reset loads, with the constraint states as they are now.
bool SpacePlannerSceneBehaviour::SaveXml() {
    return SaveXmlAtPath(TemplateFilePath());
}

bool SpacePlannerSceneBehaviour::SaveTemplateXml() {
    if (!myScene) return false;
    // This changes the live plan, not a copy: its elements are still Fix after the save.
    myScene->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    return SaveXmlAtPath(TemplateFilePath());
}

// To be called before an edit, since the snapshot is the state that undo returns to. A new edit
// starts a new line of history, so the redo snapshots go.
void SpacePlannerSceneBehaviour::PushHistory() {
    if (!myScene) return;
    popStack.clear();
    pushStack.Push(PlanText());
}

// The snapshot came from this host's own plan, so neither the key nor the corners are looked at
// again, and the history stays. If it cannot be read or resolved, the current plan is left alone.
bool SpacePlannerSceneBehaviour::RestoreFrom(std::string snapshot) {
    auto plan = ReadPlan(snapshot);
    if (!plan || !plan->OnSceneDeserializedDone()) return false;
    ReplacePlan(std::move(plan));
    return true;
}

// With A pushed and the plan edited to B, this puts B on popStack and restores A; UnpopHistory
// then puts A back on pushStack and restores B.
bool SpacePlannerSceneBehaviour::PopHistory() {
    if (!myScene || pushStack.Count() == 0) return false;
    popStack.push_back(PlanText());
    return RestoreFrom(pushStack.Pop());
}

bool SpacePlannerSceneBehaviour::UnpopHistory() {
    if (!myScene || popStack.empty()) return false;
    // Pushes directly and not through PushHistory, which would clear popStack and with it the
    // snapshot about to be restored.
    pushStack.Push(PlanText());
    std::string snapshot = std::move(popStack.back());
    popStack.pop_back();
    return RestoreFrom(std::move(snapshot));
}

void SpacePlannerSceneBehaviour::ClearPopHistory() {
    popStack.clear();
}

void SpacePlannerSceneBehaviour::ClearHistory() {
    pushStack.Clear();
    popStack.clear();
}

void SpacePlannerSceneBehaviour::UpdateLoops() {
    if (!myScene) return;
    if (currentLoopThread) {
        // The aborted job's own routine keeps polling until that job reports its end, so for a
        // while two routines can run side by side.
        currentLoopThread->Abort();
        Notify("Reprise du calcul", NoticeKind::TextNotification, 1);
    }
    StartRoutine(UpdateLoopsRoutine());
}

Engine::Routine SpacePlannerSceneBehaviour::UpdateLoopsRoutine() {
    auto job = std::make_shared<SpacePlannerScene::LoopFinderThread>(myScene);
    const double start = Engine::Time::Unscaled();
    currentLoopThread = job;
    job->Start();

    // Stopped with the object: take the notice down and forget the job, whose result is never applied.
    struct StopGuard {
        SpacePlannerSceneBehaviour* host;
        std::shared_ptr<bool> alive;
        std::shared_ptr<SpacePlannerScene::LoopFinderThread> job;
        bool finished = false;
        ~StopGuard() {
            // The order of the tests matters: host may be used only while the flag is still true.
            if (finished || !*alive) return;
            job->Abort();
            // A newer request may have put its own job here, and that one must stay. The same test
            // guards the normal end below.
            if (host->currentLoopThread == job) host->currentLoopThread.reset();
            Hide(host->notification);
        }
    } guard{this, alive, job};

    // The first look comes a frame later, never inside UpdateLoops: a worker that is quick, or a main thread held
    // up, must not turn a request into rooms before the caller has gone on.
    for (;;) {
        co_await Engine::NextFrame();
        if (job->Update()) {
            if (currentLoopThread == job) currentLoopThread.reset();
            // A job that UpdateLoops replaced leaves the notice up for its successor, which shares
            // the field.
            if (!job->HasBeenAborted()) Hide(notification);
            if (job->HasFailed()) Notify("Erreur Calcul des Surfaces", NoticeKind::TextNotification, 5);
            Engine::Log::Info("UpdateLoopRoutine done in " + ShortSeconds(Engine::Time::Unscaled() - start));
            guard.finished = true;
            co_return;
        }
        const double elapsed = Engine::Time::Unscaled() - start;
        // A run of 0.05 seconds ends without a notice, so short runs do not flicker. The optional
        // is filled even when Notify only wrote to the log, so the text is not repeated each
        // frame.
        if (elapsed > 0.1 && !notification)
            notification = Notify("Calcul des Surfaces ...", NoticeKind::WaitNotification);
        if (elapsed > loopThreadTimeout) {
            Hide(notification);
            Notify("Erreur Calcul des Surfaces, Timeout...", NoticeKind::TextNotification, 5);
            job->Abort();
        }
    }
}

void SpacePlannerSceneBehaviour::FixAndCleanScene() {
    if (!myScene) return;
    myScene->FixAndCleanScene();
    // With automatic detection off, the rooms stay as they are until UpdateLoops is called.
    if (enableLoopDetection) UpdateLoops();
}

void SpacePlannerSceneBehaviour::SetAllConstraintsFix() {
    if (!myScene) return;
    myScene->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix);
    if (enableLoopDetection) UpdateLoops();
}

// Takes the direct children only, in their order, and maps each to the plan by dropping y or z.
void SpacePlannerSceneBehaviour::AddPointsFromChildPos(const Engine::SceneObject& parentNode, bool useXZcoord,
                                                       bool useWoldPosition) {
    if (!myScene) return;
    std::vector<Vec2> points;
    for (const Engine::SceneObject* child : parentNode.Children()) {
        const Engine::Vec3 p = useWoldPosition ? child->Position() : child->LocalPosition();
        const Vec2 point = useXZcoord ? Vec2(p.x, p.z) : Vec2(p.x, p.y);
        const bool near = std::any_of(points.begin(), points.end(), [&](Vec2 taken) {
            const Vec2 d = taken - point;
            // The limit is a squared distance, so points closer than 0.1 count as one. Only kept
            // points are compared: at x = 0, 0.06 and 0.12 the second is dropped, and the third is
            // kept because it lies 0.12 from the first.
            return glm::dot(d, d) < 0.01f;
        });
        if (!near) points.push_back(point);
    }
    for (Vec2 point : points) myScene->CreateVertice(point);
}

// Also lifts the Fix state that SaveTemplateXml leaves behind. A mixture of states set before is
// not remembered.
void SpacePlannerSceneBehaviour::SetAllConstraintsFree() {
    if (!myScene) return;
    myScene->SetElementsConstraintState(AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Free);
    if (enableLoopDetection) UpdateLoops();
}

}  // namespace Morvane::SpacePlanner
