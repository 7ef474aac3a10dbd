#pragma once

#include <vector>

#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "foundation/data/sets.h"
#include "ui/layout/size_animations.h"
#include "ui/skins/toggle_skins.h"

namespace Morvane {

class ShowHideViewerPanelItem;

/// The side panel of the viewers: a column of items, at most one selected, each standing for one value of a
/// designer enumeration. The selected value goes into a text variable that the viewer's content panels follow;
/// items that open the panel resize its area through size animations and show a back button. A separate button
/// folds the whole panel in and out. Items register themselves; the panel owns none of them.
class ShowHideViewerPanel : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ShowHideViewerPanel>& type);

    Engine::Handle<Engine::Image> iconShowHide;
    Engine::Asset<Engine::Sprite> spriteShow;  ///< Shown once the panel's state turns true.
    Engine::Asset<Engine::Sprite> spriteHide;
    Engine::Asset<DataType::StringVariable> enumVV;  ///< The selected item's value; empty for none.
    std::vector<Engine::Handle<RectTransformSizeAnimation>> rectTransformSizeAnimations;  ///< Folded by the button.
    Engine::Handle<RectTransformSizeAnimation> rectTransformSizeAnimationEnum;  ///< Resized by the selection.
    std::vector<Engine::Handle<RectTransformSizeAnimation>> extraRectTransformSizeAnimationEnum;
    Engine::Handle<Engine::SceneObject> btnBack;  ///< May be none.
    Engine::Handle<Engine::ToggleGroup> toggleGroup;  ///< Kept for the designer; nothing reads it.

    void RegisterItem(ShowHideViewerPanelItem& item);
    void ItemValueChanged(ShowHideViewerPanelItem& item, bool state);
    /// Writes the value, or clears it when it is the one held already.
    void SetEnum(const std::string& value);
    void ForcePanelState(bool state);
    void EnumVV_onChanged();
    void ShowHidePanel_onChanged();
    void ChangePanelState();
    void SetMenuPanelState(bool s);

    ShowHideViewerPanelItem* CurrentItem() const;
    bool State() const { return state; }
    const std::vector<Engine::Handle<ShowHideViewerPanelItem>>& Items() const { return items; }

private:
    void SetCurrentEnum();

    std::vector<Engine::Handle<ShowHideViewerPanelItem>> items;
    Engine::Handle<ShowHideViewerPanelItem> currentItem;
    bool state = false;
};

/// An item of the side panel, on a button: a press selects it or, when selected, clears the selection. Its
/// graphics take their "on" or "off" colour, crossfading in real time.
class ShowHideViewerPanelItem : public Engine::Behaviour {
public:
    /// A graphic and its colours when selected and when not; the same record as a toggle skin's row.
    using GraphicColorItem = Skin::ToggleSkinUiGraphics::GraphicColorItem;

    static void Describe(Engine::TypeBuilder<ShowHideViewerPanelItem>& type);

    bool showPanel = false;  ///< Selecting it opens the side panel's area.
    DataType::EnumState data;  ///< Its value is what the panel writes.
    float fadeTime = 0.2f;     ///< Seconds of real time.
    std::vector<GraphicColorItem> graphicList;

    void OnButtonClicked();
    void SimulateClick() { OnButtonClicked(); }
    /// Changes the state without telling the panel.
    void ForceNewState(bool state);
    bool State() const { return currentState; }
    void UpdateGraphics();
    bool IsActive() const { return Owner().IsActiveInHierarchy() && IsEnabled(); }
    void CrossFadeColor(GraphicColorItem& g, Engine::Color targetColor, float duration, bool ignoreTimeScale);

private:
    void OnCreate() override;

    Engine::Handle<Engine::Button> button;
    Engine::Handle<ShowHideViewerPanel> showHideViewerPanel;
    bool currentState = false;
};

}  // namespace Morvane
