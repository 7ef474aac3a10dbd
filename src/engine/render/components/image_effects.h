#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"

namespace Engine {

/// The scale that gives a picture of `current` pixels as many pixels as one of `target`, keeping its shape:
/// 1 / sqrt(current area / target area).
float GetScaleForMatch(Vec2 current, Vec2 target);
/// A chosen scale kept between those that give the areas of a least and a largest resolution; the largest wins
/// when they conflict.
float ConstantDownscale(Vec2 current, float scale, std::optional<Vec2> least, std::optional<Vec2> largest);

/// The downscale step of the effect stack: the camera's picture is reduced before the other effects run, and the
/// last pass stretches it back over the destination.
struct DownscaleModel {
    enum class DownscaleMode { ConstantScale = 0, ReferenceResolution = 1 };

    struct Settings {
        static void Describe(TypeBuilder<Settings>& type);
        static Settings defaultSettings() { return {}; }

        DownscaleMode mode = DownscaleMode::ReferenceResolution;
        float scale = 0.5f;
        bool checkMinResolution = true;
        int minReferenceResolutionWidth = 640;
        int minReferenceResolutionHeight = 480;
        bool checkMaxResolution = true;
        int maxReferenceResolutionWidth = 1680;
        int maxReferenceResolutionHeight = 1050;
        int referenceResolutionWidth = 1280;
        int referenceResolutionHeight = 800;
        bool onlyDoScaleDown = true;
    };

    static void Describe(TypeBuilder<DownscaleModel>& type);

    bool enabled = false;
    Settings m_Settings;  ///< "settings" in JSON.

    const Settings& settings() const { return m_Settings; }
    void SetSettings(const Settings& value) { m_Settings = value; }
    void Reset() { m_Settings = Settings::defaultSettings(); }
};

/// Computes the downscale step's factor for the camera that the stack draws, from its model.
class DownscaleComponent {
public:
    /// Each frame, before the picture is processed.
    void Bind(const DownscaleModel& model, IVec2 cameraPixels, bool interrupted);

    /// The model is enabled, the factor is not 1 and the stack is not interrupted.
    bool active() const;
    /// By the mode (1 for any other), at most 1 with onlyDoScaleDown.
    float GetScaleFactor() const;
    float CalculateConstanteScale() const;
    float CalculateReferenceResolution() const;

private:
    const DownscaleModel* model = nullptr;
    Vec2 current{0};
    bool interrupted = false;
};

/// The settings of the image effects, as a designer makes them: a profile that several cameras may share.
class EffectProfile : public DataAsset {
public:
    static void Describe(TypeBuilder<EffectProfile>& type);

    bool grading = true;
    float exposure = 0;     ///< Stops.
    float contrast = 1;     ///< 1 keeps it.
    float saturation = 1;   ///< 0 is grey.
    float temperature = 0;  ///< Warmer above 0, cooler below.
    Color filter = Colors::White;
    bool bloom = true;
    float bloomThreshold = 0.8f;  ///< Linear brightness above which light spills.
    float bloomIntensity = 0.6f;
    int bloomLevels = 4;  ///< How far it spills: each level halves the picture.
    DownscaleModel downscaler;
};

/// The effect stack of a camera: a downscale step, bloom and colour grading over what it draws. It follows its
/// profile, or its own settings without one, and only runs at quality levels that have effects.
class ImageEffects : public Behaviour {
public:
    static void Describe(TypeBuilder<ImageEffects>& type);

    Asset<EffectProfile> profile;
    /// Used while no profile is set.
    Asset<EffectProfile> own;

    const EffectProfile& Settings();
    const DownscaleComponent& Downscale() const { return downscale; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Apply(RenderTexture& source, RenderTexture* destination);

    DownscaleComponent downscale;
};

}  // namespace Engine
