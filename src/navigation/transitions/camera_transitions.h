#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"

namespace Morvane {

/// One camera node: a scene object with a camera somewhere below it. Switching the node switches the camera
/// controllers below it too. It refers to the node and owns nothing.
class CameraTransitionItem {
public:
    CameraTransitionItem() = default;
    explicit CameraTransitionItem(Engine::SceneObject& cameraNode) : mCameraNode(&cameraNode) {}

    /// The first camera at or below the node, inactive ones included; null when the node has none.
    Engine::Camera* mCamera();
    bool State() const { return mCameraNode && mCameraNode->IsActiveInHierarchy(); }
    void SetState(bool on);
    std::string NodeName() const { return mCameraNode ? mCameraNode->Name() : std::string(); }
    Engine::SceneObject* Node() const { return mCameraNode.Get(); }

private:
    Engine::Handle<Engine::SceneObject> mCameraNode;
    Engine::Handle<Engine::Camera> cachedCamera;
};

/// An effect that moves the view from one camera node to another: started, stepped with a progress in [0, 1),
/// ended. The effects below are its kinds.
class ACameraTransitionBehaviour : public Engine::Behaviour {
public:
    virtual void OnTransitionStart(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) = 0;
    virtual void OnTransitionEnd(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) = 0;
    virtual void DoTransition(float transitionProgress) = 0;
};

/// Fades through a full-screen curtain; the nodes switch when it is opaque.
class FadeCameraTransitionBehaviour : public ACameraTransitionBehaviour {
public:
    static void Describe(Engine::TypeBuilder<FadeCameraTransitionBehaviour>& type);
    Engine::Handle<Engine::CanvasGroup> canvas;

    void OnTransitionStart(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) override;
    void OnTransitionEnd(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) override;
    void DoTransition(float transitionProgress) override;

private:
    void OnEnable() override;
    CameraTransitionItem* camFrom = nullptr;
    CameraTransitionItem* camTo = nullptr;
};

/// Flies a camera of its own from the source camera to the target camera, following the target if it moves.
class SmoothLerpCameraTransitionBehaviour : public ACameraTransitionBehaviour {
public:
    static void Describe(Engine::TypeBuilder<SmoothLerpCameraTransitionBehaviour>& type);
    Engine::Handle<Engine::Camera> transitionCamera;
    Engine::Handle<Engine::CanvasGroup> canvas;  ///< Optional overlay during the flight.

    void OnTransitionStart(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) override;
    void OnTransitionEnd(CameraTransitionItem& fromCamera, CameraTransitionItem& toCamera) override;
    void DoTransition(float transitionProgress) override;

private:
    void OnEnable() override;
    CameraTransitionItem* camFrom = nullptr;
    CameraTransitionItem* camTo = nullptr;
    bool lerpFocal = false;
};

/// Keeps a scene's camera nodes, exactly one of them on, and moves the view between them with the effect mapped for
/// each pair, or the default one. One transition runs at a time; requests meanwhile are dropped.
class TransitionBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TransitionBehaviour>& type);

    struct ToTransitionMap {
        static void Describe(Engine::TypeBuilder<ToTransitionMap>& type);
        Engine::Handle<Engine::SceneObject> node;
        Engine::Handle<ACameraTransitionBehaviour> transition;
        float transitionTime = 0.5f;  ///< Seconds of scaled time.
    };
    struct FromTransitionMap {
        static void Describe(Engine::TypeBuilder<FromTransitionMap>& type);
        Engine::Handle<Engine::SceneObject> node;
        std::vector<ToTransitionMap> toMap;

        /// False, with no effect and a time of 1, when the target has no entry.
        bool GetTransition(const Engine::SceneObject& toNode, ACameraTransitionBehaviour*& transition,
                           float& transitionTime) const;
        void SetTransition(Engine::SceneObject& toNode, ACameraTransitionBehaviour* transition, float transitionTime);
        void RemoveTransition(const Engine::SceneObject& toNode);
    };

    Engine::Handle<ACameraTransitionBehaviour> defaultTransition;
    float defaultTransitionTime = 0.5f;
    std::vector<Engine::Handle<Engine::SceneObject>> nodeList;
    std::vector<FromTransitionMap> transitionMap;

    void DoTransitionTo(const std::string& nodeName);
    void DoTransitionToSceneObject(Engine::Handle<Engine::SceneObject> go);
    /// The mapped effect of a pair and its time; none, with a time of -1 when the source has no entry.
    ACameraTransitionBehaviour* GetTransistion(const Engine::SceneObject& fromGo, const Engine::SceneObject& toGo,
                                               float& time) const;
    void SetTransistion(Engine::SceneObject& fromGo, Engine::SceneObject& toGo, ACameraTransitionBehaviour* tr,
                        float time);
    void RemoveTransistion(const Engine::SceneObject& fromGo, const Engine::SceneObject& toGo);

    bool IsTransitioning() const { return pending.has_value(); }

private:
    void OnStart() override;
    void OnDisable() override;
    void Init();
    void TransitionTo(Engine::SceneObject& node);
    Engine::Routine DoTransitionRoutine(ACameraTransitionBehaviour* transition, float transitionTime,
                                        CameraTransitionItem* fromCam, CameraTransitionItem* toCam);
    void FinishTransition();

    std::vector<std::pair<Engine::SceneObject*, CameraTransitionItem>> camTransitionDictionnary;
    Engine::RoutineHandle running;
    struct Pending {
        Engine::Handle<ACameraTransitionBehaviour> transition;
        CameraTransitionItem* from = nullptr;
        CameraTransitionItem* to = nullptr;
    };
    std::optional<Pending> pending;
    bool isInit = false;
};

/// Runs one effect between two fixed nodes, back and forth.
class TestTransition : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TestTransition>& type);
    Engine::Handle<Engine::SceneObject> node1;
    Engine::Handle<Engine::SceneObject> node2;
    Engine::Handle<ACameraTransitionBehaviour> transition;
    float transitionTime = 0.5f;

    void DoTransition();

private:
    void OnStart() override;
    void OnDisable() override;
    Engine::Routine Run();
    void Finish();

    CameraTransitionItem camItem1;
    CameraTransitionItem camItem2;
    Engine::RoutineHandle running;
    bool pendingEnd = false;
};

}  // namespace Morvane
