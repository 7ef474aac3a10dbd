#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/curve.h"
#include "engine/render/components/held_setting.h"
#include "engine/render/components/reflection_probe.h"
#include "engine/render/components/renderers.h"
#include "foundation/data/references.h"
#include "foundation/ranges/range.h"
#include "scene/rendering/billboards.h"

namespace Morvane {

/// The renderer's global shadow distance, metres; 0 before the renderer has started.
float GlobalShadowDistance();
/// Takes the global shadow distance through `hold`, which gives it back when it lets go.
void SetGlobalShadowDistance(Engine::HeldSetting<float>::Hold& hold, float distance);

/// Sets the shadow distance from how far the camera is from a rectangle about a target: near, short shadows that
/// stay sharp; far, long ones. Disabled, it gives back the distance that it found.
class TargetShadowDistance : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TargetShadowDistance>& type);

    Engine::Handle<Engine::SceneObject> targetTransform;  ///< Its layer chooses the camera.
    Engine::Vec2 planeSize{10, 10};  ///< Half-extents along the target's x and z.
    VornTools::RangeFloat distanceRange{5, 100};
    VornTools::RangeFloat shadowRange{20, 150};

    /// The point of the rectangle nearest to `p`, in world space.
    Engine::Vec3 GetClosestPoint(Engine::Vec3 p) const;

private:
    void OnUpdate() override;
    void OnDisable() override { shadows.Release(); }
    TargetCamera camera;
    Engine::HeldSetting<float>::Hold shadows;
};

/// Sets the shadow distance to a constant, or by steps of its object's height, and gives back the distance it
/// found when disabled.
class SetShadowDistance : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetShadowDistance>& type);

    enum class ProcessingType { Constant = 0, StepHeight = 1 };
    struct ShadowDistanceStep {
        static void Describe(Engine::TypeBuilder<ShadowDistanceStep>& type);
        float stepDistance = 0;  ///< A height, metres.
        float shadowDistance = 0;
    };

    ProcessingType processType = ProcessingType::Constant;
    float defaultDistance = 60;
    std::vector<ShadowDistanceStep> stepList;
    float updatePeriod = 0.25f;  ///< Seconds between two steps' checks.

    void SetShadow();
    void ShadowDistance(float distance);
    float CurrentDistance() const { return Owner().Position().y; }

private:
    void OnEnable() override;
    void OnDisable() override;
    bool isInit = false;
    float oldDistance = 0;
    Engine::RoutineHandle repeat;
    Engine::HeldSetting<float>::Hold shadows;
};

/// Sets the shadow distance per camera and per render-quality level, ten times a second. Disabled, it gives back the
/// distance that it found.
class ShadowCamDistance : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ShadowCamDistance>& type);

    struct ShadowCamDistanceItemQuality {
        static void Describe(Engine::TypeBuilder<ShadowCamDistanceItemQuality>& type);
        int quality = 0;  ///< A render-quality level.
        float distance = 60;
        /// Through the hold of the component that applies it.
        void Apply(Engine::HeldSetting<float>::Hold& hold) const { SetGlobalShadowDistance(hold, distance); }
    };
    struct ShadowCamDistanceItem {
        static void Describe(Engine::TypeBuilder<ShadowCamDistanceItem>& type);
        Engine::Handle<Engine::Camera> m_Camera;
        std::vector<ShadowCamDistanceItemQuality> quality;
    };

    std::vector<ShadowCamDistanceItem> cameraSettings;
    std::vector<ShadowCamDistanceItemQuality> defaultSettings;
    float updateFrequency = 10;  ///< Passes a second, in real time.

    void Process();
    /// The entry nearest to the current quality level, the earliest on a tie; none for an empty list.
    static const ShadowCamDistanceItemQuality* GetClosestDistanceItemQuality(
        const std::vector<ShadowCamDistanceItemQuality>& list);

private:
    void OnEnable() override;
    void OnDisable() override {
        running.Stop();
        shadows.Release();
    }
    Engine::Routine Run();
    Engine::RoutineHandle running;
    Engine::HeldSetting<float>::Hold shadows;
    TargetCamera camera;
};

/// Switches the shadows of the light beside it by a boolean: its type as found (or as set) when true, none (or as
/// set) when false.
class ChangeLightShadowType : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ChangeLightShadowType>& type);

    bool copyCurrentShadowTypeForOnState = true;
    Engine::ShadowKind onShadowType = Engine::ShadowKind::None;
    bool copyCurrentShadowTypeForOffState = false;
    Engine::ShadowKind offShadowType = Engine::ShadowKind::None;
    DataType::BooleanReference mState{false};

    bool State() const { return mState.Value(); }
    void SetState(bool value);
    void Refresh();

private:
    void OnEnable() override;
    void Init();
    Engine::Handle<Engine::Light> mLight;
    bool isInit = false;
};

/// Turns the scene's fog on or off while it is enabled, and back as it found it when disabled.
class ChangeFogSettings : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ChangeFogSettings>& type);

    bool fogState = false;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool previousState = false;
    Engine::HeldSetting<bool>::Hold fog;
};

/// Re-renders reflection probes when enabled, when disabled and periodically, at once or one probe at a time.
class UpdateReflectionProbes : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UpdateReflectionProbes>& type);

    bool repeatUpdate = true;
    bool updateOnEnable = true;
    bool updateOnDisable = true;
    float startTime = 0.5f;   ///< Seconds before the first repeat.
    float repeatTime = 0.5f;  ///< Seconds between repeats.
    std::vector<Engine::Handle<Engine::ReflectionProbe>> probes;
    bool useRoutine = false;  ///< One probe at a time.
    float delayBetweenProbeUpdating = 0.1f;

    void UpdateProbes();
    void UpdateProbe(Engine::ReflectionProbe* probe);
    bool IsPassRunning() const { return passRunning; }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine StaggeredPass();
    Engine::RoutineHandle repeat;
    Engine::RoutineHandle pass;
    bool passRunning = false;
};

/// On Android devices, makes the physically based standard materials under a target less glossy by a curve of
/// their metallic value, and gives them their glossiness back when disabled. The materials are the shared ones.
class AndroidAdjustShader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AndroidAdjustShader>& type);

    struct AndroidAdjustShaderItem {
        Engine::Asset<Engine::Material> material;
        bool canBeModify = false;
        std::string propertyName1;
        std::string propertyName2;
        float defaultValue1 = 0.5f;
        float defaultValue2 = 0.5f;

        void Init(Engine::Asset<Engine::Material> m);
        void Apply2(const Engine::Curve& curve) const;
        void Reset() const;
        void Apply(float limit, float multiplyFactor, float addFactor) const;
    };

    Engine::Handle<Engine::SceneObject> target;
    float _limit = 0.9f;
    float _multiplyFactor = 0.5f;
    float _addFactor = 0;
    Engine::Curve adjustCurve = Engine::Curve::Constant(1);  ///< From metallic to a glossiness factor.

    float Limit() const { return _limit; }
    void SetLimit(float value);
    float MultiplyFactor() const { return _multiplyFactor; }
    void SetMultiplyFactor(float value);
    float AddFactor() const { return _addFactor; }
    void SetAddFactor(float value);

    void Init();
    void ApplyValues();
    void ResetValues();
    const std::vector<AndroidAdjustShaderItem>& Items() const { return items; }

private:
    void OnEnable() override;
    void OnDisable() override { ResetValues(); }
    std::map<const Engine::Material*, std::size_t> materialMap;
    std::vector<AndroidAdjustShaderItem> items;
    bool isInit = false;
};

}  // namespace Morvane
