#pragma once

#include <string>
#include <vector>

#include "engine/core/maths/curve.h"
#include "engine/media/audio_source.h"
#include "engine/render/components/material.h"
#include "engine/render/components/renderers.h"
#include "foundation/ranges/range.h"
#include "ui/motion/tweens.h"

namespace Morvane {

/// Fades an audio source's volume between two levels, as a camera animation fades its sound in and out.
class TweenAudioSource : public TweenBase {
public:
    static void Describe(Engine::TypeBuilder<TweenAudioSource>& type);

    Engine::Handle<Engine::AudioSource> source;  ///< Its own object's when none.
    float fromVolume = 0;
    float toVolume = 1;

    /// The tween of `go`, added when it has none, played forward from its present volume over `_duration` seconds.
    static void TweewAudio(Engine::SceneObject& go, float _fromVolume, float _toVolume, float _duration);

    float GetValue() const override;
    void SetValue(float value) override;

protected:
    void Init() override;
};

/// Moves a colour property of its renderer's own material between two colours.
class TweenMaterialColor : public TweenBase {
public:
    static void Describe(Engine::TypeBuilder<TweenMaterialColor>& type);

    Engine::Handle<Engine::MeshRenderer> target;  ///< Its own object's when none.
    std::string propertyName = "_Color";
    Engine::Color color1 = Engine::Colors::Black;
    Engine::Color color2 = Engine::Colors::White;

    const std::string& MaterialProperty() const { return propertyName; }
    void SetMaterialProperty(const std::string& name) { propertyName = name; }

    float GetValue() const override { return currentValueCached; }
    void SetValue(float value) override;

protected:
    void Init() override;

private:
    Engine::Asset<Engine::Material> _material;
    float currentValueCached = 0;
};

/// Moves colour properties of several materials at once, each along its own curve. A target drives a shared
/// material, which changes every renderer that uses it, or a copy that it puts in the shared material's slot.
class TweenMaterialColorMulti : public TweenBase {
public:
    struct MaterialTarget {
        static void Describe(Engine::TypeBuilder<MaterialTarget>& type);

        Engine::Handle<Engine::MeshRenderer> mRenderer;
        int materialId = 0;  ///< Into the renderer's shared materials.
        std::string propertyName = "_Color";
        bool useSharedMaterial = false;
        Engine::Color color1 = Engine::Colors::Black;
        Engine::Color color2 = Engine::Colors::White;
        Engine::Curve curve = Engine::Curve::Linear();
        Engine::Asset<Engine::Material> _material;

        const std::string& MaterialProperty() const { return propertyName; }
        /// The names an authoring tool may offer; none are known here.
        static std::vector<std::string> PropertyNameList() { return {}; }

        void Init();
        void Set(float value) const;
    };

    static void Describe(Engine::TypeBuilder<TweenMaterialColorMulti>& type);

    std::vector<MaterialTarget> targets;

    /// -1 before the first value, so that the first one always reaches the materials.
    float GetValue() const override { return currentValueCached; }
    void SetValue(float value) override;

protected:
    void Init() override;

private:
    float currentValueCached = -1;
};

/// Moves a float property of its renderer's own material across a range.
class TweenMaterialValue : public TweenBase {
public:
    static void Describe(Engine::TypeBuilder<TweenMaterialValue>& type);

    Engine::Handle<Engine::MeshRenderer> target;  ///< Its own object's when none.
    std::string propertyName;
    VornTools::RangeFloat propertyRange{0, 1};

    float GetValue() const override;
    void SetValue(float value) override;

protected:
    void Init() override;

private:
    Engine::Asset<Engine::Material> _material;
};

}  // namespace Morvane
