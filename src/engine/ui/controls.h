#pragma once

#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

/// The five looks of a control.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// The colours a control's target graphic is tinted with in each state.
struct StateColors {
    Color normal = Colors::White;
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color selected{0.96f, 0.96f, 0.96f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  ///< Seconds of real time.
    static void Describe(TypeBuilder<StateColors>& type);
};

/// The base of controls: it follows the pointer and the focus through five states and shows them by tinting its
/// target graphic. Subclasses override DoStateTransition to show them otherwise, and the handlers to act. Tab
/// moves the focus to the next control in the order of the tree, Shift+Tab back; the arrows move it to the nearest
/// control that way on the screen, unless the control uses that arrow itself (a slider along its length, a field
/// being edited).
class Selectable : public Behaviour,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public KeyHandler {
public:
    static void Describe(TypeBuilder<Selectable>& type);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value);
    /// Interactable, and in no canvas group that forbids it.
    bool IsUsable() const;
    Handle<Graphic> targetGraphic;  ///< The graphic on the same object when empty.
    StateColors colors;

    SelectionState State() const { return state; }
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(Key key) override;

    /// The enabled controls in the order of the tree.
    static std::vector<Selectable*> All();
    /// The usable control on the screen nearest this one in a direction (y up), weighing how straight ahead it
    /// lies; null when there is none that way.
    Selectable* FindSelectable(Vec2 direction) const;

protected:
    virtual void DoStateTransition(SelectionState next, bool instant);
    void Refresh(bool instant = false);
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override { Refresh(true); }

    bool interactable = true;

private:
    SelectionState state = SelectionState::Normal;
    bool hovered = false;
    bool held = false;
    bool focused = false;
};

/// Raises onClick when clicked, or confirmed with Return or Space while focused.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void Describe(TypeBuilder<Button>& type);
    DesignerEvent<> onClick;
    void Press();
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
};

class ToggleGroup;

/// A switch that a click turns over. Its checkmark graphic shows while it is on.
class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void Describe(TypeBuilder<Toggle>& type);

    bool IsOn() const { return isOn; }
    /// Raises onValueChanged, at once, only when the value changes.
    void SetIsOn(bool value);
    /// The same without the event; what draws the state still hears of it through onShown.
    void SetIsOnSilently(bool value);
    Handle<Graphic> checkmark;
    Handle<ToggleGroup> group;
    /// Leaves its group, if any, and joins another one (or none) at once, also while enabled.
    void SetGroup(ToggleGroup* value);
    DesignerEvent<bool> onValueChanged;
    /// Every change of the state, silent ones included: for what draws it, such as a skin.
    Event<bool> onShown;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();
    bool isOn = false;
};

/// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Behaviour {
public:
    static void Describe(TypeBuilder<ToggleGroup>& type);
    bool allowSwitchOff = false;

    void NotifyOn(Toggle& toggle);
    bool AnyOn() const;
    std::vector<Toggle*> members;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between a minimum and a maximum, set by dragging a handle or pressing along it, and by the arrow keys
/// while focused. Its fill rectangle grows from the start to the value.
class Slider : public Selectable, public DragHandler, public BeginDragHandler {
public:
    static void Describe(TypeBuilder<Slider>& type);

    float Value() const { return value; }
    /// Clamped to the range, rounded when whole numbers; raises onValueChanged at once, only on a change.
    void SetValue(float wanted);
    void SetValueSilently(float wanted);
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    /// Changing the range clamps the value again, which may raise onValueChanged.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool v);
    /// 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<UiRect> fillRect;
    Handle<UiRect> handleRect;
    DesignerEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnKey(Key key) override;

protected:
    void OnEnable() override;
    void OnFieldsChanged() override;

private:
    void FollowPointer(const PointerEventData& data);
    void Show();
    float Clamped(float v) const;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
};

/// A handle along a track, for scrolling: its size is the visible share of the content.
class ScrollBar : public Selectable, public DragHandler, public BeginDragHandler {
public:
    static void Describe(TypeBuilder<ScrollBar>& type);

    float Value() const { return value; }
    /// 0 to 1; raises onValueChanged at once, only on a change.
    void SetValue(float v);
    void SetValueSilently(float v);
    float Size() const { return size; }
    void SetSize(float v);
    int numberOfSteps = 0;  ///< 0 for any value.
    SliderDirection direction = SliderDirection::BottomToTop;
    Handle<UiRect> handleRect;
    DesignerEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnFieldsChanged() override { Show(); }

private:
    void Show();
    float Stepped(float v) const;
    float value = 0;
    float size = 0.2f;
    Vec2 grab{0};
};

