#pragma once

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"

namespace Morvane {

class uiPopupMenuItem;

/// A button that opens a popup list of entries made from designer data: a label, an icon, a colour and an
/// action. The list fades in and out, closes after a choice, and closes by itself a little after the button
/// loses the selection, though not while one of its entries is held down.
class uiPopupMenu : public Engine::Selectable, public Engine::PointerClickHandler {
public:
    struct uiPopupMenuitemInfo {
        static void Describe(Engine::TypeBuilder<uiPopupMenuitemInfo>& type);
        std::string btnText;
        Engine::Asset<Engine::Sprite> btnSprite;
        Engine::Color SpriteColor = Engine::Colors::White;
        Engine::DesignerEvent<> action;
    };

    static void Describe(Engine::TypeBuilder<uiPopupMenu>& type);

    Engine::Handle<Engine::SceneObject> itemTemplate;  ///< One entry, with a uiPopupMenuItem.
    Engine::Handle<Engine::CanvasGroup> itemsCanvasParent;
    float fadeTime = 0.1f;
    Engine::Handle<Engine::ScrollView> scrollRect;
    Engine::Vec2 resetScrollVector{0, 1};
    std::vector<uiPopupMenuitemInfo> infos;
    Engine::DesignerEvent<bool> onChange;  ///< True as it opens, false once it has closed.

    bool Open() const { return mOpened; }
    void SetOpen(bool value);
    void ShowPopup();
    void HidePopup();
    void HidePopupFinish();
    void DelayedDeselect();
    void Init();
    const std::vector<Engine::Handle<uiPopupMenuItem>>& Items() const { return itemList; }

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnDeselect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool AnEntryIsHeld() const;

    std::vector<Engine::Handle<uiPopupMenuItem>> itemList;
    Engine::RoutineHandle delayedClose;
    bool isInit = false;
    bool mOpened = false;
};

/// One entry of a popup list.
class uiPopupMenuItem : public Engine::Selectable, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<uiPopupMenuItem>& type);

    Engine::Handle<Engine::Image> image;
    Engine::Handle<Engine::Label> text;

    void Init(uiPopupMenu& owner, const uiPopupMenu::uiPopupMenuitemInfo& entry);
    void Refresh();
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    Engine::Handle<uiPopupMenu> menu;
    int index = -1;
};

}  // namespace Morvane
