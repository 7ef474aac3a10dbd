#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/color.h"
#include "foundation/data/references.h"
#include "foundation/data/sets.h"
#include "spaceplanner/model/plan_elements.h"

namespace Engine {
class BoxCollider2d;
class Circle;
class Label;
class MeshFilter;
class MeshRenderer;
class SpriteRenderer;
class Template;
class UiRect;
class Mesh;
}  // namespace Engine

namespace Morvane::Bindings {
class DisplayEnumFlag;
}

namespace Morvane::SpacePlanner {

class SpacePlannerEdgeInfoCanvas;

/// The colours of a vertex or wall view, by the element's constraint: print, merge indicator, selected, plain.
struct SpacePlannerViewColors {
    static void Describe(Engine::TypeBuilder<SpacePlannerViewColors>& type);

    Engine::Color fixColor{0.5f, 0.5f, 0.5f, 1};
    Engine::Color freeColor{1, 1, 1, 1};
    Engine::Color fixMergeIndicatorColor{0, 1, 0, 1};
    Engine::Color freeMergeIndicatorColor{0, 1, 0, 1};
    Engine::Color fixPrintColor{0, 0, 0, 1};
    Engine::Color freePrintColor{0.2f, 0.2f, 0.2f, 1};
    Engine::Color fixSelectedColor{0, 1, 1, 1};
    Engine::Color freeSelectedColor{0, 1, 1, 1};

    /// The first that applies: print mode, merge indicator, selected, plain.
    Engine::Color Pick(const AbstractSpacePlannerBaseRenderer& view, bool fix) const;
};

/// Four lengths around a rectangle.
struct Boarder {
    static void Describe(Engine::TypeBuilder<Boarder>& type);
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// A strip of nine parts on a mesh of its object: the borders keep their size and only the middle stretches. It
/// draws through the MeshRenderer beside it, in its vertex colour.
class SpriteSlice : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpriteSlice>& type);

    Boarder boarder;  ///< Local units.
    Boarder uv;       ///< Texture coordinates of the inner grid lines.
    float width = 1;
    float height = 0.1f;

    /// Builds the mesh anew; done when it is first enabled.
    void Apply();
    /// Moves the corners to the present size; texture coordinates and triangles stay.
    void Resize();
    void SetColor(Engine::Color color);
    const Engine::Asset<Engine::Mesh>& MeshAsset() const { return myMesh; }

private:
    void OnEnable() override;
    std::vector<Engine::Vec3> Corners() const;

    Engine::Handle<Engine::MeshFilter> meshFilter;
    Engine::Asset<Engine::Mesh> myMesh;
    Engine::Color color{1, 1, 1, 1};
};

/// One angle between two walls at a vertex: an arc and its reading in degrees.
class SpacePlannerVerticeInfoCanvas : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerVerticeInfoCanvas>& type);

    Engine::Handle<Engine::Circle> circleRange;
    Engine::Handle<Engine::Label> angleText;
    std::vector<Engine::Handle<Engine::SceneObject>> fixRotationChildren;  ///< Kept as upright as the parent.
    /// Optional: what carries the reading, moved out along the sector's middle to keep off other labels.
    Engine::Handle<Engine::SceneObject> reading;

    float AngleHeading() const { return mAngleHeading; }
    void AngleHeading(float value) {
        if (value != mAngleHeading) SetAngleHeading(value);
    }
    float AngleSize() const { return mAngleSize; }
    void AngleSize(float value) {
        if (value != mAngleSize) SetAngleSize(value);
    }
    void SetAngleHeading(float degrees);
    void SetAngleSize(float degrees);
    /// Moves the reading out along the sector's middle, up to twice its first distance from the corner, to the
    /// nearest place that keeps off these upright rectangles of the world's x and y; else to where it covers least.
    void KeepReadingOff(std::span<const Engine::Rect> labels);
    /// Where the reading and the arc stand, as upright rectangles of the world's x and y.
    std::vector<Engine::Rect> Boxes() const;

