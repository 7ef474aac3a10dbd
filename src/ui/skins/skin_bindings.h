#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/data/styles.h"
#include "foundation/data/variables.h"

namespace Morvane::Skin {

using namespace Morvane::DataType;

/// Lets one shared data asset drive one property of a component on the same object, and follow the asset's
/// changes while enabled: change the asset, and every element bound to it restyles at once. The binding holds at
/// most one subscription, and only while it is enabled.
template <class T, class U>
class SkinUiBindingBase : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SkinUiBindingBase>& type) {
        type.Field("mBindingData", &SkinUiBindingBase::mBindingData)
            .Property("BindingData", &SkinUiBindingBase::BindingData, &SkinUiBindingBase::SetBindingData);
    }

    const Engine::Asset<T>& BindingData() const { return mBindingData; }
    /// Another asset takes effect at its next change, or at the next enable.
    void SetBindingData(Engine::Asset<T> value) {
        if (value == mBindingData) return;
        subscription = {};
        mBindingData = std::move(value);
        if (mBindingData && IsActiveAndEnabled()) Subscribe();
    }

    void Init() {
        if (isInit) return;
        mBindingTarget = Get<U>();
        isInit = true;
    }
    void RefreshSkin() {
        Init();
        if (mBindingData) ProcessBinding();
    }

protected:
    virtual void ProcessBinding() = 0;

    void OnEnable() override {
        RefreshSkin();
        if (mBindingData) Subscribe();
    }
    void OnDisable() override { subscription = {}; }

    Engine::Asset<T> mBindingData;
    Engine::Handle<U> mBindingTarget;
    bool isInit = false;

private:
    void Subscribe() {
        subscription = mBindingData->onChanged.Subscribe([this](AMorvaneData&) { RefreshSkin(); });
    }
    Engine::Subscription subscription;
};

/// A theme colour on the graphic of its object.
class SkinUiGraphics : public SkinUiBindingBase<ColorVariable, Engine::Graphic> {
public:
    static void Describe(Engine::TypeBuilder<SkinUiGraphics>& type);

    bool overrideAlpha = false;
    float alpha = 1;  ///< Takes the place of the colour's own alpha when overrideAlpha is set.
    Engine::Color c;  ///< The colour applied last.

protected:
    void ProcessBinding() override;
};

/// Shared layout sizes on the layout element of its object.
class SkinUiLayout : public SkinUiBindingBase<uiLayoutElementData, Engine::LayoutElement> {
public:
    static void Describe(Engine::TypeBuilder<SkinUiLayout>& type);

protected:
    void ProcessBinding() override;
};

/// A shared text style on the label of its object: its font and size.
class SkinUiText : public SkinUiBindingBase<TextSettingsData, Engine::Label> {
public:
    static void Describe(Engine::TypeBuilder<SkinUiText>& type);

protected:
    void ProcessBinding() override;
};

/// The smallest text of the application: a theme style whose size, in canvas units, becomes the fewest pixels
/// that any label draws its text at, however small the window or far the zoom (the size it has at the canvases'
/// reference resolution). It sits on the interface's root, which outlives the scenes, follows the style's changes,
/// and lifts the floor when disabled.
class SkinSmallestText : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SkinSmallestText>& type);

    Engine::Asset<TextSettingsData> style;

    void Refresh();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The thickness of a line drawn as a thin rectangle: its width when its horizontal anchors meet, its height
/// when its vertical ones do. Enforced again at every layout rebuild.
class SkinUiLineThickness : public SkinUiBindingBase<FloatVariable, Engine::UiRect>,
                            public Engine::LayoutController {
public:
    static void Describe(Engine::TypeBuilder<SkinUiLineThickness>& type);

    void SetLayout(int axis) override;
    bool ControlsOwnSize() const override { return true; }

protected:
    void ProcessBinding() override;
};

}  // namespace Morvane::Skin
