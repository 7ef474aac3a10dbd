#pragma once

#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/core/behaviour.h"
#include "engine/core/maths/color.h"
#include "foundation/helpers/int_vectors.h"

namespace Morvane {

/// One entry of a weighted list of assets: a model template, a texture.
struct ObjectData {
    static void Describe(Engine::TypeBuilder<ObjectData>& type);

    Engine::Asset<Engine::DataAsset> obj;
    int weight = 1;  ///< 0 or less never chosen.
};

/// A weighted list of assets, drawn from with an index in [0, GetCount()).
struct Objects {
    static void Describe(Engine::TypeBuilder<Objects>& type);

    std::vector<ObjectData> objList;

    /// The sum of the weights.
    int GetCount() const;
    /// The entry whose weight range holds `index`; the first entry, with a logged line, when none does; none for an
    /// empty list.
    const ObjectData* GetData(int index) const;
};

struct ColorData {
    static void Describe(Engine::TypeBuilder<ColorData>& type);

    Engine::Color color = Engine::Colors::White;
    int weight = 1;
};

/// A weighted list of colours, as Objects.
struct Colors {
    static void Describe(Engine::TypeBuilder<Colors>& type);

    std::vector<ColorData> colorList;

    int GetCount() const;
    const ColorData* GetData(int index) const;
};

/// A one-dimensional Kalman filter with a constant model: each update moves the estimate towards the measurement
/// by a gain that starts near 1 and settles as the variance shrinks. A plain value.
struct KalmanFilter {
    static void Describe(Engine::TypeBuilder<KalmanFilter>& type);

    float Q = 1e-6f;  ///< Process noise.
    float R = 0.01f;  ///< Measurement noise.
    float P = 1;      ///< Estimate variance.
    float K = 0;      ///< Gain of the last update.
    float X = 0;      ///< Estimate.

    float update(float measurement);
    void measurementUpdate();
    /// Forgets the estimate; Q and R stay.
    void Reset();
};

/// The same filter on a 3D vector, one gain for all three components.
struct KalmanFilterVector3 {
    static void Describe(Engine::TypeBuilder<KalmanFilterVector3>& type);

    float Q = 1e-6f;
    float R = 0.01f;
    float P = 1;
    float K = 0;
    Engine::Vec3 X{0};

    Engine::Vec3 update(Engine::Vec3 measurement);
    void measurementUpdate();
    void Reset();
};

/// Keeps traffic going: it spawns random models (cars) on random path templates, each path animated by its
/// "Take 001" clip, paints each with a random colour or detail texture, and lets each remove itself when its path
/// has played out. It owns nothing it spawned: the instances live under its object and end themselves.
///
///   {"type": "AnimatedItemSpawner", "numberOfModelsAtStart": 3, "spawnTime": [2, 5], "curves": ["templates/lane"],
///    "models": {"objList": [{"obj": "templates/car", "weight": 2}]}, "randomTexture": true, "isHdPipelineP": true,
///    "colors": {"colorList": [{"color": "#B02020"}]}}
class AnimatedItemSpawner : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AnimatedItemSpawner>& type);

    int numberOfModelsAtStart = 0;
    Engine::Vec2 spawnTime{5, 10};  ///< Least and most seconds between two spawns.
    std::vector<Engine::Asset<Engine::Template>> curves;
    Objects models;
    bool randomTexture = false;
    bool isHdPipelineP = false;  ///< Paint by colour, for materials of the "HdPipeline/" shaders.
    std::string slotTextureName = "_DetailAlbedoMap";
    std::string partialMaterialName = "CAR_Peinture";
    Objects textures;
    Colors colors;
    float timeBeforeNextModel = 0;
    int modelCreatedCount = 0;

    /// Spawns one item whose path starts at `percent` (0 to 1) of its length. Null, with a logged error, without
    /// paths or models.
    Engine::SceneObject* CreateNewItem(float percent);
    /// Starts one more spawn loop.
    void NewCarIsReady();

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine SpawnLoop();
    void Paint(Engine::SceneObject& model, int textureIndex, int colorIndex) const;

    std::vector<Engine::RoutineHandle> loops;
};

/// Added to each spawned path instance: destroys it, with its model, once its path animation has played out.
class AnimatedItemLife : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AnimatedItemLife>& type);

    Engine::Handle<Engine::ClipPlayer> animation;

    /// Schedules the end after what is left of the clip from `percent` of it.
    void Init(float percent);
    void AnimationIsOver();

private:
    Engine::RoutineHandle end;
};

/// Turns a wheel from the movement of the body it hangs on (its parent), one turn per circumference travelled,
/// and with `doWheelAngle` steers it by the body's turn rate, smoothed by a Kalman filter. A frame that takes no
/// time changes nothing.
class WheelAnimation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<WheelAnimation>& type);

    float wheelsDiameter = 0.5f;  ///< Metres.
    VornTools::AxisVector3 parentForwardAxis{VornTools::AxisVector3::AxisEnum::AxisZ};
    VornTools::AxisVector3 wheelRotateAxis{VornTools::AxisVector3::AxisEnum::AxisX};
    bool doWheelAngle = false;
    VornTools::AxisVector3 parentUpAxis{VornTools::AxisVector3::AxisEnum::AxisY};
    VornTools::AxisVector3 wheelUpAxis{VornTools::AxisVector3::AxisEnum::AxisY};
    Engine::Vec3 previousPosition{0};
    Engine::Vec3 previousSpeed{0};
    Engine::Vec3 previousForward{0};
    float currentWheelRotation = 0;  ///< Degrees, in [0, 360).
    float currentWheelAngle = 0;     ///< Filtered steering, degrees.
    float angleError = 0;
    float speedUpdateFactor = 0.9f;  ///< Weight of a new speed sample.
    float angleUpdateFactor = 0.9f;
    float angleMultiplier = 0.5f;  ///< From turn rate, degrees a second, to steering degrees.
    Engine::Quat initialRotation{1, 0, 0, 0};
    Engine::Quat directionRotation{1, 0, 0, 0};
    Engine::Quat speedRotation{1, 0, 0, 0};
    KalmanFilter kf;

private:
    void OnEnable() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;
    Engine::Vec3 BodyForward() const;
};

}  // namespace Morvane
