/*
 * Turns the frame's pointers, touches and keys into handler calls on scene objects, in a step of
 * the Input phase. A pointer is raycast against the canvases, and what it hits drives hover,
 * press, drag, click and scroll in that order; pinches follow, then keys. What has to last between
 * frames, such as the object under a pointer, the one pressed and the one dragged, stays in an
 * entry per pointer id, while the selection and the key listeners are shared by all input.
 * Handlers may destroy or hide objects, so targets are kept as handles and looked up again.
 */
#include "engine/ui/pointer_events.h"

#include "engine/core/loop/time.h"
#include "engine/input/gestures.h"
#include "engine/ui/controls.h"

namespace Engine {

namespace {

// The constructor is what hooks event processing into the frame, so the service has to exist even
// if nothing else asks for it.
const bool started = AtStartOfRun([] { Service<PointerEvents>(); });

/// Sends to every object of the chain from `from` up to, but not including, `stop`.
template <class Handler>
void SendAlongChain(SceneObject* from, SceneObject* stop, void (Handler::*call)(PointerEventData&),
                    PointerEventData& data) {
    // The chain is fixed as handles before the first call: a handler may move objects without
    // changing who hears the event, and one that is destroyed meanwhile is skipped.
    std::vector<Handle<SceneObject>> chain;
    for (SceneObject* at = from; at && at != stop; at = at->Parent()) chain.emplace_back(at);
    for (const auto& object : chain) {
        if (!object) continue;
        for (Component* component : object->Components()) {
            auto* handler = dynamic_cast<Handler*>(component);
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            // A handler that is no Behaviour has no enabled state here and is called regardless.
            if (handler && (!behaviour || behaviour->IsActiveAndEnabled())) (handler->*call)(data);
        }
    }
}

// Climbs from `a` until an object contains `b`. Null when either is null or they share no
// ancestor, which makes SendAlongChain run up to the root.
SceneObject* CommonAncestor(SceneObject* a, SceneObject* b) {
    for (SceneObject* at = a; at; at = at->Parent()) {
        if (b && b->IsWithin(*at)) return at;
    }
    return nullptr;
}

// Climbs from the object to the canvas and fails at the first mask that the point lies outside of.
// A RectMask counts on the object itself too, a ShapeMask only for what is below it, and a
// ShapeMask without a Graphic clips nothing.
bool InsideMasks(const SceneObject& object, Vec2 screen, const Camera* camera, const Canvas& canvas) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        if (auto* mask = at->Get<RectMask>(); mask && mask->IsActiveAndEnabled()) {
            if (!at->Require<UiRect>().ContainsScreenPoint(screen, camera)) return false;
        }
        if (auto* mask = at->Get<ShapeMask>(); mask && mask->IsActiveAndEnabled() && at != &object) {
            auto* graphic = at->Get<Graphic>();
            const auto local = graphic ? graphic->Rectangle().ScreenToLocal(screen, camera) : std::nullopt;
            if (graphic && (!local || !graphic->HitTest(*local))) return false;
        }
        // The canvas's own masks have been tested by now; those above it do not clip.
        if (at == &canvas.Owner()) break;
    }
    return true;
}

}  // namespace

// A time of 0 or less counts as not set, and the present real time stands in.
double PointerEventData::HappenedAt() const {
    return time > 0 ? time : Time::Real();
}

PointerEvents::PointerEvents() {
    step = Runtime::Current().AddStep(Phase::Input, [this] { Process(); });
}

// A copy as handles, so that components may be removed while a caller goes through them and calls
// their handlers.
std::vector<Handle<Component>> PointerEvents::HandlesOf(const SceneObject& object) {
    return {object.Components().begin(), object.Components().end()};
}