private:
    float mAngleHeading = 0;
    float mAngleSize = 0;
    std::optional<Engine::Vec3> readingHome;  ///< The reading's first place, in this object's space.
};

/// The view of a vertex: a dot in the view colour, a selection mark, a merge mark, and while it shows its
/// information one angle label for each sector between its walls.
class SpacePlanner2dVerticeRenderBehaviour : public AbstractSpacePlannerRenderer<SpacePlannerVertice> {
public:
    static void Describe(Engine::TypeBuilder<SpacePlanner2dVerticeRenderBehaviour>& type);

    float heightOffset = 0;
    Engine::Handle<Engine::SpriteRenderer> mainRenderer;
    Engine::Handle<Engine::SceneObject> selectedNode;
    Engine::Handle<Engine::SceneObject> infoNode;
    Engine::Handle<Engine::SceneObject> mergeNode;
    Engine::Asset<Engine::Template> infoCanvasTemplate;
    Engine::Vec3 infoCanvasScale{0.01f};
    SpacePlannerViewColors colors;

    std::vector<Engine::Handle<SpacePlannerVerticeInfoCanvas>> infoCanvasList;
    std::vector<std::shared_ptr<SpacePlannerEdge>> edgelist;  ///< By arrival angle.
    std::map<const SpacePlannerEdge*, float> edgeDict;        ///< Arrival angle, degrees in [0, 360).

    Engine::Color GetColor() const;
    void SetSelected(bool s) override;
    void SetDisplayInfo(bool s) override;
    void SetMergeIndicator(bool s) override;
    void SetPrintMode(bool s) override;
    void Render() override;
    void DeleteRenderer() override;

    void UpdateInfoList();
    void populateInfoList(int count);
    void ArrangeEdgeList();

private:
    void OnUpdate() override;
    void OnAfterUpdate() override;
    void Paint();
    /// Keeps the angle readings off the rooms' labels, and the lengths of the walls off both.
    void ArrangeLabels();
};

/// The view of a wall: a strip along it in the view colour, a picking box, a selection mark, its tags and, while
/// it shows its information, its length.
class SpacePlanner2dEdgeRenderBehaviour : public AbstractSpacePlannerRenderer<SpacePlannerEdge> {
public:
    static void Describe(Engine::TypeBuilder<SpacePlanner2dEdgeRenderBehaviour>& type);

    float heightOffset = 0;
    Engine::Handle<Engine::BoxCollider2d> boxCollider;
    Engine::Handle<SpriteSlice> mainNode;
    Engine::Handle<Engine::SceneObject> selectedNode;
    Engine::Handle<Engine::SceneObject> infoNode;
    SpacePlannerViewColors colors;
    Engine::Handle<Engine::SceneObject> tagNode;  ///< Optional: shown while the wall has tags.
    Engine::Handle<Engine::Label> sizeText;       ///< Optional: the wall's tags.

    Engine::Color GetColor() const;
    void SetSelected(bool s) override;
    void SetDisplayInfo(bool s) override;
    void SetMergeIndicator(bool s) override;
    void SetPrintMode(bool s) override;
    void Render() override;
    void DeleteRenderer() override;
    /// The length label on the information node, if it has one.
    SpacePlannerEdgeInfoCanvas* InfoCanvas() const;
};

/// The floating length of a wall: the figure upright in a gap of its dimension line. The line runs beside the wall,
/// the figure a set part of its own height away from it, so that at any zoom it reads as the wall's own. Around a
/// selected corner the figure keeps off the corner's angles and its rooms' areas where it can: on the other side of
/// the wall, or further along it, away from the corner.
class SpacePlannerEdgeInfoCanvas : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerEdgeInfoCanvas>& type);

    Engine::Handle<Engine::UiRect> mCanvasRect;
    Engine::Handle<SpacePlanner2dEdgeRenderBehaviour> edgeRender;
    Engine::Handle<Engine::Label> sizeText;
    Engine::Handle<Engine::UiRect> mLeftLineRect;
    Engine::Handle<Engine::UiRect> mRightLineRect;
    Engine::Vec2 gapHalfSize{10, 5};  ///< Canvas units around the figure.
    float scale = 100;                ///< Canvas units to the metre.
    float lineGap = 0.3f;             ///< Between the wall and the figure, in heights of the figure.

    /// Shows the wall's present length and places the line and the figure; done each frame while shown.
    void Refresh();
    /// The labels to keep off, as upright rectangles of the world's x and y, around a corner at a world point; none
    /// puts the figure back in the middle of its usual side.
    void Avoid(Engine::Vec3 corner, std::vector<Engine::Rect> labels);
    /// Where the figure stands, as an upright rectangle of the world's x and y.
    Engine::Rect FigureBox() const;

