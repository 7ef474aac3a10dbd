#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_events.h"
#include "ui/layout/orientation.h"
#include "ui/menus/page_menus.h"

namespace Morvane {

/// The strip of the main menu: a row of tiles on a screen held sideways, a column when it stands upright. Its
/// command area takes a share of the strip's size across it. It swaps its own layout group when the device turns
/// or its rectangle changes size.
class MainMenuSquaredLayout : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MainMenuSquaredLayout>& type);

    Engine::Handle<Engine::LayoutElement> commandTransform;
    float commandAspectRatio = 0.5f;  ///< Of the strip's size across it.

    void Init();
    void OnChange(bool isHorizontal);
    void OnOrientationChange(ScreenOrientation newOrientation, ScreenOrientation previousOrientation);

    /// The group that lays the strip out now: horizontal or vertical.
    Engine::LinearLayout* LayoutInstance() const { return layoutInstance.Get(); }

private:
    void OnEnable() override;
    void OnAfterUpdate() override;

    Engine::Handle<Engine::LinearLayout> layoutInstance;
    Engine::Handle<Engine::UiRect> rTransform;
    Engine::Vec2 lastSize{-1};
    bool isInit = false;
};

/// A tile of the main menu with a front and a back face. A tap turns it over (a half turn about its vertical axis)
/// and opens its page of the page menu; at most one tile is open at a time, and the open one opens again after a
/// scene load.
class MenuTileItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<MenuTileItem>& type);

    /// The object name of the open tile, for the whole run.
    static std::string& lastActiveItemName();
    static std::vector<MenuTileItem*>& itemList();

    float animationTime = 0.2f;  ///< Seconds of scaled time for a turn.
    Engine::Handle<Engine::SceneObject> target;  ///< What turns.
    Engine::Handle<Engine::SceneObject> frontFace;
    Engine::Handle<Engine::SceneObject> backFace;
    std::string pageWidgetName;
    Engine::Handle<MorvaneUiMenu> widgetMenu;
    Engine::DesignerEvent<bool> onEventChange;

    bool State() const { return _state; }
    void SetState(bool open);
    void SetOn();
    void SetOff();
    void Init();
    void InitAnination();
    bool IsAnimating() const { return _isAnimating; }

    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void ShowFace(bool open);

    bool _state = false;
    bool _isAnimating = false;
    float currentTime = 0;
    bool isInit = false;
    float _fromRotation = 0;
    float _toRotation = 0;
};

/// Plain records of a menu's texts, pictures, colours and fonts, applied to the labels and images of a tile or a
/// header under a mask of what to change, or read back from them.
namespace MorvaneApplicationMenu {

enum class changeMode {
    None = 0,
    TextValue = 1,
    TextColor = 2,
    TextSize = 4,
    TextFont = 8,
    ImageSprite = 16,
    ImageColor = 32,
    Theme = 62,  ///< Everything but the text itself.
    All = 255
};

struct MenuText {
    static void Describe(Engine::TypeBuilder<MenuText>& type);
    std::string text;
    int fontSize = 14;
    std::string fontName;  ///< The path of a font of the content; empty keeps the label's.
    Engine::Color fontColor = Engine::Colors::White;

    void Apply(Engine::Label& label, changeMode mode) const;
    void Copy(const Engine::Label& label);
};

struct MenuImageSprite {
    static void Describe(Engine::TypeBuilder<MenuImageSprite>& type);
    std::string spriteName;  ///< The path of a sprite of the content; empty keeps the image's.
    Engine::Color spriteColor = Engine::Colors::White;

    void Apply(Engine::Image& image, changeMode mode) const;
    void Copy(const Engine::Image& image);
};

struct MenuHeader {
    static void Describe(Engine::TypeBuilder<MenuHeader>& type);
    MenuText menuText;
    MenuImageSprite background;

    void Apply(Engine::Label& text, Engine::Image& backgroudImage, changeMode mode) const;
    void Copy(const Engine::Label& text, const Engine::Image& backgroudImage);
};

struct MenuTile {
    static void Describe(Engine::TypeBuilder<MenuTile>& type);
    MenuText frontText;
    MenuImageSprite frontIcon;
    MenuImageSprite frontBackground;
    MenuText backText;
    MenuImageSprite backBackground;

    void Apply(Engine::Label& frontLabel, Engine::Image& frontIconImage, Engine::Image& frontBackgroundImage,
               Engine::Label& backLabel, Engine::Image& backBackgroundImage, changeMode mode) const;
    void Copy(const Engine::Label& frontLabel, const Engine::Image& frontIconImage,
              const Engine::Image& frontBackgroundImage, const Engine::Label& backLabel,
              const Engine::Image& backBackgroundImage);
};

/// The data asset that a menu's records hang from; it holds nothing of its own.
class ApplicationMenuData : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<ApplicationMenuData>&) {}
};

}  // namespace MorvaneApplicationMenu

}  // namespace Morvane
