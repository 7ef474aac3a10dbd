/*
 * Tracks which scene objects are inside trigger volumes or in contact, and switches other objects
 * by the result. A trigger detector counts each object's colliders, raises its own state event
 * when it fills or empties, and enters itself in a table, shared by the trigger detectors, from
 * object to holding detectors. Changes of that table go out through one static event, which the
 * detection test turns into a list of names and checks against its items. The list detectors keep
 * to their own list and never touch the table.
 */
#include "bindings/detection/trigger_detection.h"

#include "foundation/markers/field_markers.h"

namespace Morvane::Bindings {
namespace {

using ObjectHandle = Engine::Handle<Engine::SceneObject>;

// Built at the first call. An object has an entry only while some detector holds it:
// AddSceneObject fills the list it creates, and RemoveSceneObject erases the entry along with its
// last detector.
std::map<ObjectHandle, DetectorList>& DetectionMap() {
    static std::map<ObjectHandle, DetectorList> map;
    return map;
}

/// Destroyed, or no longer active: it can tell no exit any more.
bool Gone(const ObjectHandle& object) {
    return !object || !object->IsActiveInHierarchy();
}

bool TagAllowed(bool checkTags, const std::vector<std::string>& tagList, const Engine::SceneObject& object) {
    return !checkTags || std::ranges::find(tagList, object.Tag()) != tagList.end();
}

std::string NameOf(const ObjectHandle& object) {
    return object ? object->Name() : std::string("(destroyed)");
}

}  // namespace

// Trigger volumes

void TriggerDetection::Describe(Engine::TypeBuilder<TriggerDetection>& type) {
    type.Field("checkTags", &TriggerDetection::checkTags);
    VornTools::Mark(type.Field("tagList", &TriggerDetection::tagList), VornTools::VornArrayToolsAttribute{});
    type.Field("onStateChange", &TriggerDetection::onStateChange)
        .Property("State", &TriggerDetection::State);
}

Engine::Event<const ObjectHandle&, const DetectorList*>& TriggerDetection::onObjectDetectionChange() {
    static Engine::Event<const ObjectHandle&, const DetectorList*> event;
    return event;
}

bool TriggerDetection::Counts(const Engine::SceneObject& object) const {
    return TagAllowed(checkTags, tagList, object);
}

void TriggerDetection::OnTriggerEnter(Engine::Collider& other) {
    if (!Counts(other.Owner())) return;
    Engine::Log::Info("[TriggerDetection] {} enters {} - State {}", other.Name(), Name(), mState ? "True" : "False");
    AddSceneObject(&other.Owner());
}

void TriggerDetection::OnTriggerExit(Engine::Collider& other) {
    if (!Counts(other.Owner())) return;
    RemoveSceneObject(&other.Owner());
    Engine::Log::Info("[TriggerDetection] {} leaves {} - State {}", other.Name(), Name(), mState ? "True" : "False");
}

void TriggerDetection::SetState(bool state) {
    if (state == mState) return;
    mState = state;
    onStateChange.Raise(state);
}

void TriggerDetection::AddSceneObject(const ObjectHandle& go) {
    auto entry = std::ranges::find(insideMap, go, &std::pair<ObjectHandle, int>::first);
    if (entry == insideMap.end()) entry = insideMap.insert(insideMap.end(), {go, 0});
    // Copied before SetState raises its event: a listener that adds or removes an object changes
    // insideMap, and entry may then dangle.
    const int count = ++entry->second;
    SetState(true);
    // A second collider of the same object takes the count from 1 to 2 and stops here; only the
    // first puts the detector into the table.
    if (count != 1) return;
    DetectorList& detectors = DetectionMap()[go];
    const Engine::Handle<TriggerDetection> self(this);
    if (std::ranges::find(detectors, self) != detectors.end()) return;
    detectors.insert(detectors.begin(), self);
    onObjectDetectionChange().Raise(go, &detectors);
}

// The handle passed must not be an element of insideMap itself, because the erase below would
// destroy it while it is still needed. OnUpdate and OnDisable therefore pass handles from a copy.
void TriggerDetection::RemoveSceneObject(const ObjectHandle& go) {
    const auto entry = std::ranges::find(insideMap, go, &std::pair<ObjectHandle, int>::first);
    if (entry != insideMap.end()) {
        // With two colliders inside, the first exit takes 2 to 1 and returns, leaving state and
        // table alone.
        if (--entry->second > 0) return;
        insideMap.erase(entry);
    }
    if (insideMap.empty()) SetState(false);
    auto& map = DetectionMap();
    const auto listed = map.find(go);
    if (listed == map.end()) return;
    std::erase(listed->second, Engine::Handle<TriggerDetection>(this));
    if (!listed->second.empty()) {
        onObjectDetectionChange().Raise(go, &listed->second);
    } else {
        // Copied because go may be the key of the entry erased next, and the listeners still need
        // the handle.
        const ObjectHandle object = go;
        map.erase(listed);
        onObjectDetectionChange().Raise(object, nullptr);
    }
}

void TriggerDetection::OnUpdate() {
    if (insideMap.empty()) return;
    std::vector<ObjectHandle> gone;
    for (const auto& [object, count] : insideMap) {
        if (Gone(object)) gone.push_back(object);
    }
    for (const ObjectHandle& object : gone) RemoveSceneObject(object);
}

void TriggerDetection::OnDisable() {
    // Walks a copy and looks each object up again, because a removal raises events whose listeners
    // may change insideMap.
    auto tracked = insideMap;
    for (auto& [object, count] : tracked) {
        const auto entry = std::ranges::find(insideMap, object, &std::pair<ObjectHandle, int>::first);
        if (entry == insideMap.end()) continue;
        // Set to 1 so that one removal is enough: a count of 3 would only drop to 2 and leave the
        // object in the table.
        entry->second = 1;
        RemoveSceneObject(object);
    }
    insideMap.clear();
    SetState(false);
}

// Plain lists

void ListDetection::Describe(Engine::TypeBuilder<ListDetection>& type) {
    type.Field("checkTags", &ListDetection::checkTags);
    VornTools::Mark(type.Field("tagList", &ListDetection::tagList), VornTools::VornArrayToolsAttribute{});
    type.Field("onStateChange", &ListDetection::onStateChange)
        .Property("State", &ListDetection::State);
}

void ListDetection::SetState(bool state) {
    if (state == mState) return;
    mState = state;
    onStateChange.Raise(state);
}

void ListDetection::Enter(Engine::SceneObject* other) {
    if (!other || !TagAllowed(checkTags, tagList, *other)) return;
    const ObjectHandle object(other);
    // Listed once however many of its colliders arrive, so a single Exit takes it out.
    if (std::ranges::find(insideList, object) == insideList.end()) insideList.push_back(object);
    SetState(true);
}

void ListDetection::Exit(Engine::SceneObject* other) {
    if (!other || !TagAllowed(checkTags, tagList, *other)) return;
    std::erase(insideList, ObjectHandle(other));
    if (insideList.empty()) SetState(false);
}

void ListDetection::OnUpdate() {
    if (insideList.empty()) return;
    std::erase_if(insideList, Gone);
    if (insideList.empty()) SetState(false);
}

void ListDetection::OnDisable() {
    insideList.clear();
    SetState(false);
}

// Switching by detectors

void ObjectDetectionTest::ObjectDetectionTestItem::Describe(Engine::TypeBuilder<ObjectDetectionTestItem>& type) {
    type.Field("itemName", &ObjectDetectionTestItem::itemName)
        .Field("triggerNames", &ObjectDetectionTestItem::triggerNames)
        .Field("checkType", &ObjectDetectionTestItem::checkType)
        .Field("invert", &ObjectDetectionTestItem::invert)
        .Field("targets", &ObjectDetectionTestItem::targets);
}

// With detectors B, A and the single trigger name A, OnlyCheckFirst is false, as B is in front,
// while CheckAll and NeedAll are true. With no trigger names, NeedAll is true and the other two
// are false.
bool ObjectDetectionTest::ObjectDetectionTestItem::Outcome(const std::vector<std::string>& detectors) const {
    auto held = [&](const std::string& name) { return std::ranges::find(detectors, name) != detectors.end(); };
    switch (checkType) {
        case CheckTypeEnum::OnlyCheckFirst:
            return !detectors.empty() && std::ranges::find(triggerNames, detectors.front()) != triggerNames.end();
        case CheckTypeEnum::CheckAll:
            return std::ranges::any_of(triggerNames, held);
        case CheckTypeEnum::NeedAll:
            return std::ranges::all_of(triggerNames, held);
    }
    return false;
}

void ObjectDetectionTest::Describe(Engine::TypeBuilder<ObjectDetectionTest>& type) {
    type.Field("items", &ObjectDetectionTest::items).Property("lastTriggerName", &ObjectDetectionTest::LastTriggerName);
}

void ObjectDetectionTest::OnEnable() {
    // Only changes from here on are heard; what the detectors already hold is not replayed.
    WhileEnabled(TriggerDetection::onObjectDetectionChange().Subscribe(
        [this](const ObjectHandle& go, const DetectorList* detectors) { OnDetectionChange(go, detectors); }));
}

void ObjectDetectionTest::OnDetectionChange(const ObjectHandle& go, const DetectorList* detectors) {
    // An object that no detector holds any more leaves the targets and lastTriggerNames as they
    // are. Entering the same detectors again then gives an equal list and switches nothing.
    if (!detectors) {
        Engine::Log::Info("Detect Trigger on Object {} - NULL ", NameOf(go));
        return;
    }
    std::vector<std::string> names;
    for (const auto& detector : *detectors) names.push_back(detector ? detector->Name() : std::string());
    // The same newest detector may stand over a different list: only the same list changes nothing.
    if (names.empty() || names == lastTriggerNames) return;
    lastTriggerNames = names;
    lastTriggerName = names.front();
    Engine::Log::Info("Detect Trigger on Object {} - {}", NameOf(go), lastTriggerName);
    for (const auto& item : items) {
        // An outcome equal to invert switches the targets off. A target listed in two items ends
        // up as the later one decides.
        const bool active = item.Outcome(names) != item.invert;
        for (const auto& target : item.targets) {
            if (target) target->SetActive(active);
        }
    }
}

ENGINE_REGISTER(TriggerDetection, Trigger2dDetection, CollisionDetection, Collision2dDetection, ObjectDetectionTest);

}  // namespace Morvane::Bindings
