/*
 * Lets the user edit a floor plan in a 2D view by taps, drags and scrolling, and keeps the views,
 * the selection and the undo buttons in step with the plan. Loading waits for the host's plan,
 * then BindViews installs the view factory, draws the elements and may frame the camera. Pointer
 * input goes from screen pixels to plan coordinates, from there to the closest element, and then
 * to a selection or a change. Edits by tap or drag push history before they touch the plan. Reset,
 * undo and redo clear the selection and bind the views again, since the plan may be another object
 * afterwards.
 */
#include "spaceplanner/editor/plan_editor.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/template.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/screen.h"
#include "engine/render/components/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "navigation/cameras/camera_2d_touch.h"
#include "navigation/cameras/touch_input.h"
#include "spaceplanner/editor/plan_views.h"

namespace Morvane::SpacePlanner {

using Engine::Vec2;
using Engine::Vec3;
using EditorState = SpacePlannerScene2dEditorBehaviour::SpacePlannerScene2dEditorState;

namespace {

float ScreenDpi() {
    const auto* screen = Engine::FindService<Engine::Screen>();
    return screen ? screen->Dpi() : Engine::Screen::kFallbackDpi;
}

// Looks at the left Control key alone; without an input service it counts as released.
// SetCurrentElement uses it to extend a selection and GetClosestElement to prefer walls.
bool ControlHeld() {
    const auto* input = Engine::FindService<Engine::Input>();
    return input && input->IsHeld(Engine::Key::LeftControl);
}

// Accepts derived types as well as T itself, and gives false for a null element, because
// dynamic_cast of a null pointer yields null.
template <class T>
bool Is(const std::shared_ptr<AbstractSpacePlannerBaseSceneElement>& element) {
    return dynamic_cast<const T*>(element.get()) != nullptr;
}

}  // namespace

void SpacePlannerScene2dEditorBehaviour::Describe(Engine::TypeBuilder<SpacePlannerScene2dEditorBehaviour>& type) {
    type.Field("mySceneBehaviour", &SpacePlannerScene2dEditorBehaviour::mySceneBehaviour)
        .Field("UndoBtn", &SpacePlannerScene2dEditorBehaviour::UndoBtn)
        .Field("RedoBtn", &SpacePlannerScene2dEditorBehaviour::RedoBtn)
        .Field("itemParent", &SpacePlannerScene2dEditorBehaviour::itemParent)
        .Field("template2dVertice", &SpacePlannerScene2dEditorBehaviour::template2dVertice)
        .Field("template2dEdge", &SpacePlannerScene2dEditorBehaviour::template2dEdge)
        .Field("template2dPath", &SpacePlannerScene2dEditorBehaviour::template2dPath)
        .Field("gridSize", &SpacePlannerScene2dEditorBehaviour::gridSize)
        .Field("snapdelta", &SpacePlannerScene2dEditorBehaviour::snapdelta)
        .Field("snapDeltaAngleDistance", &SpacePlannerScene2dEditorBehaviour::snapDeltaAngleDistance)
        .Field("selectItemZoneRadius", &SpacePlannerScene2dEditorBehaviour::selectItemZoneRadius)
        .Field("mergeItemZoneRadius", &SpacePlannerScene2dEditorBehaviour::mergeItemZoneRadius)
        .Field("interface", &SpacePlannerScene2dEditorBehaviour::interface)
        .Field("mergeEdgeAngle", &SpacePlannerScene2dEditorBehaviour::mergeEdgeAngle)
        .Field("camera2d", &SpacePlannerScene2dEditorBehaviour::camera2d)
        .Field("cameraTouch", &SpacePlannerScene2dEditorBehaviour::cameraTouch)
        .Field("computeLoops", &SpacePlannerScene2dEditorBehaviour::computeLoops)
        .Field("interactive2dLayerMask", &SpacePlannerScene2dEditorBehaviour::interactive2dLayerMask)
        .Field("longPressImage", &SpacePlannerScene2dEditorBehaviour::longPressImage)
        .Field("longPressDelay", &SpacePlannerScene2dEditorBehaviour::longPressDelay)
        .Field("longPressTrigger", &SpacePlannerScene2dEditorBehaviour::longPressTrigger)
        .Field("clickedDelayedTime", &SpacePlannerScene2dEditorBehaviour::clickedDelayedTime)
        .Field("tagColorSet", &SpacePlannerScene2dEditorBehaviour::tagColorSet)
        .Field("fitPlanInView", &SpacePlannerScene2dEditorBehaviour::fitPlanInView)
        .Field("panels", &SpacePlannerScene2dEditorBehaviour::panels)
        .Field("viewMargins", &SpacePlannerScene2dEditorBehaviour::viewMargins)
        .Property("State", &SpacePlannerScene2dEditorBehaviour::State, &SpacePlannerScene2dEditorBehaviour::SetState)
        .Property("IsPressed", &SpacePlannerScene2dEditorBehaviour::IsPressed,
                  &SpacePlannerScene2dEditorBehaviour::SetIsPressed)
        .Operation("SetState", &SpacePlannerScene2dEditorBehaviour::SetStateIndex)
        .Operation("UnSelect", &SpacePlannerScene2dEditorBehaviour::UnSelect)
        .Operation("Reset", &SpacePlannerScene2dEditorBehaviour::Reset)
        .Operation("LoadSpacePlannerScene", &SpacePlannerScene2dEditorBehaviour::LoadSpacePlannerScene)
        .Operation("Push", &SpacePlannerScene2dEditorBehaviour::Push)
        .Operation("Pop", &SpacePlannerScene2dEditorBehaviour::Pop)
        .Operation("Unpop", &SpacePlannerScene2dEditorBehaviour::Unpop)
        .Operation("UpdatePushCommandeUI", &SpacePlannerScene2dEditorBehaviour::UpdatePushCommandeUI)
        .Operation("ApplyTagColorSet", &SpacePlannerScene2dEditorBehaviour::ApplyTagColorSet)
        .Operation("ApplyTagToSelectedEdge", &SpacePlannerScene2dEditorBehaviour::ApplyTagToSelectedEdge)
        .Operation("FitPlanInView", &SpacePlannerScene2dEditorBehaviour::FitPlanInView);
}

ENGINE_REGISTER(SpacePlannerScene2dEditorBehaviour);

// Asked for anew at each use instead of being stored, because Reset, Pop and Unpop can leave the
// host with a different plan, or with none for a while.
std::shared_ptr<SpacePlannerScene> SpacePlannerScene2dEditorBehaviour::Plan() const {
    return mySceneBehaviour ? mySceneBehaviour->Scene() : nullptr;
}

// The editor's shared pointers keep an element alive after it has left the plan. This check tells
// such a leftover from one that can still be edited.
bool SpacePlannerScene2dEditorBehaviour::InPlan(const std::shared_ptr<Element>& element) const {
    const auto plan = Plan();
    return element && plan && plan->Holds(element.get());
}

int SpacePlannerScene2dEditorBehaviour::ActivePointerCount() const {
    const auto* gestures = Engine::FindService<Engine::Gestures>();
    if (!gestures) return 0;
    // Counts pointers with something held down, so a mouse that merely hovers does not count as a
    // finger.
    return static_cast<int>(std::count_if(gestures->Pointers().begin(), gestures->Pointers().end(),
                                          [](const Engine::Pointer& p) { return p.AnyHeld(); }));
}

// --- State and selection ---

void SpacePlannerScene2dEditorBehaviour::SetState(EditorState state) {
    // Setting the present state again keeps the selection. A real change clears it first, so
    // nothing chosen in one mode is carried into the next.
    if (state == currentState) return;
    UnSelect();
    currentState = state;
}

std::shared_ptr<AbstractSpacePlannerBaseSceneElement> SpacePlannerScene2dEditorBehaviour::CurrentElement() const {
    return InPlan(currentElement) ? currentElement : nullptr;
}

// Makes an element current and updates the multiple selection. Without Control the selection
// becomes just this element; with Control it grows, as long as the types agree; null empties it.
void SpacePlannerScene2dEditorBehaviour::SetCurrentElement(const std::shared_ptr<Element>& value) {
    if (value == currentElement) return;
    if (currentElement) {
        // This also removes the highlight of an element that stays in the multiple selection,
        // which is why the loop at the end marks the whole selection again.
        currentElement->Selected(false);
        currentElement->DisplayInfo(false);
    }
    currentElement = value;
    if (value) {
        value->Selected(true);
        value->DisplayInfo(true);
    }
    if (!value) {
        ClearSelection();
    } else if (!ControlHeld()) {
        ClearSelection();
        currentSelections.push_back(value);
    } else {
        const Element& first = currentSelections.empty() ? *value : *currentSelections.front();
        const Element& added = *value;
        // The selection holds one exact type at a time, and CloseSelectionLoop relies on it for
        // its cast. With two walls selected, a Control tap on a corner drops both and starts again
        // with the corner.
        if (typeid(first) != typeid(added)) ClearSelection();
        if (std::find(currentSelections.begin(), currentSelections.end(), value) == currentSelections.end())
            currentSelections.push_back(value);
        if (currentSelections.size() > 2) CloseSelectionLoop();
    }
    for (const auto& selected : currentSelections) selected->Selected(true);
}

void SpacePlannerScene2dEditorBehaviour::ClearSelection() {
    for (const auto& selected : currentSelections) selected->Selected(false);
    currentSelections.clear();
}

// Tries to turn selected walls into a room: it collects their corners, walks from corner to corner
// along those walls, and creates a block when the chain closes. Otherwise plan and selection stay
// as they are.
void SpacePlannerScene2dEditorBehaviour::CloseSelectionLoop() {
    const auto plan = Plan();
    if (!plan) return;
    std::vector<std::shared_ptr<SpacePlannerVertice>> pool;
    std::vector<std::shared_ptr<SpacePlannerEdge>> links;
    // Neighbouring walls share a corner, so duplicates are dropped: walls AB, BC and CD give the
    // pool A, B, C, D.
    auto addToPool = [&pool](const std::shared_ptr<SpacePlannerVertice>& v) {
        if (v && std::find(pool.begin(), pool.end(), v) == pool.end()) pool.push_back(v);
    };
    if (Is<SpacePlannerEdge>(currentSelections.front())) {
        for (const auto& element : currentSelections) {
            // The static cast is valid because SetCurrentElement allows a single exact type in the
            // selection, and the front element has just proved to be an edge.
            const auto edge = std::static_pointer_cast<SpacePlannerEdge>(element);
            addToPool(edge->StartVertice());
            addToPool(edge->EndVertice());
            links.push_back(edge);
        }
    } else {
        for (const auto& element : currentSelections)
            addToPool(std::dynamic_pointer_cast<SpacePlannerVertice>(element));
    }
    if (pool.empty()) return;
    auto linked = [&links](const SpacePlannerVertice* a, const SpacePlannerVertice* b) {
        return std::any_of(links.begin(), links.end(), [&](const auto& edge) { return edge->IsEdge(a, b); });
    };
    // Asks the plan itself and not the selection, so the wall that closes the loop need not be
    // selected. In a square ABCD with AB, BC and CD selected, the walk from A reaches D, finds it
    // joined to A and closes.
    auto joined = [](const SpacePlannerVertice& a, const SpacePlannerVertice* b) {
        const auto near = a.ConnectedVertices();
        return std::any_of(near.begin(), near.end(), [b](const auto& n) { return n.get() == b; });
    };

    std::vector<std::shared_ptr<SpacePlannerVertice>> chain{pool.front()};
    pool.erase(pool.begin());
    bool closed = false;
    for (;;) {
        const auto& c = chain.back();
        std::shared_ptr<SpacePlannerVertice> next;
        for (const auto& n : c->ConnectedVertices()) {
            // The next corner must still be in the pool, which keeps the walk from turning back,
            // and must be reached by a selected wall.
            if (std::find(pool.begin(), pool.end(), n) != pool.end() && linked(c.get(), n.get())) {
                next = n;
                break;
            }
        }
        if (!next) break;
        chain.push_back(next);
        pool.erase(std::find(pool.begin(), pool.end(), next));
        // Three corners are the least that enclose an area; with two, the wall just walked would
        // already count as closing the loop.
        if (chain.size() >= 3 && joined(*next, chain.front().get())) {
            closed = true;
            break;
        }
    }
    if (!closed) closed = chain.size() >= 3 && joined(*chain.front(), chain.back().get());
    if (!closed) return;
    Engine::Log::Info("Adding block");
    plan->CreateBlock(chain);
    // The selection shrinks to the current element, so the next Control tap starts a new
    // collection instead of trying to close the same loop again.
    ClearSelection();
    if (currentElement) currentSelections.push_back(currentElement);
}

std::shared_ptr<AbstractSpacePlannerBaseSceneElement> SpacePlannerScene2dEditorBehaviour::CurrentPossibleMerge()
    const {
    return InPlan(currentPossibleMerge) ? currentPossibleMerge : nullptr;
}

// Keeps the merge mark on one element at most: the old candidate loses it before the new one gets
// it. An unchanged candidate returns early, which matters as this runs for each drag event.
void SpacePlannerScene2dEditorBehaviour::SetCurrentPossibleMerge(const std::shared_ptr<Element>& value) {
    if (value == currentPossibleMerge) return;
    if (currentPossibleMerge) currentPossibleMerge->MergeIndicator(false);
    currentPossibleMerge = value;
    if (value) value->MergeIndicator(true);
}

// A corner without walls, such as the one left by a single creating tap, is removed when it is let
// go, unless it is fixed. SetCurrentElement alone does not do this, so the creating taps can pass
// from corner to corner without losing the first.
void SpacePlannerScene2dEditorBehaviour::UnSelect() {
    const auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(CurrentElement());
    if (vertex && vertex->EdgeCount() == 0 && !vertex->IsFix()) vertex->DeleteElement();
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
}

// --- Lifecycle, history and views ---

void SpacePlannerScene2dEditorBehaviour::OnEnable() {
    // A turn or a resize moves the panels and the safe area: the plan is framed anew before it is drawn, once the
    // interface has been laid out for the new screen.
    WhileEnabled(Engine::AfterLayout([this] { FollowLayout(); }));
    LoadSpacePlannerScene();
}

void SpacePlannerScene2dEditorBehaviour::OnDisable() {
    // The routines end with the behaviour: the pending tap must not keep later taps waiting.
    if (delayedOnPointerClickRoutine) delayedOnPointerClickRoutine->Stop();
    delayedOnPointerClickRoutine.reset();
    currentPointerData.reset();
    if (loadRoutine) loadRoutine->Stop();
    loadRoutine.reset();
    // Ends a long press too: this hides its indicator and lets go of the pressed room.
    SetIsPressed(false);
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
    if (const auto plan = Plan()) {
        // The factory captures this editor, and the plan can outlive it. It is cleared so that the
        // plan does not call into a disabled or destroyed editor for a view.
        plan->elementRenderFactory = nullptr;
        plan->DeleteAllRenderers();
    }
}

void SpacePlannerScene2dEditorBehaviour::LoadSpacePlannerScene() {
    // A load still waiting for its plan is stopped first, so that two of them cannot bind the
    // views one after the other.
    if (loadRoutine) loadRoutine->Stop();
    loadRoutine = StartRoutine(LoadSpacePlannerSceneRoutine());
}

Engine::Routine SpacePlannerScene2dEditorBehaviour::LoadSpacePlannerSceneRoutine() {
    if (!mySceneBehaviour) {
        Engine::Log::Error("The plan editor on {} has no plan host", Owner().Path());
        co_return;
    }
    // Asks the host for a plan if it has none. The plan may come some frames later, and the host
    // may vanish meanwhile, hence the wait tests both and the host is checked once more after it.
    if (!Plan()) mySceneBehaviour->Reset();
    while (mySceneBehaviour && !Plan()) co_await Engine::NextFrame();
    if (!mySceneBehaviour) co_return;
    // The selection may belong to an earlier plan, so it is released before the views of the new
    // one are created.
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
    BindViews(fitPlanInView);
    UpdatePushCommandeUI();
    loadRoutine.reset();
}

// Connects the present plan to this editor. The frame argument is false after undo and redo, so
// that stepping through the history does not move the camera away from where the user is working.
void SpacePlannerScene2dEditorBehaviour::BindViews(bool frame) {
    const auto plan = Plan();
    if (!plan) return;
    plan->MergeEdgeAngle(mergeEdgeAngle);
    // Installed before PopulateAllRender, so that the views requested from here on are built by
    // this editor under itemParent.
    plan->elementRenderFactory = [this](const std::shared_ptr<Element>& element) {
        HandleElementRenderFactoryDelegate(element);
    };
    plan->PopulateAllRender();
    if (computeLoops.Value()) plan->UpdateFixLoop();
    // Comes after the loop update because it colours the rooms the plan holds at this moment; a
    // room added later would miss its colour.
    ApplyTagColorSet();
    if (frame) FitPlanInView();
}

// Cuts the panels off the area one after another, each from what the previous ones left. With an
// area of 1000 by 800 and a bar across its full width from y 700 to 800, the bar's centre at 750
// is nearer the high edge, so 1000 by 700 remains.
Engine::Rect SpacePlannerScene2dEditorBehaviour::FreeArea(Engine::Rect area, std::span<const Engine::Rect> panels) {
    for (const Engine::Rect& panel : panels) {
        if (!panel.Overlaps(area)) continue;
        Vec2 low = area.Min(), high = area.Max();
        // A wide panel is a bar along the top or the bottom, a tall one along a side: the nearer edge of the two.
        const int axis = panel.width >= panel.height ? 1 : 0;
        if (panel.Center()[axis] - low[axis] <= high[axis] - panel.Center()[axis]) {
            low[axis] = std::max(low[axis], panel.Max()[axis]);
        } else {
            high[axis] = std::min(high[axis], panel.Min()[axis]);
        }
        // Panels that together cover the area would push low past high. The limit gives a
        // rectangle of zero size instead of a negative one, which the caller can test with
        // IsEmpty.
        area = Engine::Rect::FromMinMax(low, glm::max(low, high));
    }
    return area;
}

// Collects what the framing depends on in a fixed order: the whole picture, the safe area, then
// the active panels. FitPlanInView reads the list by these positions and FollowLayout compares it
// as a whole, so the order must hold. Without a camera it is empty.
std::vector<Engine::Rect> SpacePlannerScene2dEditorBehaviour::FramingLayout() const {
    std::vector<Engine::Rect> layout;
    if (!camera2d) return layout;
    const Vec2 picture(camera2d->TargetSize());
    const Engine::Rect whole{0, 0, picture.x, picture.y};
    const auto* screen = Engine::FindService<Engine::Screen>();
    // The camera draws the whole screen, so the screen's safe area is also the picture's.
    const Engine::Rect safe =
        screen && Vec2(screen->Size()) == picture ? screen->SafeArea().Intersection(whole) : whole;
    layout.push_back(whole);
    layout.push_back(safe.IsEmpty() ? whole : safe);
    for (const auto& panel : panels)
        if (panel && panel->Owner().IsActiveInHierarchy()) layout.push_back(panel->ScreenRect());
    return layout;
}

// Sets the zoom and position of an orthographic camera so that the plan fills the part of the
// screen free of panels and margins. Without vertices it leaves the camera alone.
void SpacePlannerScene2dEditorBehaviour::FitPlanInView() {
    const auto plan = Plan();
    if (!plan || !camera2d || !camera2d->orthographic) return;
    const auto vertices = plan->GetElementList<SpacePlannerVertice>();
    if (vertices.empty()) return;
    Vec2 low = vertices.front()->Position(), high = low;
    for (const auto& vertex : vertices) {
        low = glm::min(low, vertex->Position());
        high = glm::max(high, vertex->Position());
    }
    // Remembered so that FollowLayout can tell whether the screen or the panels have changed
    // since. The camera was checked above, so at least the first two entries exist.
    framedLayout = FramingLayout();
    const Vec2 picture = framedLayout[0].Size();
    if (picture.x <= 0 || picture.y <= 0) return;
    // A plan with a single corner, or with walls in one line, has no extent on some axis. One unit
    // is the least, which keeps the zoom from collapsing to zero.
    const Vec2 size = glm::max(high - low, Vec2(1));
    Engine::Rect free = FreeArea(framedLayout[1], std::span(framedLayout).subspan(2));
    // When the panels leave nothing free, the plan is framed in the safe area behind them.
    if (free.IsEmpty()) free = framedLayout[1];
    // viewMargins are fractions of the free area: x and y are taken at its low edges, z and w at
    // its high ones. Margins that add up to nearly 1 or more still leave a tenth.
    const Vec2 keep = glm::max(Vec2(1 - viewMargins.x - viewMargins.z, 1 - viewMargins.y - viewMargins.w), Vec2(0.1f));
    const Vec2 inner = glm::max(free.Size() * keep, Vec2(1));
    const Vec2 innerCentre = free.Min() + free.Size() * Vec2(viewMargins.x, viewMargins.y) + inner / 2.0f;
    // Metres to the pixel: enough for the plan's width and height in the inner area.
    const float metres = std::max(size.x / inner.x, size.y / inner.y);
    // orthographicSize is half the visible height. A plan of 10 by 5 in an inner area of 800 by
    // 560 pixels needs the larger of 0.0125 and 0.0089 per pixel; with a picture 800 pixels high
    // this gives 0.0125 * 800 / 2 = 5.
    camera2d->orthographicSize = metres * picture.y / 2;
    // The plan's centre shows at the inner area's centre.
    const Vec2 centre = (low + high) / 2.0f - (innerCentre - picture / 2.0f) * metres;
    Engine::SceneObject& eye = camera2d->Owner();
    const Vec3 inPlan = itemParent ? itemParent->PointToLocal(eye.Position()) : eye.Position();
    // The depth in the plan's frame is kept, so the camera slides parallel to the plan and does
    // not come nearer to it.
    const Vec3 target(centre, inPlan.z);
    eye.SetPosition(itemParent ? itemParent->PointToWorld(target) : target);
    // Pans spring back around the new framing, not the old one.
    if (cameraTouch) cameraTouch->CentreBounds();
}

// Creates the view of one element from the template for its type and hands it the renderer. An
// element of another type, or one whose template is not set, gets no view.
void SpacePlannerScene2dEditorBehaviour::HandleElementRenderFactoryDelegate(const std::shared_ptr<Element>& element) {
    if (!element || !itemParent) return;
    const Engine::Template* view = nullptr;
    if (Is<SpacePlannerVertice>(element)) {
        view = template2dVertice.Get();
    } else if (Is<SpacePlannerEdge>(element)) {
        view = template2dEdge.Get();
    } else if (Is<SpacePlannerBlock>(element)) {
        view = template2dPath.Get();
    }
    if (!view) return;
    Engine::SceneObject& instance = Engine::Instantiate(*view, itemParent.Get());
    // The instance sits at the origin of itemParent without scale or turn of its own, so that its
    // local coordinates are the plan's, the same frame that PlanPoint returns.
    instance.SetLocalScale(Vec3(1));
    instance.SetLocalPosition(Vec3(0));
    instance.SetLocalRotation(Engine::Quat(1, 0, 0, 0));
    AbstractSpacePlannerBaseRenderer* renderer = nullptr;
    for (auto* candidate : instance.GetAll<AbstractSpacePlannerBaseRenderer>()) {
        // A template may carry several renderers; the first that says it draws this element is
        // taken, and otherwise the one that Get returns.
        if (candidate->Draws(*element)) {
            renderer = candidate;
            break;
        }
    }
    if (!renderer) renderer = instance.Get<AbstractSpacePlannerBaseRenderer>();
    element->SetRenderer(renderer);
}

void SpacePlannerScene2dEditorBehaviour::Reset() {
    if (!mySceneBehaviour) return;
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
    // The old views go before the host resets, for afterwards Plan() may no longer lead to the
    // plan that owns them.
    if (const auto plan = Plan()) plan->DeleteAllRenderers();
    mySceneBehaviour->Reset();
    // A template read from the web arrives later: bind the views to it when it does.
    if (!Plan()) {
        LoadSpacePlannerScene();
        return;
    }
    BindViews(fitPlanInView);
    UpdatePushCommandeUI();
}

// Has to be called before a change, as the tap and drag handlers do, so that undo leads back to
// the state before it.
void SpacePlannerScene2dEditorBehaviour::Push() {
    if (!Plan()) return;
    mySceneBehaviour->PushHistory();
    UpdatePushCommandeUI();
}

void SpacePlannerScene2dEditorBehaviour::Pop() {
    if (!Plan()) return;
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
    // Holds the old plan while the host steps back, so that its views can still be removed
    // afterwards. When PopHistory fails the views stay, though the selection has already been
    // cleared.
    const auto before = Plan();
    if (!mySceneBehaviour->PopHistory()) return;
    before->DeleteAllRenderers();
    BindViews(false);
    UpdatePushCommandeUI();
}

void SpacePlannerScene2dEditorBehaviour::Unpop() {
    if (!Plan()) return;
    SetCurrentElement(nullptr);
    SetCurrentPossibleMerge(nullptr);
    // As in Pop, the plan shown so far must stay reachable until its views are gone, and the
    // camera is left where it is.
    const auto before = Plan();
    if (!mySceneBehaviour->UnpopHistory()) return;
    before->DeleteAllRenderers();
    BindViews(false);
    UpdatePushCommandeUI();
}

void SpacePlannerScene2dEditorBehaviour::UpdatePushCommandeUI() {
    if (!mySceneBehaviour) return;
    if (UndoBtn) UndoBtn->SetInteractable(mySceneBehaviour->PopCout() != 0);
    if (RedoBtn) RedoBtn->SetInteractable(mySceneBehaviour->UnpopCout() != 0);
}

// Called after edits that change how walls connect. It does nothing while computeLoops is off, so
// the edits need not test the setting themselves.
void SpacePlannerScene2dEditorBehaviour::RequestDetection() {
    if (computeLoops.Value() && mySceneBehaviour) mySceneBehaviour->UpdateLoops();
}

void SpacePlannerScene2dEditorBehaviour::ApplyTagColorSet() {
    const auto plan = Plan();
    if (!tagColorSet || !plan) return;
    auto rooms = plan->GetElementList<SpacePlannerBlock>();
    for (const auto& item : tagColorSet->Items) {
        // A coloured room leaves the list, so the first matching item decides: with the items
        // "wet" and then "kitchen", a room that has both tags takes the colour of "wet". Rooms
        // without a match keep theirs.
        std::erase_if(rooms, [&](const std::shared_ptr<SpacePlannerBlock>& room) {
            if (!room->HasTag(item.tag)) return false;
            room->pathColor = item.color.Value();
            room->Render();
            return true;
        });
    }
}

// Works as a switch: applying the same tag twice leaves the wall as it was. Nothing happens when
// the current element is not an edge.
void SpacePlannerScene2dEditorBehaviour::ApplyTagToSelectedEdge(const std::string& tag) {
    const auto edge = std::dynamic_pointer_cast<SpacePlannerEdge>(CurrentElement());
    if (!edge) return;
    if (edge->HasTag(tag)) {
        edge->RemoveTag(tag);
    } else {
        edge->AddTag(tag);
    }
    edge->Render();
}

// --- Geometry of the pointer ---

float SpacePlannerScene2dEditorBehaviour::CentimerToScreenPixel(float cm) const {
    const float pixelsPerUnit = interface ? interface->PixelsPerUnit() : 0;
    // The interface's own scale goes first, so that distances under the finger grow with the
    // controls; without it the screen's density counts. The factor is one inch divided by 2.54: at
    // 254 dots per inch, 0.5 cm makes 50 pixels.
    const float dpi = pixelsPerUnit > 0 ? Engine::Screen::kFallbackDpi * pixelsPerUnit : ScreenDpi();
    return cm * 0.39370078f * dpi;
}

float SpacePlannerScene2dEditorBehaviour::ScreenToScene(float cm) const {
    const auto* screen = Engine::FindService<Engine::Screen>();
    const float height = screen ? static_cast<float>(screen->Height()) : TouchInput::ScreenSize().y;
    if (!camera2d || height <= 0) return 0;
    // The share of the screen's height is applied to the visible height, twice orthographicSize:
    // 50 of 1000 pixels at size 5 are 0.05 * 10 = 0.5 in the scene. Reaches therefore shrink as
    // the user zooms in and stay constant on the glass.
    return CentimerToScreenPixel(cm) / height * camera2d->orthographicSize * 2;
}

std::optional<Vec3> SpacePlannerScene2dEditorBehaviour::ScreenPointToWorldPoint3D(Vec2 screen) const {
    if (!camera2d) return std::nullopt;
    const Engine::Ray ray = camera2d->ScreenPointToRay(screen);
    // The point comes from a collider on interactive2dLayerMask, searched for between the near and
    // far planes. A ray that meets none gives no point, and the callers then leave the plan alone.
    const auto hit =
        Engine::Physics::Raycast(ray, camera2d->farPlane - camera2d->nearPlane, interactive2dLayerMask);
    if (!hit) return std::nullopt;
    return hit->point;
}

std::optional<Vec3> SpacePlannerScene2dEditorBehaviour::ScreenPointToWorldPoint2D(Vec2 screen) const {
    return ScreenPointToWorldPoint3D(screen);
}

std::optional<Vec2> SpacePlannerScene2dEditorBehaviour::PlanPoint(Vec2 screen) const {
    const auto world = ScreenPointToWorldPoint3D(screen);
    if (!world) return std::nullopt;
    // Elements are stored in the frame of itemParent, so the world point is brought there before
    // its depth is dropped.
    const Vec3 local = itemParent ? itemParent->PointToLocal(*world) : *world;
    return Vec2(local.x, local.y);
}

Vec2 SpacePlannerScene2dEditorBehaviour::Snap(Vec2 pos) const {
    for (int axis = 0; axis < 2; ++axis) {
        const float g = gridSize[axis];
        // A grid size of zero turns the grid off for that axis, and this also avoids dividing by
        // zero below.
        if (g == 0) continue;
        const float line = g * std::floor(pos[axis] / g);
        if (std::abs(pos[axis] - line) <= snapdelta) pos[axis] = line;
    }
    return pos;
}

// Gives the shift that brings a vertex at pos towards the angles its walls prefer, without moving
// the vertex itself. OnDrag decides whether to apply it.
Vec2 SpacePlannerScene2dEditorBehaviour::GetClampOffset(const SpacePlannerVertice& vertex, Vec2 pos,
                                                        float clampAngle, int iteration, float snapDistance,
                                                        float minSqConvergence) {
    // With two or more walls, the shift for one changes what the next would ask, so the passes are
    // repeated up to the given number. A single wall is settled in one.
    int passes = vertex.EdgeCount() >= 2 ? iteration : 1;
    Vec2 c = pos;
    const auto edges = vertex.EdgeList();
    do {
        for (const auto& edge : edges) {
            const Vec2 o = edge->GetClampedOffsetAtPos(edge->StartVertice().get() == &vertex, c, clampAngle);
            // A wall that would need a shift of snapDistance or more is left out, so the corner
            // moves freely until it comes close to a preferred angle.
            if (glm::length(o) < snapDistance) c += o;
        }
        --passes;
    } while (glm::dot(c - pos, c - pos) > minSqConvergence && passes > 0);
    return c - pos;
}

// Finds the element to act on near a point. Despite its name minSquareDistance is the upper limit,
// compared with squared distances; an element exactly at the limit is not taken.
std::shared_ptr<AbstractSpacePlannerBaseSceneElement> SpacePlannerScene2dEditorBehaviour::GetClosestElement(
    Vec2 point, float minSquareDistance, const std::vector<std::shared_ptr<Element>>* ignoreList) const {
    const auto plan = Plan();
    if (!plan) return nullptr;
    std::vector<std::pair<float, std::shared_ptr<Element>>> kept;
    for (const auto& element : plan->elementList) {
        const float d = element->GetSquareDistance(point);
        if (d < minSquareDistance) kept.emplace_back(d, element);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (ignoreList) {
        // Removed before the choice is made, so that an ignored corner does not hide a wall or a
        // corner behind it.
        std::erase_if(kept, [&](const auto& entry) {
            return std::find(ignoreList->begin(), ignoreList->end(), entry.second) != ignoreList->end();
        });
    }
    if (kept.empty()) return nullptr;
    // The type is passed as a std::type_identity argument so that it can be deduced, since a
    // lambda's template parameter cannot be named in a plain call.
    auto first = [&kept]<class T>(std::type_identity<T>) -> std::shared_ptr<Element> {
        for (const auto& entry : kept)
            if (Is<T>(entry.second)) return entry.second;
        return nullptr;
    };
    if (ControlHeld())
        if (auto edge = first(std::type_identity<SpacePlannerEdge>{})) return edge;
    // A corner wins over a nearer wall, because the walls that meet in it are at least as close
    // and it could hardly be hit otherwise. With a wall at squared distance 0.01 and its corner at
    // 0.04, both within the limit, the corner is returned; with Control held it is the wall.
    if (auto vertex = first(std::type_identity<SpacePlannerVertice>{})) return vertex;
    return kept.front().second;
}

std::shared_ptr<SpacePlannerBlock> SpacePlannerScene2dEditorBehaviour::GetPathAt(
    const Engine::PointerEventData& event) const {
    const auto plan = Plan();
    const auto point = PlanPoint(event.position);
    if (!plan || !point) return nullptr;
    // Where rooms overlap, the first one in the plan's order is returned. Fixed rooms are skipped,
    // so a press on one counts as a press on no room.
    for (const auto& room : plan->GetElementList<SpacePlannerBlock>())
        if (!room->IsFix() && room->IsInside(*point)) return room;
    return nullptr;
}

std::shared_ptr<AbstractSpacePlannerBaseSceneElement> SpacePlannerScene2dEditorBehaviour::TrySelectElement(
    const Engine::PointerEventData& event, float limit) const {
    const auto point = PlanPoint(event.position);
    return point ? GetClosestElement(*point, limit, nullptr) : nullptr;
}

// --- Taps ---

void SpacePlannerScene2dEditorBehaviour::OnPointerClick(Engine::PointerEventData& event) {
    const int pointers = ActivePointerCount();
    Engine::Log::Info("## OnPointerClick, pointers : {}", pointers);
    Engine::Log::Info("## OnPointerClick, clickcount : {}", event.clickCount);
    Engine::Log::Info("## OnPointerClick, dragging : {}", event.dragging);
    Engine::Log::Info("## OnPointerClick, button : {}", event.button);
    // Two fingers or a drag belong to moving the view, so they neither select nor count towards a
    // double tap.
    if (pointers == 2 || event.dragging) return;
    const double now = event.HappenedAt();
    // The first tap of a series starts a routine that waits for more; the following taps merely
    // update the count and the data it will read. A non-null routine means that a series is open.
    if (!delayedOnPointerClickRoutine) {
        clickTime = now;
        currentPointerData = event;
        clickedCount = 1;
        clickedStartPosition = event.position;
        delayedOnPointerClickRoutine = StartRoutine(OnPointerClickRoutine());
        return;
    }
    const float reach = CentimerToScreenPixel(0.5f);
    if (now - clickTime < clickedDelayedTime && glm::distance(event.position, clickedStartPosition) < reach) {
        ++clickedCount;
    } else {
        clickedCount = 1;
    }
    // Each tap restarts the waiting time. With a delay of 0.3 s, nearby taps at 0, 0.2 and 0.4 s
    // count as three, and the routine acts once input has been heard up to 0.7 s.
    clickTime = now;
    currentPointerData = event;
}

Engine::Routine SpacePlannerScene2dEditorBehaviour::OnPointerClickRoutine() {
    // Measured against how far the input has been heard, not in frames, so a tap that is still to
    // be delivered after a slow frame can join its series.
    while (Engine::Service<Engine::Input>().HeardUntil() - clickTime < clickedDelayedTime)
        co_await Engine::NextFrame();
    if (currentPointerData) {
        const Engine::PointerEventData event = *currentPointerData;
        // One tap selects, two act according to the state, and three delete in whatever state.
        // Four or more do nothing.
        switch (clickedCount) {
            case 1: SelectClick(event); break;
            case 2:
                if (currentState == EditorState::Create) {
                    CreateModeClick(event);
                } else if (currentState == EditorState::Delete) {
                    DeleteClick(event);
                } else {
                    CustomizePathClick(event);
                }
                break;
            case 3: DeleteClick(event); break;
            default: break;
        }
    }
    // Only now can a new series begin: OnPointerClick takes a routine that is still set as a sign
    // that this one is open.
    delayedOnPointerClickRoutine.reset();
    currentPointerData.reset();
}

void SpacePlannerScene2dEditorBehaviour::SelectClick(const Engine::PointerEventData& event) {
    Engine::Log::Info("SelectClick {}", event.button);
    const auto point = PlanPoint(event.position);
    if (!point) return;
    // What is already selected is ignored, so a second tap reaches the next element within the
    // radius. When there is none the result is null and the tap clears the selection.
    SetCurrentElement(GetClosestElement(*point, GetSelectRadius(), &currentSelections));
    if (event.button == 1) Engine::Log::Info("Perform Right click function");
}

// Extends the plan from the current vertex v to the tapped place: a new corner on empty ground, an
// existing corner, or a split wall. The corner reached becomes current, so double taps at A, B and
// C draw the walls AB and BC.
void SpacePlannerScene2dEditorBehaviour::CreateModeClick(const Engine::PointerEventData& event) {
    const auto plan = Plan();
    const auto p = PlanPoint(event.position);
    if (!plan || !p) return;
    const auto q = GetClosestElement(*p, GetSelectRadius(), nullptr);
    const auto v = std::dynamic_pointer_cast<SpacePlannerVertice>(CurrentElement());
    const auto qVertex = std::dynamic_pointer_cast<SpacePlannerVertice>(q);
    const auto qEdge = std::dynamic_pointer_cast<SpacePlannerEdge>(q);

    if (!q) {
        Push();
        const auto w = plan->CreateVertice(*p);
        if (v) {
            plan->CreateEdge(v, w);
            RequestDetection();
        }
        SetCurrentElement(w);
    } else if (qVertex) {
        // A wall to itself or a second wall to a neighbour would be invisible and spoil later merges.
        const auto near = v ? v->ConnectedVertices() : std::vector<std::shared_ptr<SpacePlannerVertice>>{};
        const bool joined = std::find(near.begin(), near.end(), qVertex) != near.end();
        if (v && qVertex != v && !joined) {
            Push();
            plan->CreateEdge(v, qVertex);
            RequestDetection();
        }
        SetCurrentElement(qVertex);
    } else if (qEdge) {
        // Splitting a wall that starts or ends at v and joining v to the split would lay a second
        // wall over its first half. The wall is selected instead and the plan stays unchanged.
        if (v && (qEdge->StartVertice() == v || qEdge->EndVertice() == v)) {
            SetCurrentElement(qEdge);
            return;
        }
        Push();
        const auto w = plan->SplitEdge(qEdge, *p);
        // SplitEdge may return no vertex; then no wall is added, and the selection ends up empty.
        if (v && w) plan->CreateEdge(v, w);
        RequestDetection();
        SetCurrentElement(w);
    }
}

void SpacePlannerScene2dEditorBehaviour::DeleteClick(const Engine::PointerEventData& event) {
    // The element is picked before the selection is cleared, and the local pointer keeps it alive
    // for the deletion. A fixed element survives the tap, but the selection is gone all the same.
    const auto e = TrySelectElement(event, GetSelectRadius());
    SetCurrentElement(nullptr);
    if (!e || e->IsFix()) return;
    Push();
    e->DeleteElement();
    RequestDetection();
}

void SpacePlannerScene2dEditorBehaviour::CustomizePathClick(const Engine::PointerEventData& event) {
    [[maybe_unused]] const auto room = GetPathAt(event);
}

// --- Drags ---

void SpacePlannerScene2dEditorBehaviour::OnBeginDrag(Engine::PointerEventData& event) {
    // Once the pointer moves, the gesture is a drag and no longer a long press.
    SetIsPressed(false);
    hasDetectMultipleFingers = false;
    isDraggingElement = false;
    if (ActivePointerCount() >= 2) {
        hasDetectMultipleFingers = true;
        return;
    }
    // In this state isDraggingElement stays false, so OnDrag moves the camera and no element.
    if (currentState == EditorState::Delete) return;
    // Uses the place where the pointer went down: by the time a drag is recognised it has moved on
    // and might miss the element that was grabbed.
    const auto point = PlanPoint(event.pressPosition);
    const auto e = point ? GetClosestElement(*point, GetSelectRadius(), nullptr) : nullptr;
    isDraggingElement = e != nullptr;
    if (!e) return;
    SetCurrentElement(e);
    // Pushed once at the start, so the whole drag, including a merge at its end, is undone in one
    // step.
    Push();
    const auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(e);
    isDraggingVertice = vertex != nullptr;
    // A corner that is fixed, or that touches a fixed wall, can be dragged here but is not offered
    // for merging.
    isDraggingMergeableVertice = vertex && vertex->FixEdgeList().empty() && !vertex->IsFix();
    if (!isDraggingMergeableVertice) return;
    std::vector<std::shared_ptr<Element>> ignore;
    auto add = [&ignore](const std::shared_ptr<Element>& element) {
        if (std::find(ignore.begin(), ignore.end(), element) == ignore.end()) ignore.push_back(element);
    };
    // Leaves out the surroundings of the dragged corner, where a merge would fold walls onto each
    // other. In a chain A-B-C-D with A dragged, B, C and the walls AB and BC are ignored, while D
    // and the wall CD remain possible. Adding the vertex itself covers a corner without
    // neighbours.
    for (const auto& n : vertex->ConnectedVertices()) {
        for (const auto& nn : n->ConnectedVertices()) add(nn);
        for (const auto& wall : n->EdgeList()) add(wall);
        add(n);
    }
    add(vertex);
    ignoreCastDragElement = std::move(ignore);
}

void SpacePlannerScene2dEditorBehaviour::OnDrag(Engine::PointerEventData& event) {
    if (hasDetectMultipleFingers) return;
    if (ActivePointerCount() == 2) {
        // Stays set until the next OnBeginDrag, so lifting one of two fingers does not make the
        // element jump to the remaining one.
        hasDetectMultipleFingers = true;
        return;
    }
    const auto element = CurrentElement();
    if (isDraggingElement && element) {
        const auto point = PlanPoint(event.position);
        if (!point) return;  // Off the plan: the element stays where it is.
        Vec2 p = *point;
        if (const auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(element)) {
            // The pull is limited twice: each wall's share by snapDeltaAngleDistance inside the
            // call, and the sum by snapdelta on the next line. A larger sum is dropped whole and
            // the corner follows the pointer.
            const Vec2 c = GetClampOffset(*vertex, p, 45, 10, snapDeltaAngleDistance, 0.001f);
            if (glm::length(c) < snapdelta) p += c;
            // The search starts from the corrected position, where the corner will really be. The
            // ignore list may be dereferenced because OnBeginDrag fills it whenever the corner is
            // mergeable.
            if (isDraggingMergeableVertice)
                SetCurrentPossibleMerge(GetClosestElement(p, GetMergeRadius(), &*ignoreCastDragElement));
        }
        element->SetPosition(p);
        return;
    }
    if (cameraTouch) {
        const Vec2 screen = TouchInput::ScreenSize();
        // The movement is passed as a share of the screen: 96 pixels on a width of 1920 make 0.05.
        cameraTouch->UpdatePosition(event.delta / screen);
    }
}

// Completes a merge when a single pointer ends the drag of a mergeable corner over a candidate,
// and then clears the drag state in each case. A second finger during the drag cancels the merge
// but not the clearing.
void SpacePlannerScene2dEditorBehaviour::OnEndDrag(Engine::PointerEventData&) {
    const auto plan = Plan();
    const auto dragged = std::dynamic_pointer_cast<SpacePlannerVertice>(CurrentElement());
    const auto candidate = CurrentPossibleMerge();
    if (plan && !hasDetectMultipleFingers && ActivePointerCount() < 2 && isDraggingVertice &&
        isDraggingMergeableVertice && dragged && candidate) {
        if (const auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(candidate)) {
            // The corner being dragged is joined to the one at rest. On a wall, the dragged corner
            // itself becomes the point where the wall is split.
            SpacePlannerVertice::MergeVertice(vertex, dragged);
        } else if (const auto edge = std::dynamic_pointer_cast<SpacePlannerEdge>(candidate)) {
            plan->SplitEdge(edge, dragged);
        }
        RequestDetection();
        SetCurrentElement(nullptr);
    }
    SetCurrentPossibleMerge(nullptr);
    isDraggingElement = isDraggingVertice = isDraggingMergeableVertice = false;
    ignoreCastDragElement.reset();
}

// --- Long press and scroll ---

void SpacePlannerScene2dEditorBehaviour::OnPointerDown(Engine::PointerEventData& event) {
    // Stored before SetIsPressed(true), which leaves it in place; SetIsPressed(false) lets it go.
    // A press outside the rooms starts no long press.
    currentPressedPath = GetPathAt(event);
    if (!currentPressedPath) return;
    SetIsPressed(true);
    // The indicator's parent is moved under the finger while still hidden; OnUpdate shows it once
    // the delay has passed.
    if (longPressImage && longPressImage->Owner().Parent()) {
        if (const auto world = ScreenPointToWorldPoint3D(event.position))
            longPressImage->Owner().Parent()->SetPosition(*world);
    }
}

void SpacePlannerScene2dEditorBehaviour::OnPointerUp(Engine::PointerEventData&) {
    SetIsPressed(false);
}

void SpacePlannerScene2dEditorBehaviour::SetIsPressed(bool value) {
    if (value == _isPressed) return;
    // Both a start and an end set the time and the fill back to zero and hide the indicator, so
    // each press begins from nothing. Setting the same value again leaves a running press alone.
    currentPressedTime = 0;
    _isPressed = value;
    if (longPressImage) {
        longPressImage->SetFillAmount(0);
        if (auto* parent = longPressImage->Owner().Parent()) parent->SetActive(false);
    }
    if (!value) currentPressedPath.reset();
}

void SpacePlannerScene2dEditorBehaviour::FollowLayout() {
    // An empty framedLayout means that the plan has not been framed yet, so there is nothing to
    // follow.
    if (!fitPlanInView || framedLayout.empty()) return;
    // The canvases have just been fitted to the screen: what that moved takes its place first.
    Engine::RebuildMarkedLayouts();
    // Framing anew would undo the user's own panning and zooming, so it is done only when the
    // picture, the safe area or a panel has really changed.
    if (FramingLayout() != framedLayout) FitPlanInView();
}

void SpacePlannerScene2dEditorBehaviour::OnUpdate() {
    if (!_isPressed) return;
    // Counts the press in two stages: nothing shows during the delay, then the image fills. With a
    // delay of 0.5 s and a trigger of 1 s, it is half full at 1 s, and the press ends once 1.5 s
    // are exceeded.
    if (currentPressedTime > longPressDelay) {
        if (longPressImage) {
            if (auto* parent = longPressImage->Owner().Parent(); parent && !parent->IsActive())
                parent->SetActive(true);
            longPressImage->SetFillAmount((currentPressedTime - longPressDelay) / longPressTrigger);
        }
        if (currentPressedTime > longPressDelay + longPressTrigger) {
            SetIsPressed(false);
            return;
        }
    }
    currentPressedTime += Engine::Time::Delta();
}

void SpacePlannerScene2dEditorBehaviour::OnScroll(Engine::PointerEventData& event) {
    if (cameraTouch) cameraTouch->ProcessMouseWheel(event.scroll.y * 0.1f, event.position, TouchInput::ScreenSize());
}

}  // namespace Morvane::SpacePlanner