/// One entry of a dropdown.
struct DropdownOption {
    std::string text;
    Asset<Sprite> image;
    static void Describe(TypeBuilder<DropdownOption>& type);
};

/// Shows its chosen option and, when clicked, a list of all options made from its template (an inactive child
/// with a toggle whose label shows each option's text).
class Dropdown : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void Describe(TypeBuilder<Dropdown>& type);

    int Value() const { return value; }
    /// Clamped to the options; raises onValueChanged at once, only on a change.
    void SetValue(int index);
    void SetValueSilently(int index);
    std::vector<DropdownOption> options;
    void ClearOptions();
    void AddOptions(const std::vector<DropdownOption>& more);
    Handle<Label> captionText;
    Handle<Image> captionImage;
    Handle<SceneObject> listTemplate;  ///< Holds one item: a Toggle with a Label below it.
    DesignerEvent<int> onValueChanged;

    void Show();
    void Hide();
    bool IsShown() const { return static_cast<bool>(list); }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override { RefreshCaption(); }

private:
    void RefreshCaption();
    int value = 0;
    Handle<SceneObject> list;
};

/// Which characters a text field takes.
enum class ContentType { Standard, Integer, Decimal, Alphanumeric, Name, Email, Password, Pin };

/// A field for typing: a caret, a selection made with Shift and the arrows or by dragging, cut, copy and paste,
/// masked passwords, one or several lines, and a check of every character typed. It ends its edit (onEndEdit)
/// when it loses the focus, before the click that took the focus is heard, and on Return in a single line.
class InputField : public Selectable, public PointerClickHandler, public DragHandler, public BeginDragHandler {
public:
    static void Describe(TypeBuilder<InputField>& type);

    const std::string& Text() const { return text; }
    /// Raises onValueChanged at once, only on a change.
    void SetText(std::string value);
    void SetTextSilently(std::string value);

    Handle<Label> textComponent;
    Handle<Graphic> placeholder;  ///< Shown while the text is empty.
    ContentType contentType = ContentType::Standard;
    bool multiLine = false;
    int characterLimit = 0;  ///< 0 for none; in characters.
    char maskCharacter = '*';
    /// Looks at each typed character after the content type has: the text so far, the caret in bytes and the
    /// character; it returns the character to insert, or 0 to drop it. Set from code only.
    std::function<char32_t(const std::string& text, int caret, char32_t added)> onValidateInput;
    DesignerEvent<std::string> onValueChanged;
    DesignerEvent<std::string> onEndEdit;
    DesignerEvent<std::string> onSubmit;

    bool IsFocused() const { return editing; }
    /// The caret and the other end of the selection, in bytes of the text.
    int CaretPosition() const { return caret; }
    int SelectionAnchor() const { return anchor; }
    void SetSelection(int from, int to);
    std::string SelectedText() const;

    /// Whether `c` may be inserted at `position`; a subclass may decide otherwise.
    virtual bool ValidateCharacter(const std::string& current, int position, char32_t c) const;

    void OnPointerClick(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(Key key) override;
    bool TakesText() const override { return editing; }
    void OnText(std::string_view typed) override { Insert(typed); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override { Show(); }

private:
    void Insert(std::string_view typed);
    void DeleteSelection();
    void Show();
    int IndexAt(Vec2 screen) const;
    void EndEdit();

    std::string text;
    int caret = 0;
    int anchor = 0;
    bool editing = false;
    Handle<SceneObject> caretObject;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

/// Lets its content be dragged and thrown inside its viewport, which clips it. The normalised position runs from
/// 0 to 1 on each axis, with y = 1 at the top of the content. Content smaller than the viewport on an axis is held
/// where its pivot puts it: at the left or the top for a pivot of 0 or 1, in the middle for 0.5.
class ScrollView : public Behaviour,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    static void Describe(TypeBuilder<ScrollView>& type);

    Handle<UiRect> content;
    Handle<UiRect> viewport;  ///< Its own rectangle when empty.
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< Of the speed that is left after a second.
    float scrollSensitivity = 20;     ///< Units for each wheel notch.
    Handle<ScrollBar> horizontalScrollbar;
    Handle<ScrollBar> verticalScrollbar;
    DesignerEvent<Vec2> onValueChanged;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    void SetNormalizedPositionAlong(int axis, float value);
    Vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = Vec2(0); }
    bool IsDragging() const { return dragging; }
    /// Scrolls so that the child's centre stands in the middle of the viewport, as far as the content allows.
    void CenterOn(UiRect& child);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void OnEnable() override;
    /// Switched off, it forgets a drag under way and the speed of a throw, which would otherwise carry the content
    /// away once it is switched on again (as a zoom gesture does while it pinches).
    void OnDisable() override;
    void OnAfterUpdate() override;

private:
    UiRect& View() const;
    /// The content's bounds in the viewport's space.
    Rect ContentBounds() const;
    /// How far the content stands outside where it may be.
    Vec2 Overshoot(Vec2 shift = Vec2(0)) const;
    void MoveContent(Vec2 position);
    void SyncBars();

    Vec2 velocity{0};
    Vec2 dragStartContent{0};
    Vec2 dragStartPointer{0};
    Vec2 lastPosition{0};
    bool dragging = false;
    bool syncing = false;
};

/// Pages of a scroll view, each a child of its content, that it snaps to after a drag; a quick swipe turns one page.
class SnapPages : public Behaviour, public BeginDragHandler, public EndDragHandler {
public:
    static void Describe(TypeBuilder<SnapPages>& type);