private:
    void OnUpdate() override;
    /// The figure's width and height in canvas units: as wide as its text, as tall as its box.
    Engine::Vec2 FigureSize() const;
    /// From the wall to the line, in metres, on the usual side.
    float LineDistance() const;
    /// The figure's box with its centre at `shift` canvas units along the line, the line on one side of the wall.
    Engine::Rect BoxAt(float shift, float side) const;

    float cachedLength = -1;
    Engine::Vec3 corner{0};
    std::vector<Engine::Rect> avoided;
    float shift = 0;
    float side = 1;  ///< 1 on the usual side of the wall, -1 on the other.
};

/// The view of a room: its fill, inset from the walls, and a label with its area and tags at the point farthest
/// from its walls. Its template may offer tag toggles and split commands.
class SpacePlanner2dPathRenderBehaviour : public AbstractSpacePlannerRenderer<SpacePlannerBlock> {
public:
    static void Describe(Engine::TypeBuilder<SpacePlanner2dPathRenderBehaviour>& type);

    float heightOffset = 0;
    bool useLabelPoleCenter = true;
    Engine::Handle<Engine::MeshFilter> myMeshFilter;
    Engine::Handle<Engine::MeshRenderer> myMeshRenderer;
    Engine::Handle<Engine::SceneObject> infoNode;
    Engine::Handle<Engine::Label> infoText;
    DataType::EnumFlag flag;  ///< The choices; the toggles edit a copy that holds the room's tags.
    Engine::Handle<Bindings::DisplayEnumFlag> displayFlag;
    Engine::Handle<Engine::Label> infoTags;
    DataType::FloatReference alphaMultiply{1.0f};
    bool isInit = false;

    void SetSelected(bool) override {}
    void SetDisplayInfo(bool) override {}
    void SetMergeIndicator(bool) override {}
    void SetPrintMode(bool s) override;
    void Render() override;
    void DeleteRenderer() override;

    void Init();
    void SetInfo();
    void DisplayFlagChanged();
    /// 1 halves the room along its box, 2 cuts it in three; any other mode does nothing.
    void SplitBlock(int mode);
    void ToggleTags(const std::string& tag);

    /// The outline drawn: the corners moved 0.01 m inwards.
    std::vector<Engine::Vec2> FillOutline() const;

private:
    /// Shrinks a label that is wider or taller than its room at `at`, down to a little under half its size, so
    /// that it does not spill over its neighbours'. A label that keeps its size on screen is left alone.
    void FitLabel(Engine::Vec2 at);

    float designedLabelScale = 0;  ///< The label's scale as the template gave it; 0 until the first fit.
    Engine::Asset<Engine::Mesh> mesh;
    std::shared_ptr<DataType::EnumFlag> shownFlag;
};

/// A room tag and the colour that rooms with it take.
struct SpacePlannerBlockTagColorSetItem {
    static void Describe(Engine::TypeBuilder<SpacePlannerBlockTagColorSetItem>& type);
    std::string tag;
    DataType::ColorReference color{Engine::Color{1, 1, 1, 1}};
    bool operator==(const SpacePlannerBlockTagColorSetItem& other) const {
        return tag == other.tag && color.Value() == other.color.Value();
    }
};

/// Tag colours in order: a room takes the colour of the first tag it carries.
class SpacePlannerBlockTagColorSet : public DataType::BaseSet<SpacePlannerBlockTagColorSetItem> {};

}  // namespace Morvane::SpacePlanner