// Walks each canvas depth first, parents before children, and returns the hits with the highest
// depth first. A later canvas beats an earlier one, and within a canvas a later graphic beats an
// earlier one.
std::vector<UiHit> PointerEvents::RaycastAll(Vec2 screen, const std::function<bool(const UiHit&)>& keep) const {
    std::vector<UiHit> hits;
    const auto roots = Canvas::Roots();
    for (std::size_t c = 0; c < roots.size(); ++c) {
        Canvas& canvas = *roots[c];
        Camera* camera = canvas.EventCamera();
        // Only an overlay canvas can be hit without a camera.
        if (canvas.mode != CanvasMode::Overlay && !camera) continue;
        int order = 0;
        std::vector<UiHit> found;
        SceneObject& top = canvas.Owner();
        auto visit = [&](auto& self, SceneObject& object) -> void {
            if (!object.IsActive()) return;
            if (&object != &top) {
                // A nested canvas that sorts itself is left out with all below it, since its
                // graphics do not belong in this canvas's order.
                if (auto* nested = object.Get<Canvas>();
                    nested && nested->IsActiveAndEnabled() && nested->overrideSorting)
                    return;
            }
            for (Component* component : object.Components()) {
                auto* graphic = dynamic_cast<Graphic*>(component);
                if (!graphic || !graphic->IsActiveAndEnabled() || !graphic->raycastTarget) continue;
                // Counted before the hit test, so that depth tells the place in the tree and not
                // the number of hits.
                ++order;
                const auto local = graphic->Rectangle().ScreenToLocal(screen, camera);
                if (!local || !graphic->HitTest(*local)) continue;
                if (!CanvasGroup::BlocksRaycastsAt(object) || !InsideMasks(object, screen, camera, canvas)) continue;
                // Filters on the graphic's own object are asked, not those of its ancestors; one
                // refusal is enough.
                const bool refused = std::ranges::any_of(object.Components(), [&](Component* other) {
                    auto* filter = dynamic_cast<RaycastFilter*>(other);
                    return filter && !filter->IsRaycastLocationValid(screen, camera);
                });
                if (refused) continue;
                // The canvas index outweighs the order as long as a canvas has fewer than a
                // million targets: the fifth target of the third canvas gets 2 * 1000000 + 5 =
                // 2000005, above anything on the second.
                UiHit hit{graphic, &canvas, camera, *local, static_cast<int>(c) * 1000000 + order};
                if (!keep || keep(hit)) found.push_back(hit);
            }
            for (SceneObject* child : object.Children()) self(self, *child);
        };
        visit(visit, top);
        hits.insert(hits.end(), found.begin(), found.end());
    }
    std::ranges::sort(hits, [](const UiHit& a, const UiHit& b) { return a.depth > b.depth; });
    return hits;
}