    int CurrentPage() const { return page; }
    /// The active children of the content, one per item.
    int PageCount() const;
    /// The highest page that can lead: with several items in view, the last ones never come first.
    int LastPage() const;
    /// Moves to a page, gliding unless `instant`; raises onPageChanged when it changes.
    void GoToPage(int index, bool instant = false);
    void NextPage() { GoToPage(page + 1); }
    void PreviousPage() { GoToPage(page - 1); }
    float snapSeconds = 0.25f;
    /// Pixels a drag must cover, below a page, to count as a swipe to the next page.
    float swipeDistance = 60;
    /// Items that the view shows side by side, 1 or more; each page step moves by one item.
    int itemsVisibleAtOnce = 1;
    DesignerEvent<int> onPageChanged;

    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    void OnEnable() override;
    ScrollView& View() const { return Require<ScrollView>(); }
    int page = 0;
    int pageAtDragStart = 0;
    RoutineHandle glide;
};

/// Raises onLongPress when held for `seconds` without moving away, and onClick for a shorter press.
class LongPress : public Behaviour,
                  public PointerDownHandler,
                  public PointerUpHandler,
                  public PointerExitHandler,
                  public PointerClickHandler {
public:
    static void Describe(TypeBuilder<LongPress>& type);
    float seconds = 0.6f;
    DesignerEvent<> onLongPress;
    DesignerEvent<> onClick;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    RoutineHandle wait;
    bool fired = false;
};

/// Designer events for each pointer event on its object.
class PointerTrigger : public Behaviour,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public ScrollHandler {
public:
    static void Describe(TypeBuilder<PointerTrigger>& type);
    DesignerEvent<Vec2> onEnter, onExit, onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag, onScroll;

    void OnPointerEnter(PointerEventData& d) override { onEnter.Raise(d.position); }
    void OnPointerExit(PointerEventData& d) override { onExit.Raise(d.position); }
    void OnPointerDown(PointerEventData& d) override { onDown.Raise(d.position); }
    void OnPointerUp(PointerEventData& d) override { onUp.Raise(d.position); }
    void OnPointerClick(PointerEventData& d) override { onClick.Raise(d.position); }
    void OnBeginDrag(PointerEventData& d) override { onBeginDrag.Raise(d.position); }
    void OnDrag(PointerEventData& d) override { onDrag.Raise(d.position); }
    void OnEndDrag(PointerEventData& d) override { onEndDrag.Raise(d.position); }
    void OnScroll(PointerEventData& d) override { onScroll.Raise(d.scroll); }
};

/// Moves its rectangle with the pointer that drags it, within its parent when `keepInside`.
class DragFollower : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    static void Describe(TypeBuilder<DragFollower>& type);
    bool keepInside = true;
    DesignerEvent<Vec2> onDropped;  ///< With the anchored position where it was let go.

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
};

/// Raises onPressed for its key while its object is active and no focused control takes the key: Escape on a
/// dialog's or a viewer's root wired to its close button, Return to its default one. Of the key commands that
/// listen, the one enabled last answers first, so the dialog or viewer opened last is the one that closes.
class KeyCommand : public Behaviour, public KeyCommandHandler {
public:
    static void Describe(TypeBuilder<KeyCommand>& type);
    Key key = Key::Escape;
    DesignerEvent<> onPressed;

    bool OnKeyCommand(Key pressed) override;

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Shows where the keyboard's focus is: its object, a frame drawn by its graphic (a ring, say), is laid over the
/// focused control, `margin` units larger all round, while Tab or an arrow put the focus there. It is hidden while
/// nothing is focused and when the pointer chose the control, whose press already shows. It belongs on a canvas
/// that covers the screen and draws over the rest.
class FocusFrame : public Behaviour {
public:
    static void Describe(TypeBuilder<FocusFrame>& type);
    float margin = 4;

private:
    void OnEnable() override;
    void OnAfterUpdate() override;
    void Show(bool shown);
};

}  // namespace Engine
