#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// Sets, every frame, how many screen pixels one unit of its root canvas covers. Besides the usual policies it
/// can keep one unit a pixel while the screen lies within a band of resolutions, and scale only by how far the
/// screen lies outside it: tablets and small phones get a scaled UI, usual screens a pixel-exact one. The canvas
/// is written only when a value changes.
class VornCanvasScaler : public Engine::Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ScaleOutsideScreenSize = 2, ConstantPhysicalSize = 3 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    static void Describe(Engine::TypeBuilder<VornCanvasScaler>& type);

    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ReferencePixelsPerUnit = 100;
    float m_ScaleFactor = 1;
    Engine::Vec2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0;  ///< 0 follows the width, 1 the height.
    Engine::Vec2 m_ReferenceResolutionMin{1280, 800};
    Engine::Vec2 m_ReferenceResolutionMax{1920, 1080};
    Unit m_PhysicalUnit = Unit::Points;
    float m_FallbackScreenDPI = 96;
    float m_DefaultSpriteDPI = 96;
    float m_DynamicPixelsPerUnit = 1;

    void SetScaleFactor(float factor);
    void SetReferencePixelsPerUnit(float pixelsPerUnit);
    /// The density last written, in pixels of a sprite for one unit.
    float ReferencePixelsPerUnit() const { return m_PrevReferencePixelsPerUnit; }

    virtual void Handle();

protected:
    virtual void HandleWorldCanvas();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleScaleOutsideScreenSize();
    virtual void HandleConstantPhysicalSize();

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override { Handle(); }

    Engine::Handle<Engine::Canvas> m_Canvas;
    float m_PrevScaleFactor = 1;
    float m_PrevReferencePixelsPerUnit = 100;
};

/// Measures the device once at start: a base UI factor from the screen's shape, published in the UI scale
/// variable, and the factor of a list of canvas scalers from the screen's density and that base.
class ScaleFactor : public Engine::Behaviour {
public:
    enum class DeviceScreen { Phone = 0, Tablet = 1 };

    static void Describe(Engine::TypeBuilder<ScaleFactor>& type);

    Engine::Asset<DataType::FloatVariable> scale;
    std::vector<Engine::Handle<VornCanvasScaler>> canvasScalers;
    float ratioThreshold = 1.6f;  ///< Width over height below which the screen counts as a tablet.
    float scaleMobile = 0.9f;
    float scaleTablet = 1.1f;
    DeviceScreen deviceScreen = DeviceScreen::Phone;
    bool overrideDPI = false;
    Engine::Handle<Engine::RichLabel> debug;
    float baseFactor = 0;

    void DP();
    /// 0 for the phone size, 2 for the tablet size, anything else for the measured one.
    void SetUiFactor(int value);
    void Test() {}

private:
    void OnCreate() override;
    void OnStart() override { DP(); }
};

}  // namespace Morvane
