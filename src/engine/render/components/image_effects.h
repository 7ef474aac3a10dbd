#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"

namespace Engine {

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
};

/// The effect stack of a camera: bloom and colour grading over what it draws. It follows its profile, or its own
/// settings without one, and only runs at quality levels that have effects.
class ImageEffects : public Behaviour {
public:
    static void Describe(TypeBuilder<ImageEffects>& type);

    Asset<EffectProfile> profile;
    /// Used while no profile is set.
    Asset<EffectProfile> own;

    const EffectProfile& Settings();

private:
    void OnEnable() override;
    void OnDisable() override;
    void Apply(RenderTexture& source, RenderTexture* destination);
};

}  // namespace Engine
