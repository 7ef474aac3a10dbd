#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "foundation/helpers/int_vectors.h"

namespace Morvane {

/// Draws the screen-copy object's camera: it draws no scene objects and copies the reduced picture of
/// DownscaleRenderingImageEffect over the screen, stretched.
class DownscaleRenderer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DownscaleRenderer>& type);

    Engine::Handle<Engine::Camera> mCamera;
    Engine::Asset<Engine::RenderTexture> rt;  ///< The picture to copy; set by the effect.

private:
    void OnEnable() override;
    void OnDisable() override;
    bool isInit = false;
};

/// Renders the camera beside it at a reduced resolution and stretches that over the screen, so that the pixels
/// drawn stay near a reference whatever the screen. While the reduction is on, a screen-copy camera below its
/// object ("DownscaleRenderer") takes the camera's tag, pose and projection, so that code looking for the main
/// camera finds one that measures the screen. It owns that object and the reduced target.
///
///   {"type": "DownscaleRenderingImageEffect", "mode": "ReferenceResolution", "referenceResolution": [1280, 800]}
class DownscaleRenderingImageEffect : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DownscaleRenderingImageEffect>& type);

    enum class DownscaleMode { ConstantScale = 0, ReferenceResolution = 1 };

    DownscaleMode mode = DownscaleMode::ReferenceResolution;
    Engine::TextureFilter filtermode = Engine::TextureFilter::Bilinear;
    float scale = 0.5f;
    bool checkMinResolution = true;
    VornTools::IntVector2 minScaleReferenceResolution{640, 480};
    bool checkMaxResolution = true;
    VornTools::IntVector2 maxScaleReferenceResolution{1680, 1050};
    VornTools::IntVector2 referenceResolution{1280, 800};
    bool onlyDoScaleDown = true;

    bool State() const { return _state; }
    void SetState(bool value);
    float CurrentScale() const { return currentScale; }
    const Engine::Asset<Engine::RenderTexture>& Target() const { return rt; }
    /// The screen-copy object's camera; null before the first enable.
    Engine::Camera* ScreenCopy() const { return rd ? rd->Owner().Get<Engine::Camera>() : nullptr; }

    void SetStateOn();
    void SetStateOff();
    void InitRenderTexture();
    void ProcessScaleFactor();
    float CalculateConstanteScale() const;
    float CalculateReferenceResolution() const;
    static float GetScaleForMatch(Engine::Vec2 currentResolution, Engine::Vec2 targetResolution);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override;
    void OnDestroy() override;
    void Init();
    /// The screen size in pixels times the viewport's.
    Engine::Vec2 CurrentResolution() const;
    Engine::IVec2 ScreenSize() const;

    bool isInit = false;
    Engine::Handle<Engine::Camera> mCamera;
    Engine::Asset<Engine::RenderTexture> rt;
    Engine::Handle<DownscaleRenderer> rd;
    float currentScale = 1;
    int currentScreenWidth = 0;
    int currentScreenHeight = 0;
    Engine::Rect currentCameraViewportRect{0, 0, 1, 1};
    bool _state = false;
    std::string currentTag;
};

}  // namespace Morvane
