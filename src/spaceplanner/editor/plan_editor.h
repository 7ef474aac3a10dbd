#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"
#include "foundation/data/references.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"

namespace Engine {
class Button;
class Camera;
class Image;
class Template;
class UiRect;
}  // namespace Engine

namespace Morvane {
class Camera2dTouch;
}

namespace Morvane::SpacePlanner {

class SpacePlannerBlockTagColorSet;

/// The 2D plan editor: turns taps, multiple taps, drags, presses and scrolls over the plan area into edits of the
/// host's current plan, and shows every element through a view made from one of three templates.
///
/// It sits on a UI element that covers the plan area and takes its pointer events; the plan itself lies in the x
/// and y of `itemParent`, seen through an orthographic camera behind a collider that the pointer ray hits. The
/// editor owns none of the plan: it holds the selection and the views it made, and asks the host for undo
/// snapshots and room detection. A pointer whose ray hits nothing acts on nothing; a drag that starts there pans.
class SpacePlannerScene2dEditorBehaviour : public Engine::Behaviour,
                                           public Engine::PointerClickHandler,
                                           public Engine::BeginDragHandler,
                                           public Engine::EndDragHandler,
                                           public Engine::DragHandler,
                                           public Engine::PointerDownHandler,
                                           public Engine::PointerUpHandler,
                                           public Engine::ScrollHandler {
public:
    using Element = AbstractSpacePlannerBaseSceneElement;
    enum class SpacePlannerScene2dEditorState : std::int32_t { Create = 0, Delete = 1, PathCustomize = 2 };

    static void Describe(Engine::TypeBuilder<SpacePlannerScene2dEditorBehaviour>& type);

    Engine::Handle<SpacePlannerSceneBehaviour> mySceneBehaviour;
    Engine::Handle<Engine::Button> UndoBtn;
    Engine::Handle<Engine::Button> RedoBtn;
    Engine::Handle<Engine::SceneObject> itemParent;  ///< Its local x and y are the plan's.
    Engine::Asset<Engine::Template> template2dVertice;
    Engine::Asset<Engine::Template> template2dEdge;
    Engine::Asset<Engine::Template> template2dPath;
    Engine::Vec2 gridSize{1, 1};          ///< Metres between grid lines, for Snap.
    float snapdelta = 0.1f;               ///< Metres: the largest angle correction of a drag, and of Snap.
    float snapDeltaAngleDistance = 0.05f;  ///< Metres: the largest correction that one wall may pull.
    float selectItemZoneRadius = 0.5f;     ///< Centimetres on the screen: the reach of taps and drags.
    float mergeItemZoneRadius = 1.5f;      ///< Centimetres on the screen: the reach of the merge search.
    /// Optional: the reaches then count a centimetre as on a screen of Screen::kFallbackDpi, grown with this canvas's
    /// scale, so that on a dense screen they keep their proportion to the plan and the interface.
    Engine::Handle<Engine::Canvas> interface;
    float mergeEdgeAngle = 10;             ///< Degrees, given to the plan whenever the views are bound.
    Engine::Handle<Engine::Camera> camera2d;
    Engine::Handle<Camera2dTouch> cameraTouch;
    DataType::BooleanReference computeLoops{true};
    Engine::LayerMask interactive2dLayerMask = Engine::LayerMask::All();
    Engine::Handle<Engine::Image> longPressImage;  ///< Its parent is shown, placed and hidden.
    float longPressDelay = 0.5f;                   ///< Seconds before the indicator shows.
    float longPressTrigger = 3;                    ///< Seconds over which it fills.
    float clickedDelayedTime = 0.3f;               ///< Seconds between the taps of one multiple tap.
    Engine::Asset<SpacePlannerBlockTagColorSet> tagColorSet;
    /// Whether opening a plan frames it whole in the camera, inside the margins; it is framed again whenever the
    /// screen, its safe area or one of the panels changes, as when the device turns.
    bool fitPlanInView = false;
    /// Optional: panels of the interface over the plan, such as tool bars. The framed plan keeps clear of those that
    /// are shown, as it keeps clear of the edges that the screen does not hold safe.
    std::vector<Engine::Handle<Engine::UiRect>> panels;
    /// Left, bottom, right and top: fractions of the area left free by the panels that the framed plan keeps empty.
    Engine::Vec4 viewMargins{0.05f, 0.05f, 0.05f, 0.05f};

    SpacePlannerScene2dEditorState State() const { return currentState; }
    void SetState(SpacePlannerScene2dEditorState state);
    void SetStateIndex(int state) { SetState(static_cast<SpacePlannerScene2dEditorState>(state)); }
    /// The current element, or none once it has left the plan.
    std::shared_ptr<Element> CurrentElement() const;
    void SetCurrentElement(const std::shared_ptr<Element>& value);
    std::shared_ptr<Element> CurrentPossibleMerge() const;
    void SetCurrentPossibleMerge(const std::shared_ptr<Element>& value);
    const std::vector<std::shared_ptr<Element>>& CurrentSelections() const { return currentSelections; }
    bool IsPressed() const { return _isPressed; }
    void SetIsPressed(bool value);

    void UnSelect();
    void Reset();
    void LoadSpacePlannerScene();
    void Push();
    void Pop();
    void Unpop();
    void UpdatePushCommandeUI();
    void ApplyTagColorSet();
    void ApplyTagToSelectedEdge(const std::string& tag);

    void OnPointerClick(Engine::PointerEventData& event) override;
    void OnBeginDrag(Engine::PointerEventData& event) override;
    void OnEndDrag(Engine::PointerEventData& event) override;
    void OnDrag(Engine::PointerEventData& event) override;
    void OnPointerDown(Engine::PointerEventData& event) override;
    void OnPointerUp(Engine::PointerEventData& event) override;
    void OnScroll(Engine::PointerEventData& event) override;

    void SelectClick(const Engine::PointerEventData& event);
    void CreateModeClick(const Engine::PointerEventData& event);
    void DeleteClick(const Engine::PointerEventData& event);
    void CustomizePathClick(const Engine::PointerEventData& event);
    void PerformSecondaryClickFunction(const Engine::PointerEventData&) {}
    std::shared_ptr<SpacePlannerBlock> GetPathAt(const Engine::PointerEventData& event) const;
    std::shared_ptr<Element> TrySelectElement(const Engine::PointerEventData& event, float limit) const;
    /// The nearest vertex within reach, else the nearest element (the nearest wall while Left Control is held).
    /// The reach is compared with squared distances, as passed.
    std::shared_ptr<Element> GetClosestElement(Engine::Vec2 point, float minSquareDistance,
                                               const std::vector<std::shared_ptr<Element>>* ignoreList) const;

    /// Centimetres on the screen in plan metres, at the camera's present zoom.
    float ScreenToScene(float cm) const;
    float GetSelectRadius() const { return ScreenToScene(selectItemZoneRadius); }
    float GetMergeRadius() const { return ScreenToScene(mergeItemZoneRadius); }
    float CentimerToScreenPixel(float cm) const;
    /// Moves and zooms the plan camera so that every vertex shows inside the margins.
    void FitPlanInView();
    /// What is left of `area` between the panels, in screen pixels. Each panel that lies over it is a bar along its
    /// nearer edge across the panel's longer side: a wide panel takes the rows it spans off the top or the bottom, a
    /// tall one the columns off the left or the right.
    static Engine::Rect FreeArea(Engine::Rect area, std::span<const Engine::Rect> panels);
    /// The world point that the pointer ray hits, if any.
    std::optional<Engine::Vec3> ScreenPointToWorldPoint3D(Engine::Vec2 screen) const;
    std::optional<Engine::Vec3> ScreenPointToWorldPoint2D(Engine::Vec2 screen) const;
    /// The plan point under a screen position; none when the ray hits nothing.
    std::optional<Engine::Vec2> PlanPoint(Engine::Vec2 screen) const;
    /// Pulls each coordinate down onto the grid line at most `snapdelta` below it.
    Engine::Vec2 Snap(Engine::Vec2 pos) const;
    /// The move that turns the vertex's walls onto multiples of `clampAngle` degrees.
    static Engine::Vec2 GetClampOffset(const SpacePlannerVertice& vertex, Engine::Vec2 pos, float clampAngle,
                                       int iteration, float snapDistance, float minSqConvergence);

    /// Whether a multiple tap waits to act; for tests and journeys.
    bool IsTapPending() const { return delayedOnPointerClickRoutine.has_value(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    /// Frames the plan anew when what framing depends on has changed.
    void FollowLayout();

    Engine::Routine LoadSpacePlannerSceneRoutine();
    Engine::Routine OnPointerClickRoutine();
    /// Makes the views of the plan, and frames it when asked.
    void BindViews(bool frame);
    /// What framing depends on, besides the plan: the camera's picture, the safe area and the shown panels.
    std::vector<Engine::Rect> FramingLayout() const;
    void HandleElementRenderFactoryDelegate(const std::shared_ptr<Element>& element);
    void RequestDetection();
    void ClearSelection();
    void CloseSelectionLoop();
    std::shared_ptr<SpacePlannerScene> Plan() const;
    bool InPlan(const std::shared_ptr<Element>& element) const;
    int ActivePointerCount() const;

    std::shared_ptr<Element> currentElement;
    std::shared_ptr<Element> currentPossibleMerge;
    std::vector<std::shared_ptr<Element>> currentSelections;
    SpacePlannerScene2dEditorState currentState = SpacePlannerScene2dEditorState::Create;
    bool _isPressed = false;
    float currentPressedTime = 0;
    std::shared_ptr<SpacePlannerBlock> currentPressedPath;
    int clickedCount = 0;
    double clickTime = 0;
    Engine::Vec2 clickedStartPosition{0};
    std::optional<Engine::PointerEventData> currentPointerData;
    std::optional<Engine::RoutineHandle> delayedOnPointerClickRoutine;
    std::optional<Engine::RoutineHandle> loadRoutine;
    bool isDraggingElement = false;
    bool isDraggingVertice = false;
    bool isDraggingMergeableVertice = false;
    bool hasDetectMultipleFingers = false;
    std::optional<std::vector<std::shared_ptr<Element>>> ignoreCastDragElement;
    std::vector<Engine::Rect> framedLayout;  ///< As it was at the last framing; empty before the first.
};

}  // namespace Morvane::SpacePlanner
