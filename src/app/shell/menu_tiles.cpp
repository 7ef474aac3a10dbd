/*
 * Runs the main menu: a strip that switches between horizontal and vertical layout, tiles that
 * flip between two faces, and records that carry the look of labels and images. The strip is laid
 * out again when the orientation or its own size changes. Tiles share a list of the enabled ones
 * and the name of the last one opened; opening a tile closes the other open tiles in that list and
 * shows its page, while OnUpdate plays the flip. The records read their values from UI elements
 * with Copy and write chosen parts back with Apply.
 */
#include "app/shell/menu_tiles.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"
#include "engine/ui/font.h"

namespace Morvane {

// The strip

void MainMenuSquaredLayout::Describe(Engine::TypeBuilder<MainMenuSquaredLayout>& type) {
    type.Field("commandTransform", &MainMenuSquaredLayout::commandTransform)
        .Field("commandAspectRatio", &MainMenuSquaredLayout::commandAspectRatio)
        .Operation("Init", &MainMenuSquaredLayout::Init)
        .Operation("OnChange", &MainMenuSquaredLayout::OnChange);
}

// Called from both OnEnable and OnChange, since OnChange is also an operation and may be run
// first; the flag keeps the lookup to one time.
void MainMenuSquaredLayout::Init() {
    if (isInit) return;
    isInit = true;
    layoutInstance = Owner().Get<Engine::LinearLayout>();
    rTransform = Owner().Get<Engine::UiRect>();
}

void MainMenuSquaredLayout::OnEnable() {
    Init();
    // Without an orientation manager there is no subscription, and size changes alone drive the
    // layout.
    if (auto* orientation = MorvaneOrientationManager::Instance()) {
        WhileEnabled(orientation->onOrientationChange.Subscribe(
            [this](ScreenOrientation now, ScreenOrientation before) { OnOrientationChange(now, before); }));
    }
}

void MainMenuSquaredLayout::OnOrientationChange(ScreenOrientation newOrientation, ScreenOrientation) {
    OnChange(IsLandscape(newOrientation));
}

void MainMenuSquaredLayout::OnAfterUpdate() {
    // A change of the strip's size lays it out again, by the orientation the watcher last saw.
    if (!rTransform || rTransform->Size() == lastSize) return;
    lastSize = rTransform->Size();
    const auto* orientation = MorvaneOrientationManager::Instance();
    // With no orientation manager this gives false, so the strip is laid out vertically.
    OnChange(orientation && IsLandscape(orientation->CurrentOrientation()));
}

void MainMenuSquaredLayout::OnChange(bool isHorizontal) {
    Init();
    // The old layout is removed before the new one is added, so the object does not carry two at
    // once. This happens even when the direction stays the same.
    if (layoutInstance) Engine::DestroyNow(*layoutInstance);
    Engine::LinearLayout* made = isHorizontal ? static_cast<Engine::LinearLayout*>(&Owner().Add<Engine::HorizontalLayout>())
                                              : &Owner().Add<Engine::VerticalLayout>();
    layoutInstance = made;
    if (commandTransform && rTransform) {
        const Engine::Vec2 size = rTransform->Size();
        // The command's length along the strip follows the strip's thickness. With a ratio of 1.5,
        // a horizontal strip of 800 by 100 gives a preferred width of 150, and a vertical one of
        // 100 by 800 a preferred height of 150. The other axis is set to -1 so that no value from
        // the former direction stays behind.
        if (isHorizontal) {
            commandTransform->preferredHeight = -1;
            commandTransform->preferredWidth = size.y * commandAspectRatio;
        } else {
            commandTransform->preferredWidth = -1;
            commandTransform->preferredHeight = size.x * commandAspectRatio;
        }
        if (auto* command = commandTransform->Owner().Get<Engine::UiRect>()) Engine::MarkLayoutForRebuild(*command);
    }
    made->childControlWidth = made->childControlHeight = true;
    made->childForceExpandWidth = made->childForceExpandHeight = true;
    made->SetDirty();
    // Recording the size here keeps OnAfterUpdate from repeating the layout for a size already
    // handled.
    if (rTransform) lastSize = rTransform->Size();
}

// The tiles

void MenuTileItem::Describe(Engine::TypeBuilder<MenuTileItem>& type) {
    // Writing the State property goes through SetState, so it flips the tile and raises the event
    // just as a click does.
    type.Field("animationTime", &MenuTileItem::animationTime)
        .Field("target", &MenuTileItem::target)
        .Field("frontFace", &MenuTileItem::frontFace)
        .Field("backFace", &MenuTileItem::backFace)
        .Field("pageWidgetName", &MenuTileItem::pageWidgetName)
        .Field("widgetMenu", &MenuTileItem::widgetMenu)
        .Field("onEventChange", &MenuTileItem::onEventChange)
        .Property("State", &MenuTileItem::State, &MenuTileItem::SetState)
        .Operation("SetOn", &MenuTileItem::SetOn)
        .Operation("SetOff", &MenuTileItem::SetOff);
}

std::string& MenuTileItem::lastActiveItemName() {
    // Shared by all tiles and kept when they are destroyed, which lets a tile created later under
    // the same name open again in Init. Tiles are told apart by this name, so the names need to
    // differ.
    static std::string name;
    return name;
}

std::vector<MenuTileItem*>& MenuTileItem::itemList() {
    static std::vector<MenuTileItem*> tiles;
    return tiles;
}

void MenuTileItem::OnEnable() {
    Init();
    // The list holds plain pointers: a tile is entered once however often it is enabled, and
    // OnDisable has to take it out before it goes away.
    if (std::ranges::find(itemList(), this) == itemList().end()) itemList().push_back(this);
}

void MenuTileItem::OnDisable() {
    std::erase(itemList(), this);
}

void MenuTileItem::Init() {
    if (isInit) return;
    isInit = true;
    ShowFace(false);
    // Reopens the tile that was open last, including its page and event. This runs before the tile
    // enters the list, which is fine because SetOn works on this tile directly and uses the list
    // just for the others.
    if (lastActiveItemName() == Owner().Name() && !_state) SetOn();
}

void MenuTileItem::OnPointerClick(Engine::PointerEventData& data) {
    // A press that turned into a drag must not flip the tile.
    if (data.dragging) return;
    SetState(!_state);
}

void MenuTileItem::SetState(bool open) {
    // Setting the present state again neither restarts the flip nor raises the event. SetOn and
    // SetOff called directly have no such test.
    if (open == _state) return;
    if (open) {
        SetOn();
    } else {
        SetOff();
    }
}

void MenuTileItem::SetOn() {
    _state = true;
    // Must come before the others are closed. With A open and B clicked, the name is already B
    // when A's SetOff compares it, so A leaves the menu alone instead of hiding it.
    lastActiveItemName() = Owner().Name();
    // A copy, because SetOff raises an event whose listeners may enable or disable tiles, and that
    // changes the shared list during the loop.
    const auto others = itemList();
    for (MenuTileItem* other : others) {
        if (other != this && other->_state) other->SetOff();
    }
    if (widgetMenu) widgetMenu->ShowPage(pageWidgetName);
    InitAnination();
    onEventChange.Raise(true);
}

void MenuTileItem::SetOff() {
    _state = false;
    // Closed because another tile opened: the menu is the new tile's now.
    if (lastActiveItemName() == Owner().Name()) {
        // Forgetting the name keeps a tile that was closed by hand from opening again in a later
        // Init.
        lastActiveItemName().clear();
        if (widgetMenu) widgetMenu->Hide();
    }
    InitAnination();
    onEventChange.Raise(false);
}

void MenuTileItem::InitAnination() {
    currentTime = 0;
    // Starts from the present angle, so a click in mid-flip turns back from where the tile stands.
    // The small margin below leaves a fully open tile that reads 180.0005 as it is; wrapped, it
    // would become about -180 and close by turning the other way.
    _fromRotation = target ? target->LocalEuler().y : 0;
    // Euler angles come back in [0, 360): a tile half-way back from open reads above 180.
    if (_fromRotation > 180.0f + 1e-3f) _fromRotation -= 360.0f;
    _toRotation = _state ? 180.0f : 0.0f;
    _isAnimating = true;
}

void MenuTileItem::ShowFace(bool open) {
    if (frontFace) frontFace->SetActive(!open);
    if (backFace) backFace->SetActive(open);
}

void MenuTileItem::OnUpdate() {
    if (!_isAnimating) return;
    // Changes the y angle alone and keeps the target's other two. Without a target the faces still
    // swap on time.
    auto turnTo = [&](float angle) {
        if (!target) return;
        Engine::Vec3 euler = target->LocalEuler();
        euler.y = angle;
        target->SetLocalEuler(euler);
    };
    if (currentTime <= animationTime) {
        // A zero animationTime would divide 0 by 0 on the first update; it counts as a finished
        // turn instead.
        const float t = animationTime > 0 ? currentTime / animationTime : 1;
        turnTo(Engine::SmoothStep(_fromRotation, _toRotation, t));
        // The faces swap halfway, when the tile is edge-on. Opening over 0.5 seconds, 0.2 gives t
        // = 0.4 and still the front; 0.3 gives 0.6 and the back.
        ShowFace(t <= 0.5f ? !_state : _state);
    } else {
        // The last step before this usually falls short of t = 1, so the exact end angle and face
        // are set once before the animation stops.
        turnTo(_toRotation);
        ShowFace(_state);
        _isAnimating = false;
    }
    // Added after drawing, so the first update shows the starting angle.
    currentTime += Engine::Time::Delta();
}

// The menu records

namespace MorvaneApplicationMenu {
namespace {

// The modes are combined as bits; one shared bit is enough for true.
bool Has(changeMode mode, changeMode part) {
    return (static_cast<int>(mode) & static_cast<int>(part)) != 0;
}

}  // namespace

void MenuText::Describe(Engine::TypeBuilder<MenuText>& type) {
    type.Field("text", &MenuText::text)
        .Field("fontSize", &MenuText::fontSize)
        .Field("fontName", &MenuText::fontName)
        .Field("fontColor", &MenuText::fontColor);
}

void MenuText::Apply(Engine::Label& label, changeMode mode) const {
    if (Has(mode, changeMode::TextValue)) label.SetText(text);
    if (Has(mode, changeMode::TextSize)) label.fontSize = fontSize;
    if (Has(mode, changeMode::TextColor)) label.SetColor(fontColor);
    // An empty name or a font that can't be found leaves the label's present font in place.
    if (Has(mode, changeMode::TextFont) && !fontName.empty()) {
        if (auto font = Engine::FindAsset<Engine::Font>(fontName)) label.font = font;
    }
    // Needed because fontSize and font are written straight into the label's fields; it runs
    // whatever the mode.
    label.SetVerticesDirty();
}

void MenuText::Copy(const Engine::Label& label) {
    text = label.Text();
    fontSize = label.fontSize;
    fontColor = label.GetColor();
    // The font is kept as its path, which Apply later uses to find it. A label without a font
    // gives an empty name, which Apply skips.
    fontName = label.font ? label.font->Path() : std::string();
}

void MenuImageSprite::Describe(Engine::TypeBuilder<MenuImageSprite>& type) {
    type.Field("spriteName", &MenuImageSprite::spriteName).Field("spriteColor", &MenuImageSprite::spriteColor);
}

void MenuImageSprite::Apply(Engine::Image& image, changeMode mode) const {
    if (Has(mode, changeMode::ImageColor)) image.SetColor(spriteColor);
    if (Has(mode, changeMode::ImageSprite) && !spriteName.empty()) {
        // The image keeps its old sprite when the named one is not found, though a requested
        // colour has already been applied.
        if (auto sprite = Engine::FindAsset<Engine::Sprite>(spriteName)) {
            image.sprite = sprite;
            image.SetMaterialDirty();
        }
    }
}

void MenuImageSprite::Copy(const Engine::Image& image) {
    spriteColor = image.GetColor();
    spriteName = image.sprite ? image.sprite->Path() : std::string();
}

void MenuHeader::Describe(Engine::TypeBuilder<MenuHeader>& type) {
    type.Field("menuText", &MenuHeader::menuText).Field("background", &MenuHeader::background);
}

void MenuHeader::Apply(Engine::Label& text, Engine::Image& backgroudImage, changeMode mode) const {
    // Both parts get the same mode; the text record tests the text bits and the image record the
    // image bits, so one value can select from both.
    menuText.Apply(text, mode);
    background.Apply(backgroudImage, mode);
}

void MenuHeader::Copy(const Engine::Label& text, const Engine::Image& backgroudImage) {
    menuText.Copy(text);
    background.Copy(backgroudImage);
}

void MenuTile::Describe(Engine::TypeBuilder<MenuTile>& type) {
    type.Field("frontText", &MenuTile::frontText)
        .Field("frontIcon", &MenuTile::frontIcon)
        .Field("frontBackground", &MenuTile::frontBackground)
        .Field("backText", &MenuTile::backText)
        .Field("backBackground", &MenuTile::backBackground);
}

void MenuTile::Apply(Engine::Label& frontLabel, Engine::Image& frontIconImage, Engine::Image& frontBackgroundImage,
                     Engine::Label& backLabel, Engine::Image& backBackgroundImage, changeMode mode) const {
    frontText.Apply(frontLabel, mode);
    frontIcon.Apply(frontIconImage, mode);
    frontBackground.Apply(frontBackgroundImage, mode);
    backText.Apply(backLabel, mode);
    backBackground.Apply(backBackgroundImage, mode);
}

// The parameters follow the same order as in Apply. Several share a type, so swapped arguments
// would compile and mix up front and back.
void MenuTile::Copy(const Engine::Label& frontLabel, const Engine::Image& frontIconImage,
                    const Engine::Image& frontBackgroundImage, const Engine::Label& backLabel,
                    const Engine::Image& backBackgroundImage) {
    frontText.Copy(frontLabel);
    frontIcon.Copy(frontIconImage);
    frontBackground.Copy(frontBackgroundImage);
    backText.Copy(backLabel);
    backBackground.Copy(backBackgroundImage);
}

}  // namespace MorvaneApplicationMenu

ENGINE_REGISTER(MainMenuSquaredLayout, MenuTileItem, MorvaneApplicationMenu::ApplicationMenuData);

}  // namespace Morvane