std::optional<UiHit> PointerEvents::Raycast(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// Null clears the selection. The same object chosen in the other way hears OnSelect again with no
// OnDeselect before it; a different one hears OnSelect after the old one has heard OnDeselect.
void PointerEvents::SetSelected(SceneObject* object, bool byKeys) {
    if (selected.Get() == object && focusShown == byKeys) return;
    if (selected.Get() == object) {
        // Only the way it came changes: the control shows the focus, or stops showing it.
        focusShown = byKeys;
        if (object) Send<SelectHandler>(object, &SelectHandler::OnSelect);
        return;
    }
    focusShown = byKeys;
    if (SceneObject* old = selected.Get()) {
        // Emptied before the call, so that nothing counts as selected while the old object reacts.
        selected = nullptr;
        Send<DeselectHandler>(old, &DeselectHandler::OnDeselect);
    }
    selected = object;
    if (object) Send<SelectHandler>(object, &SelectHandler::OnSelect);
}

// Listening again moves a listener to the end of the list, which makes it the latest and the first
// to be offered a key, and keeps it from being listed twice.
void PointerEvents::ListenForKeys(Component& listener) {
    StopListeningForKeys(listener);
    keyListeners.emplace_back(&listener);
}

void PointerEvents::StopListeningForKeys(Component& listener) {
    // Handles whose component is gone are dropped along the way.
    std::erase_if(keyListeners, [&](const Handle<Component>& held) { return !held || held.Get() == &listener; });
}

SceneObject* PointerEvents::KeyLayer() const {
    const auto open = [](const Handle<Component>& listener) {
        return listener && listener->Owner().IsActiveInHierarchy();
    };
    const auto latest = std::find_if(keyListeners.rbegin(), keyListeners.rend(), open);
    if (latest == keyListeners.rend()) return nullptr;
    // A dialog listens on its root and on its default button alike: the layer is the outermost of them.
    SceneObject* layer = &(*latest)->Owner();
    // One pass is enough in any order: the outermost open listener around the layer contains every
    // step on the way to it, so it takes over when its turn comes and nothing replaces it after.
    for (const Handle<Component>& listener : keyListeners) {
        if (open(listener) && layer->IsWithin(listener->Owner())) layer = &listener->Owner();
    }
    return layer;
}

bool PointerEvents::OfferKeyCommand(Key key) {
    // A listener may stop listening, or open another, while it acts.
    const std::vector<Handle<Component>> listeners = keyListeners;
    // The latest listener is asked first, and the first to return true ends the search. Being
    // alive and active is tested as each turn comes, so one that an earlier listener closed is
    // passed over.
    for (auto at = listeners.rbegin(); at != listeners.rend(); ++at) {
        if (!*at || !(*at)->Owner().IsActiveInHierarchy()) continue;
        // A listener that handles no commands still counts for KeyLayer, but lets the key go on to
        // the next.
        auto* handler = at->As<KeyCommandHandler>();
        if (handler && handler->OnKeyCommand(key)) return true;
    }
    return false;
}

PointerEventData* PointerEvents::DataOf(int pointerId) {
    for (auto& entry : data) {
        if (entry.pointerId == pointerId) return &entry;
    }
    return nullptr;
}

void PointerEvents::Process() {
    Input& input = Service<Input>();
    input.onPointersUpdated.Raise();
    // The state of a pointer that is gone goes with it, so an id that is used again starts without
    // an old press or drag.
    std::erase_if(data, [&](const PointerEventData& entry) { return !input.Find(entry.pointerId); });
    for (const Pointer& pointer : input.Pointers()) {
        PointerEventData* entry = DataOf(pointer.id);
        if (!entry) {
            entry = &data.emplace_back();
            entry->pointerId = pointer.id;
            entry->kind = pointer.kind;
        }
        ProcessPointer(pointer, *entry);
        // Reported after the events, so that the input holds the targets as this frame's handlers
        // left them.
        input.SetPointerTargets(pointer.id, entry->over, entry->pressed);
    }
    ProcessPinch(input);
    ProcessKeys();
}

void PointerEvents::ProcessPinch(const Input& input) {
    const Gestures* gestures = FindService<Gestures>();
    std::vector<const Pointer*> free;
    for (const Pointer* touch : input.Touches()) {
        // A finger that landed in this frame has no earlier distance to compare with, and one that
        // a gesture has taken is spoken for.
        if (touch->buttons[0].held && !touch->buttons[0].pressed && !(gestures && gestures->IsTaken(touch->id)))
            free.push_back(touch);
    }
    if (free.size() < 2) return;
    const float before = Length(free[1]->previousPosition - free[0]->previousPosition);
    const float now = Length(free[1]->position - free[0]->position);
    // Guards the division below, and keeps fingers at an unchanged distance from sending anything.
    if (before <= 0 || now == before) return;
    PinchEventData pinch;
    // A ratio, not a distance: fingers that go from 200 to 220 apart give 1.1, and below 1 they
    // close in.
    pinch.delta = now / before;
    pinch.position = (free[0]->position + free[1]->position) / 2.0f;
    const auto hit = Raycast(pinch.position);
    if (!hit) return;
    pinch.camera = hit->camera;
    Send<PinchHandler>(&hit->graphic->Owner(), &PinchHandler::OnPinch, pinch);
}

void PointerEvents::ProcessPointer(const Pointer& pointer, PointerEventData& entry) {
    entry.position = pointer.position;
    entry.time = pointer.time;
    entry.delta = pointer.Delta();
    entry.scroll = pointer.scroll;
    const auto hit = Raycast(pointer.position);
    SceneObject* now = hit ? &hit->graphic->Owner() : nullptr;
    entry.camera = hit ? hit->camera : nullptr;
    // A touch that lifted leaves what it was over.
    const bool gone = pointer.kind == PointerKind::Touch && !pointer.AnyHeld() && !pointer.buttons[0].released;
    if (gone) now = nullptr;

    // Objects that hold both the old and the new target hear nothing: going from a button's icon
    // to its label, the icon hears the exit and the label the enter, but the button neither.
    // `over` is set first, so handlers already see the new target.
    auto hover = [&](SceneObject* target) {
        SceneObject* before = entry.over.Get();
        if (before == target) return;
        SceneObject* common = CommonAncestor(before, target);
        entry.over = target;
        SendAlongChain<PointerExitHandler>(before, common, &PointerExitHandler::OnPointerExit, entry);
        SendAlongChain<PointerEnterHandler>(target, common, &PointerEnterHandler::OnPointerEnter, entry);
    };
    hover(now);

    const ButtonState& left = pointer.buttons[0];
    for (int button = 0; button < kPointerButtons; ++button) {
        const ButtonState& state = pointer.buttons[static_cast<std::size_t>(button)];
        if (!state.pressed || (button != 0 && button != 1)) continue;
        entry.button = button;
        entry.pressPosition = pointer.position;
        entry.dragging = false;
        entry.used = false;
        SceneObject* target = now ? HandlerOf<PointerDownHandler>(now) : nullptr;
        SceneObject* clickTarget = now ? HandlerOf<PointerClickHandler>(now) : nullptr;
        // A double click is one click: when the first took its control away and put something else under the
        // pointer (a folder's tiles in place of the folder), the second press is no press of that. A control that
        // stays, such as a plan that is tapped twice, hears both.
        const bool doubled = entry.clickedTime >= 0 && pointer.time - entry.clickedTime < doubleClickTime &&
                             Length(pointer.position - entry.clickedPosition) < dragThreshold;
        const bool firstGone = !entry.clicked || !entry.clicked->IsActiveInHierarchy();
        // Cleared at the first press after a click, so that a third press is never swallowed on
        // account of the first.
        entry.clickedTime = -1;
        if (doubled && firstGone && entry.clicked.Get() != (target ? target : clickTarget)) {
            // With nothing pressed, the release of this press sends neither an up nor a click, and
            // the focus stays where it was.
            entry.pressed = nullptr;
            entry.dragged = nullptr;
            continue;
        }
        // The focus moves before the press is heard, so that an edit ends before the click that ended it.
        if (button == 0) SetSelected(target ? target : clickTarget);
        SceneObject* took = Send<PointerDownHandler>(now, &PointerDownHandler::OnPointerDown, entry);
        // An object that only handles clicks still counts as pressed, which the release needs to
        // recognise the click.
        entry.pressed = took ? took : clickTarget;
        // Two clicks are judged on when they happened, not on when the frames heard them.
        const double pressedAt = pointer.time;
        // Measured from the press before, not from the first: with a doubleClickTime of 0.3,
        // presses at 1.0, 1.2 and 1.4 count 1, 2, 3, and one at 2.0 starts again at 1.
        entry.clickCount =
            entry.pressed && pressedAt - entry.clickTime < doubleClickTime ? entry.clickCount + 1 : 1;
        entry.clickTime = pressedAt;
        entry.dragged = now ? HandlerOf<DragHandler>(now) : nullptr;
    }

    // The frame of the release is included, so that its last movement reaches the drag before it
    // ends.
    if (left.held || left.released) {
        // The distance is taken from the press, so a slight shake starts no drag. Once begun, the
        // drag goes on even when the pointer comes back, and stays with the object found at the
        // press.
        if (entry.dragged && !entry.dragging && Length(pointer.position - entry.pressPosition) >= dragThreshold) {
            entry.dragging = true;
            Send<BeginDragHandler>(entry.dragged.Get(), &BeginDragHandler::OnBeginDrag, entry);
        }
        if (entry.dragging && entry.dragged && entry.delta != Vec2(0)) {
            Send<DragHandler>(entry.dragged.Get(), &DragHandler::OnDrag, entry);
        }
    }

    if (pointer.buttons[0].released || pointer.buttons[1].released) {
        entry.button = pointer.buttons[0].released ? 0 : 1;
        SceneObject* pressedObject = entry.pressed.Get();
        if (pressedObject) Send<PointerUpHandler>(pressedObject, &PointerUpHandler::OnPointerUp, entry);
        SceneObject* clickTarget = now ? HandlerOf<PointerClickHandler>(now) : nullptr;
        // Leaving the control before the release gives up the click, though the up is still sent.
        // A drag that ends on its own control does click, with `dragging` still set for the
        // handler to see.
        if (pressedObject && clickTarget == pressedObject) {
            // Noted before the click is sent, since the handler may take the control away, which
            // is what the next press checks for.
            entry.clicked = pressedObject;
            entry.clickedTime = entry.clickTime;
            entry.clickedPosition = entry.pressPosition;
            Send<PointerClickHandler>(pressedObject, &PointerClickHandler::OnPointerClick, entry);
        }
        if (entry.dragging && entry.dragged)
            Send<EndDragHandler>(entry.dragged.Get(), &EndDragHandler::OnEndDrag, entry);
        entry.pressed = nullptr;
        entry.dragged = nullptr;
        entry.dragging = false;
        // A lifted finger hovers over nothing, so the exits are sent now.
        if (pointer.kind == PointerKind::Touch) hover(nullptr);
    }

    if (pointer.scroll != Vec2(0) && now) Send<ScrollHandler>(now, &ScrollHandler::OnScroll, entry);
}

void PointerEvents::ProcessKeys() {
    Input& input = Service<Input>();
    SceneObject* focus = selected.Get();
    // Only the local focus is dropped here and below. The selection stays, and the control hears
    // keys again once it is active and inside the layer.
    if (focus && !focus->IsActiveInHierarchy()) focus = nullptr;
    // Under an open dialog or viewer, a control outside it has no say.
    SceneObject* layer = KeyLayer();
    if (focus && layer && !focus->IsWithin(*layer)) focus = nullptr;
    bool tookReturn = false, tookEscape = false;
    if (!focus) {
        // Tab with nothing focused goes to the first control, of the open dialog when there is one.
        if (input.WasPressed(Key::Tab)) {
            for (Selectable* control : Selectable::All()) {
                if (control->IsUsable() && (!layer || control->Owner().IsWithin(*layer))) {
                    SetSelected(&control->Owner(), true);
                    break;
                }
            }
        }
    } else {
        // What was typed goes in before the keys of the frame are heard, so that a Tab typed last still ends the
        // edit after the text.
        // A shortcut types nothing, but Control with Alt is how some systems report AltGr, which types letters.
        const bool control = input.IsHeld(Key::LeftControl) || input.IsHeld(Key::RightControl);
        const bool alt = input.IsHeld(Key::LeftAlt) || input.IsHeld(Key::RightAlt);
        if (!input.TypedText().empty() && (!control || alt)) {
            for (const Handle<Component>& component : HandlesOf(*focus)) {
                auto* handler = component.As<KeyHandler>();
                if (handler && handler->TakesText()) handler->OnText(input.TypedText());
            }
        }
        // Keys pressed in one frame are heard in the order of the enum, not in the order they were
        // struck.
        for (int index = 1; index <= static_cast<int>(Key::F12); ++index) {
            const auto key = static_cast<Key>(index);
            if (!input.WasPressed(key)) continue;
            // A text field that is being edited takes these keys as text, and Escape to end its edit.
            const bool typing = std::ranges::any_of(focus->Components(), [](Component* component) {
                auto* handler = dynamic_cast<KeyHandler*>(component);
                return handler && handler->TakesText();
            });
            if (key == Key::Return || key == Key::Space) {
                const bool submitted = !typing && Send<SubmitHandler>(focus, &SubmitHandler::OnSubmit);
                // Return is kept from the listeners when a field is being edited or a control took
                // the submit; otherwise it goes on to them, for instance to a dialog's default
                // button.
                if (key == Key::Return) tookReturn = typing || submitted;
            }
            // Noted before OnKey, which may end the edit: the Escape that ends an edit must not
            // close the dialog around it as well.
            if (key == Key::Escape) tookEscape = typing;
            Send<KeyHandler>(focus, &KeyHandler::OnKey, key);
            // The handler may have moved the focus, so the remaining keys go to the new one, or to
            // none.
            focus = selected.Get();
            if (!focus) break;
        }
    }
    if (input.WasPressed(Key::Escape) && !tookEscape) OfferKeyCommand(Key::Escape);
    if (input.WasPressed(Key::Return) && !tookReturn) OfferKeyCommand(Key::Return);
}

}  // namespace Engine
