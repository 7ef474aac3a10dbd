#pragma once

#include <map>
#include <memory>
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

private:
    float mAngleHeading = 0;
    float mAngleSize = 0;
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
    void Paint();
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
};

/// The floating length of a wall: the figure upright in a gap of its dimension line.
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
    float cachedLength = 0;
    float cachedAngle = 0;
    float offset = 0;

private:
    void OnUpdate() override;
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
