#pragma once

#include <map>

#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_2d.h"

namespace Morvane::Bindings {

class TriggerDetection;

/// The detectors that hold an object, newest first.
using DetectorList = std::vector<Engine::Handle<TriggerDetection>>;

/// Tells whether anything is inside the trigger volumes of its object, counting each object's colliders. The
/// detectors of the run share one table of which detectors hold which object, and announce each change of it.
/// An object that is deactivated or destroyed inside leaves at the next frame, since it can report no exit.
class TriggerDetection : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<TriggerDetection>& type);

    bool checkTags = false;  ///< Only objects whose tag is in tagList count.
    std::vector<std::string> tagList;
    Engine::DesignerEvent<bool> onStateChange;

    /// True while anything is inside.
    bool State() const { return mState; }

    void AddSceneObject(const Engine::Handle<Engine::SceneObject>& go);
    void RemoveSceneObject(const Engine::Handle<Engine::SceneObject>& go);

    /// The object and the detectors that hold it now; none when no detector does. The handle may be of an object
    /// that was destroyed. The list is the shared table's own: read it during the call, and leave it as it is.
    static Engine::Event<const Engine::Handle<Engine::SceneObject>&, const DetectorList*>& onObjectDetectionChange();

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void OnUpdate() override;
    void OnDisable() override;
    void SetState(bool state);
    bool Counts(const Engine::SceneObject& object) const;

    bool mState = false;
    std::vector<std::pair<Engine::Handle<Engine::SceneObject>, int>> insideMap;
};

/// What the list-based detectors share: a plain list of what is inside or in contact, no counts and no table.
class ListDetection : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<ListDetection>& type);

    bool checkTags = false;
    std::vector<std::string> tagList;
    Engine::DesignerEvent<bool> onStateChange;

    bool State() const { return mState; }
    const std::vector<Engine::Handle<Engine::SceneObject>>& Inside() const { return insideList; }

protected:
    void Enter(Engine::SceneObject* other);
    void Exit(Engine::SceneObject* other);

private:
    void OnUpdate() override;
    void OnDisable() override;
    void SetState(bool state);

    bool mState = false;
    std::vector<Engine::Handle<Engine::SceneObject>> insideList;
};

/// Flat trigger boxes.
class Trigger2dDetection : public ListDetection {
public:
    void OnTriggerEnter2d(Engine::BoxCollider2d& other) override { Enter(&other.Owner()); }
    void OnTriggerExit2d(Engine::BoxCollider2d& other) override { Exit(&other.Owner()); }
};

/// Solid contacts: what touches the object's colliders.
class CollisionDetection : public ListDetection {
public:
    void OnCollisionEnter(const Engine::Collision& collision) override { Enter(collision.Object()); }
    void OnCollisionExit(const Engine::Collision& collision) override { Exit(collision.Object()); }
};

class Collision2dDetection : public ListDetection {
public:
    void OnCollisionEnter2d(Engine::BoxCollider2d& other) override { Enter(&other.Owner()); }
    void OnCollisionExit2d(Engine::BoxCollider2d& other) override { Exit(&other.Owner()); }
};

/// Switches objects by which detectors hold a detected object.
class ObjectDetectionTest : public Engine::Behaviour {
public:
    struct ObjectDetectionTestItem {
        enum class CheckTypeEnum { OnlyCheckFirst = 0, CheckAll = 1, NeedAll = 2 };
        static void Describe(Engine::TypeBuilder<ObjectDetectionTestItem>& type);

        std::string itemName;
        std::vector<std::string> triggerNames;  ///< Names of the objects that carry the detectors.
        CheckTypeEnum checkType = CheckTypeEnum::OnlyCheckFirst;
        bool invert = false;
        std::vector<Engine::Handle<Engine::SceneObject>> targets;

        bool Outcome(const std::vector<std::string>& detectors) const;
    };

    static void Describe(Engine::TypeBuilder<ObjectDetectionTest>& type);

    std::vector<ObjectDetectionTestItem> items;

    const std::string& LastTriggerName() const { return lastTriggerName; }

private:
    void OnEnable() override;
    void OnDetectionChange(const Engine::Handle<Engine::SceneObject>& go, const DetectorList* detectors);

    std::string lastTriggerName;
    std::vector<std::string> lastTriggerNames;
};

}  // namespace Morvane::Bindings
