/*
 * Switches the view between camera nodes through interchangeable effects. A request picks the node
 * that is on as the source, looks up the effect and time for the pair, and starts a routine that
 * calls the effect's start once, its step once a frame and its end once. The effects keep pointers
 * to the two items from start to end, so those items must stay in place meanwhile. Ending is
 * guarded by a pending mark, because both the routine and the deactivation of the object can reach
 * it. A smaller driver runs the same sequence between two fixed nodes and swaps them after each
 * run.
 */
#include "navigation/transitions/camera_transitions.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"

namespace Morvane {

using namespace Engine;

namespace {

/// Turns about the world origin; a straight line when either end is the origin itself.
Vec3 SlerpAboutOrigin(Vec3 a, Vec3 b, float t) {
    if (a == Vec3(0) || b == Vec3(0)) return glm::mix(a, b, t);
    return Slerp(a, b, t);
}

// The alpha is zeroed both ways: a curtain that has just been shown starts transparent and gets
// its opacity from the effect's steps. Without a canvas the effects still run, only with no
// curtain.
void ShowCurtain(CanvasGroup* canvas, bool on) {
    if (!canvas) return;
    canvas->Owner().SetActive(on);
    canvas->SetAlpha(0);
}

}  // namespace

// Camera nodes

Camera* CameraTransitionItem::mCamera() {
    // Only a camera that was found is cached; a node without one is searched again on each call.
    if (cachedCamera) return cachedCamera.Get();
    if (!mCameraNode) return nullptr;
    cachedCamera = mCameraNode->FindInChildren<Camera>(Inactive::Include);
    return cachedCamera.Get();
}

void CameraTransitionItem::SetState(bool on) {
    // Compares the state in the whole hierarchy, the same one that State reports, so repeated
    // calls from the effects' steps cost no further switching.
    if (mCameraNode && mCameraNode->IsActiveInHierarchy() != on) mCameraNode->SetActive(on);
}

// Fade

void FadeCameraTransitionBehaviour::Describe(TypeBuilder<FadeCameraTransitionBehaviour>& type) {
    type.Field("canvas", &FadeCameraTransitionBehaviour::canvas);
}

void FadeCameraTransitionBehaviour::OnEnable() {
    if (canvas) canvas->Owner().SetActive(false);
}

void FadeCameraTransitionBehaviour::OnTransitionStart(CameraTransitionItem& fromCamera,
                                                      CameraTransitionItem& toCamera) {
    ShowCurtain(canvas.Get(), true);
    camFrom = &fromCamera;
    camTo = &toCamera;
    // The source stays visible while the curtain closes; the switch itself is left to
    // DoTransition.
    camFrom->SetState(true);
    camTo->SetState(false);
}

void FadeCameraTransitionBehaviour::DoTransition(float p) {
    if (!camFrom || !camTo) return;
    const bool firstHalf = p < 0.5f;
    // Rises to opaque at the middle and falls again: p = 0.25 gives 0.5, p = 0.5 gives 1 and p =
    // 0.75 gives 0.5.
    if (canvas) canvas->SetAlpha(firstHalf ? 2 * p : 2 * (1 - p));
    // At exactly 0.5 the target is already on, which is the moment the curtain is fully opaque.
    camFrom->SetState(firstHalf);
    camTo->SetState(!firstHalf);
}

void FadeCameraTransitionBehaviour::OnTransitionEnd(CameraTransitionItem&, CameraTransitionItem&) {
    ShowCurtain(canvas.Get(), false);
    // The steps never reach a progress of 1, and a transition time of 0 has no steps at all, so
    // the final states are set here whatever the last step left.
    if (camFrom) camFrom->SetState(false);
    if (camTo) camTo->SetState(true);
}

// Flight

void SmoothLerpCameraTransitionBehaviour::Describe(TypeBuilder<SmoothLerpCameraTransitionBehaviour>& type) {
    type.Field("transitionCamera", &SmoothLerpCameraTransitionBehaviour::transitionCamera)
        .Field("canvas", &SmoothLerpCameraTransitionBehaviour::canvas);
}

void SmoothLerpCameraTransitionBehaviour::OnEnable() {
    if (canvas) canvas->Owner().SetActive(false);
    if (transitionCamera) transitionCamera->Owner().SetActive(false);
}

void SmoothLerpCameraTransitionBehaviour::OnTransitionStart(CameraTransitionItem& fromCamera,
                                                            CameraTransitionItem& toCamera) {
    ShowCurtain(canvas.Get(), true);
    camFrom = &fromCamera;
    camTo = &toCamera;
    Camera* from = fromCamera.mCamera();
    Camera* to = toCamera.mCamera();
    if (transitionCamera && from && to) {
        Camera& flying = *transitionCamera;
        // The flying camera takes the wider depth range and the union of both masks, so that what
        // either end can show is not cut off on the way.
        flying.nearPlane = std::min(from->nearPlane, to->nearPlane);
        flying.farPlane = std::max(from->farPlane, to->farPlane);
        flying.Owner().SetPosition(from->Owner().Position());
        flying.Owner().SetRotation(from->Owner().Rotation());
        flying.cullingMask = from->cullingMask | to->cullingMask;
        flying.fieldOfView = from->fieldOfView;
        // Decided once at the start; with equal fields of view DoTransition leaves the value set
        // above alone.
        lerpFocal = from->fieldOfView != to->fieldOfView;
    } else {
        Log::Error("[SmoothLerpCameraTransitionBehaviour] {} needs a transition camera and a camera on both nodes",
                   Owner().Path());
    }
    // Both nodes stay off during the flight. Their cameras can still be read in each step, because
    // mCamera also finds inactive ones.
    fromCamera.SetState(false);
    toCamera.SetState(false);
    if (transitionCamera) transitionCamera->Owner().SetActive(true);
}

void SmoothLerpCameraTransitionBehaviour::DoTransition(float p) {
    // The overlay peaks in the middle and is symmetric about it: p = 0 gives 0.75, p = 0.5 gives 1
    // and p = 0.75 gives 0.9375.
    if (canvas) canvas->SetAlpha(std::clamp(1 - (p - 0.5f) * (p - 0.5f), 0.0f, 1.0f));
    Camera* from = camFrom ? camFrom->mCamera() : nullptr;
    Camera* to = camTo ? camTo->mCamera() : nullptr;
    if (!transitionCamera || !from || !to) return;
    SceneObject& flying = transitionCamera->Owner();
    // Both poses are read again in every step, so the path adapts when either node moves during
    // the flight.
    flying.SetPosition(SlerpAboutOrigin(from->Owner().Position(), to->Owner().Position(), p));
    flying.SetRotation(Slerp(from->Owner().Rotation(), to->Owner().Rotation(), p));
    if (lerpFocal) transitionCamera->fieldOfView = glm::mix(from->fieldOfView, to->fieldOfView, p);
}

void SmoothLerpCameraTransitionBehaviour::OnTransitionEnd(CameraTransitionItem&, CameraTransitionItem&) {
    ShowCurtain(canvas.Get(), false);
    if (transitionCamera) transitionCamera->Owner().SetActive(false);
    if (camFrom) camFrom->SetState(false);
    if (camTo) camTo->SetState(true);
}

// The node graph

void TransitionBehaviour::ToTransitionMap::Describe(TypeBuilder<ToTransitionMap>& type) {
    type.Field("node", &ToTransitionMap::node)
        .Field("transition", &ToTransitionMap::transition)
        .Field("transitionTime", &ToTransitionMap::transitionTime);
}

void TransitionBehaviour::FromTransitionMap::Describe(TypeBuilder<FromTransitionMap>& type) {
    type.Field("node", &FromTransitionMap::node).Field("toMap", &FromTransitionMap::toMap);
}

bool TransitionBehaviour::FromTransitionMap::GetTransition(const SceneObject& toNode,
                                                           ACameraTransitionBehaviour*& transition,
                                                           float& transitionTime) const {
    for (const ToTransitionMap& entry : toMap) {
        // Nodes are compared by identity, not by name, and the first matching entry decides. True
        // only means that an entry exists; its effect may still be empty.
        if (entry.node.Get() == &toNode) {
            transition = entry.transition.Get();
            transitionTime = entry.transitionTime;
            return true;
        }
    }
    transition = nullptr;
    transitionTime = 1;
    return false;
}

void TransitionBehaviour::FromTransitionMap::SetTransition(SceneObject& toNode, ACameraTransitionBehaviour* transition,
                                                           float transitionTime) {
    // An existing entry is overwritten in place, which keeps one entry per target as long as
    // entries are added through this method.
    for (ToTransitionMap& entry : toMap) {
        if (entry.node.Get() == &toNode) {
            entry.transition = transition;
            entry.transitionTime = transitionTime;
            return;
        }
    }
    toMap.push_back({&toNode, transition, transitionTime});
}

void TransitionBehaviour::FromTransitionMap::RemoveTransition(const SceneObject& toNode) {
    const auto found = std::ranges::find_if(toMap, [&](const ToTransitionMap& e) { return e.node.Get() == &toNode; });
    // Removes the first match only, and does nothing when the target has no entry.
    if (found != toMap.end()) toMap.erase(found);
}

void TransitionBehaviour::Describe(TypeBuilder<TransitionBehaviour>& type) {
    type.Field("defaultTransition", &TransitionBehaviour::defaultTransition)
        .Field("defaultTransitionTime", &TransitionBehaviour::defaultTransitionTime)
        .Field("nodeList", &TransitionBehaviour::nodeList)
        .Field("transitionMap", &TransitionBehaviour::transitionMap)
        .Operation("DoTransitionTo", &TransitionBehaviour::DoTransitionTo)
        .Operation("DoTransitionToSceneObject", &TransitionBehaviour::DoTransitionToSceneObject);
}

void TransitionBehaviour::OnStart() {
    Init();
}

void TransitionBehaviour::Init() {
    // The request methods call this as well, so a request that comes before OnStart finds the
    // items ready, and OnStart then changes nothing.
    if (isInit) return;
    // Reserved up front: effects keep pointers to the items while they run.
    camTransitionDictionnary.reserve(nodeList.size());
    for (const auto& node : nodeList) {
        // Empty entries are skipped, so the node switched on below is the first one that is set,
        // not necessarily the first in nodeList.
        if (node) camTransitionDictionnary.emplace_back(node.Get(), CameraTransitionItem(*node));
    }
    for (std::size_t i = 0; i < camTransitionDictionnary.size(); ++i)
        camTransitionDictionnary[i].second.SetState(i == 0);
    isInit = true;
}

void TransitionBehaviour::DoTransitionTo(const std::string& nodeName) {
    Init();
    for (const auto& node : nodeList) {
        // With several nodes of the same name, the first in the list is taken.
        if (node && node->Name() == nodeName) return TransitionTo(*node);
    }
    Log::Error("[TransitionBehaviour : {}] : no node found for the transistion : {}", Owner().Name(), nodeName);
}

void TransitionBehaviour::DoTransitionToSceneObject(Handle<SceneObject> go) {
    Init();
    // The handle is tested first, because an empty one would compare equal to an empty entry in
    // the list.
    if (go && std::ranges::any_of(nodeList, [&](const auto& node) { return node.Get() == go.Get(); })) {
        return TransitionTo(*go);
    }
    Log::Error("[TransitionBehaviour : {}] : SceneObject does not exist in node list : {}", Owner().Name(),
               go ? go->Name() : std::string("none"));
}

ACameraTransitionBehaviour* TransitionBehaviour::GetTransistion(const SceneObject& fromGo, const SceneObject& toGo,
                                                                float& time) const {
    for (const FromTransitionMap& from : transitionMap) {
        if (from.node.Get() != &fromGo) continue;
        ACameraTransitionBehaviour* transition = nullptr;
        // The result is not needed: with no entry for the target the effect comes back null, and
        // the caller chooses by that.
        from.GetTransition(toGo, transition, time);
        return transition;
    }
    time = -1;
    return nullptr;
}

void TransitionBehaviour::SetTransistion(SceneObject& fromGo, SceneObject& toGo, ACameraTransitionBehaviour* tr,
                                         float time) {
    for (FromTransitionMap& from : transitionMap) {
        if (from.node.Get() == &fromGo) return from.SetTransition(toGo, tr, time);
    }
    // A source without an entry gets one here, so a pair can be mapped without preparing its
    // source first.
    FromTransitionMap& added = transitionMap.emplace_back();
    added.node = &fromGo;
    added.SetTransition(toGo, tr, time);
}

void TransitionBehaviour::RemoveTransistion(const SceneObject& fromGo, const SceneObject& toGo) {
    for (FromTransitionMap& from : transitionMap) {
        // The source entry stays even when its last target is removed. GetTransistion then reports
        // a time of 1 for the pair rather than -1, with no effect in both cases.
        if (from.node.Get() == &fromGo) return from.RemoveTransition(toGo);
    }
}

void TransitionBehaviour::TransitionTo(SceneObject& node) {
    if (pending) return;
    CameraTransitionItem* to = nullptr;
    CameraTransitionItem* from = nullptr;
    for (auto& [object, item] : camTransitionDictionnary) {
        if (object == &node) to = &item;
        // The first node that is on, in list order, counts as the source. The loop runs to the end
        // because the target may stand before or after it.
        if (!from && item.State()) from = &item;
    }
    if (!to) return;
    // With nothing on there is no view to leave, so the target is switched on at once without an
    // effect.
    if (!from) {
        Log::Info("No need to do transition, no node from found");
        to->SetState(true);
        return;
    }
    if (from == to) {
        Log::Info("Node is already active");
        return;
    }
    float time = 0;
    ACameraTransitionBehaviour* transition = GetTransistion(*from->Node(), node, time);
    // Effect and time are replaced together: a mapped entry with a time of 2 but no effect runs
    // the default effect for the default time.
    if (!transition) {
        transition = defaultTransition.Get();
        time = defaultTransitionTime;
    }
    if (!transition) {
        Log::Error("[TransitionBehaviour : {}] : no transition effect for {} to {}", Owner().Name(), from->NodeName(),
                   to->NodeName());
        return;
    }
    // Set before the routine starts, since FinishTransition does nothing without it and the end
    // step would be lost if the routine finished at once.
    pending = Pending{transition, from, to};
    running = StartRoutine(DoTransitionRoutine(transition, time, from, to));
}

Routine TransitionBehaviour::DoTransitionRoutine(ACameraTransitionBehaviour* transition, float transitionTime,
                                                 CameraTransitionItem* fromCam, CameraTransitionItem* toCam) {
    transition->OnTransitionStart(*fromCam, *toCam);
    for (float elapsed = 0; elapsed < transitionTime; elapsed += Time::Delta()) {
        // Progress starts at 0 and stays below 1: a time of 0.5 with frames of 0.125 gives 0,
        // 0.25, 0.5 and 0.75. A time of 0 goes straight from start to end.
        transition->DoTransition(elapsed / transitionTime);
        co_await NextFrame();
    }
    FinishTransition();
}

void TransitionBehaviour::FinishTransition() {
    if (!pending) return;
    const Pending done = *pending;
    // Cleared before the effect is called, so a second call finds nothing to end and
    // IsTransitioning is already false inside OnTransitionEnd.
    pending.reset();
    if (done.transition) done.transition->OnTransitionEnd(*done.from, *done.to);
}

void TransitionBehaviour::OnDisable() {
    // Deactivating the object ends the routine before its last step; take that step here, so that the nodes are
    // left switched and later requests are heard. Disabling only the component lets the routine run on.
    if (!Owner().IsActiveInHierarchy()) FinishTransition();
}

// Back and forth

void TestTransition::Describe(TypeBuilder<TestTransition>& type) {
    type.Field("node1", &TestTransition::node1)
        .Field("node2", &TestTransition::node2)
        .Field("transition", &TestTransition::transition)
        .Field("transitionTime", &TestTransition::transitionTime)
        .Operation("DoTransition", &TestTransition::DoTransition);
}

void TestTransition::OnStart() {
    // An unset node leaves a default item, on which SetState does nothing.
    if (node1) camItem1 = CameraTransitionItem(*node1);
    if (node2) camItem2 = CameraTransitionItem(*node2);
    camItem1.SetState(true);
    camItem2.SetState(false);
}

void TestTransition::DoTransition() {
    if (pendingEnd || !transition) return;
    // Refuses further calls until Finish has run, and tells Finish that there is a run to end.
    pendingEnd = true;
    running = StartRoutine(Run());
}

Routine TestTransition::Run() {
    transition->OnTransitionStart(camItem1, camItem2);
    for (float elapsed = 0; elapsed < transitionTime; elapsed += Time::Delta()) {
        transition->DoTransition(elapsed / transitionTime);
        co_await NextFrame();
    }
    Finish();
}

void TestTransition::Finish() {
    if (!pendingEnd) return;
    pendingEnd = false;
    if (transition) transition->OnTransitionEnd(camItem1, camItem2);
    // Makes the next run go the other way. It must follow OnTransitionEnd: the effects hold
    // pointers to these two members, so after an earlier swap camFrom would refer to the target
    // node and switch off the one that should stay on.
    std::swap(camItem1, camItem2);
}

void TestTransition::OnDisable() {
    // A routine cut off by deactivation never reaches Finish; without this call pendingEnd would
    // stay set and DoTransition would ignore every later request.
    if (!Owner().IsActiveInHierarchy()) Finish();
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::FadeCameraTransitionBehaviour, Morvane::SmoothLerpCameraTransitionBehaviour,
                Morvane::TransitionBehaviour::ToTransitionMap, Morvane::TransitionBehaviour::FromTransitionMap,
                Morvane::TransitionBehaviour, Morvane::TestTransition);
