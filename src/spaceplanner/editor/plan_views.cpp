/*
 * Draws the corners, walls and rooms of a plan and arranges the labels on them. The views read
 * their model through SceneElement, and flags for printing, merging and selection choose the
 * colours of corners and walls in Pick. While a corner shows its info, it measures the angles
 * between its walls in OnUpdate; in OnAfterUpdate it moves the angle readings off the room areas,
 * then the wall lengths off both. A wall's figure keeps the boxes last handed to Avoid and uses
 * them in Refresh. A room fills its outline with a mesh and fits its area label inside.
 */
#include "spaceplanner/editor/plan_views.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bindings/widgets/toggle_bindings.h"
#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/scene/template.h"
#include "engine/geometry/triangulation.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/components/line_renderers.h"
#include "engine/render/components/renderers.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"
#include "scene/rendering/billboards.h"
#include "spaceplanner/model/plan_geometry.h"

namespace Morvane::SpacePlanner {

using Engine::Color;
using Engine::Vec2;
using Engine::Vec3;

namespace {

Engine::Quat TurnAboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
}

// A missing node is ignored, and SetActive is called only on a real change, so callers may repeat
// the same state freely.
void Show(const Engine::Handle<Engine::SceneObject>& node, bool shown) {
    if (node && node->IsActive() != shown) node->SetActive(shown);
}

/// A rectangle of the interface as the plan camera sees it: the upright box around its corners in the world's x and y.
Engine::Rect SeenFromAbove(const Engine::UiRect& rect) {
    // The corners are taken in world space and their z is dropped. A turned rectangle therefore
    // gets a larger box than its own size: a 2 by 2 square turned by 45 degrees yields about 2.83
    // by 2.83.
    const auto corners = rect.WorldCorners();
    const std::array<Vec2, 4> flat{Vec2(corners[0]), Vec2(corners[1]), Vec2(corners[2]), Vec2(corners[3])};
    return Engine::Rect::Around(flat);
}

/// Where a label's text stands, seen from above: the middle of its rectangle, as wide and as tall as the text.
Engine::Rect TextSeenFromAbove(const Engine::Label& label) {
    const auto* rect = label.Owner().Get<Engine::UiRect>();
    if (!rect) return {};
    const Engine::Rect box = SeenFromAbove(*rect);
    const Vec2 units = rect->Size();
    // The division below needs a positive size on both axes; without one the whole box stands in
    // for the text.
    if (units.x <= 0 || units.y <= 0) return box;
    const Vec2 text(label.PreferredSize(0), label.PreferredSize(1));
    // Box size over rectangle size gives world units per interface unit. A box 2 by 0.5 over 200
    // by 50 units with a text of 80 by 20 gives 0.8 by 0.2. The minimum keeps a text longer than
    // its rectangle within the box.
    return Engine::Rect::FromCenterSize(box.Center(), glm::min(box.Size(), box.Size() / units * text));
}

/// How much of the rectangles the box covers.
float Covered(const Engine::Rect& box, std::span<const Engine::Rect> others) {
    // Rectangles that overlap one another count their common part twice, so the sum is a score for
    // comparing places rather than a true area. An empty list scores 0.
    float area = 0;
    for (const Engine::Rect& other : others) {
        const Engine::Rect both = box.Intersection(other);
        area += both.width * both.height;
    }
    return area;
}

/// Where the rooms' areas are written, seen from above.
std::vector<Engine::Rect> RoomLabelBoxes(const std::vector<std::shared_ptr<SpacePlannerBlock>>& rooms) {
    std::vector<Engine::Rect> boxes;
    for (const auto& room : rooms) {
        // Rooms drawn by another kind of renderer, or whose area text is absent or hidden, add no
        // box. The result can thus be shorter than the list of rooms, and its indices don't match
        // theirs.
        const auto* view = dynamic_cast<const SpacePlanner2dPathRenderBehaviour*>(room->BaseRenderer());
        const Engine::Label* area = view ? view->infoText.Get() : nullptr;
        if (area && area->Owner().IsActiveInHierarchy()) boxes.push_back(TextSeenFromAbove(*area));
    }
    return boxes;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        // The test looks at the text built so far, not at the position in the list, so empty parts
        // at the front leave no separator behind.
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

// --- Colours ---

void SpacePlannerViewColors::Describe(Engine::TypeBuilder<SpacePlannerViewColors>& type) {
    type.Field("fixColor", &SpacePlannerViewColors::fixColor)
        .Field("freeColor", &SpacePlannerViewColors::freeColor)
        .Field("fixMergeIndicatorColor", &SpacePlannerViewColors::fixMergeIndicatorColor)
        .Field("freeMergeIndicatorColor", &SpacePlannerViewColors::freeMergeIndicatorColor)
        .Field("fixPrintColor", &SpacePlannerViewColors::fixPrintColor)
        .Field("freePrintColor", &SpacePlannerViewColors::freePrintColor)
        .Field("fixSelectedColor", &SpacePlannerViewColors::fixSelectedColor)
        .Field("freeSelectedColor", &SpacePlannerViewColors::freeSelectedColor);
}

// The order of the tests is the precedence: printing beats the merge indicator, which beats
// selection. A fixed wall that is selected while printing gets fixPrintColor. The setters can
// therefore just store their flag and paint again, without knowing the other flags.
Color SpacePlannerViewColors::Pick(const AbstractSpacePlannerBaseRenderer& view, bool fix) const {
    if (view.printMode) return fix ? fixPrintColor : freePrintColor;
    if (view.mergeIndicator) return fix ? fixMergeIndicatorColor : freeMergeIndicatorColor;
    if (view.selected) return fix ? fixSelectedColor : freeSelectedColor;
    return fix ? fixColor : freeColor;
}

// --- Strip mesh ---

void Boarder::Describe(Engine::TypeBuilder<Boarder>& type) {
    type.Field("left", &Boarder::left)
        .Field("right", &Boarder::right)
        .Field("top", &Boarder::top)
        .Field("bottom", &Boarder::bottom);
}

void SpriteSlice::Describe(Engine::TypeBuilder<SpriteSlice>& type) {
    type.Base<Engine::Behaviour>()
        .Field("boarder", &SpriteSlice::boarder)
        .Field("uv", &SpriteSlice::uv)
        .Field("width", &SpriteSlice::width)
        .Field("height", &SpriteSlice::height)
        .Operation("Apply", &SpriteSlice::Apply)
        .Operation("Resize", &SpriteSlice::Resize)
        .Operation("SetColor", &SpriteSlice::SetColor);
}

void SpriteSlice::OnEnable() {
    // Enabling the object again keeps the mesh it already has; only the first time builds one.
    if (!myMesh) Apply();
}

// Sixteen points in four rows from the top down, each from left to right, centred on the origin.
// With width 4 and side borders of 0.5 the columns stand at -2, -1.5, 1.5 and 2. Apply's texture
// coordinates and indices rely on this order.
std::vector<Vec3> SpriteSlice::Corners() const {
    const float xs[4] = {-width / 2, boarder.left - width / 2, width / 2 - boarder.right, width / 2};
    const float ys[4] = {height / 2, height / 2 - boarder.top, boarder.bottom - height / 2, -height / 2};
    std::vector<Vec3> corners;
    for (float y : ys)
        for (float x : xs) corners.emplace_back(x, y, 0);
    return corners;
}

void SpriteSlice::Apply() {
    meshFilter = &Owner().GetOrAdd<Engine::MeshFilter>();
    // The mesh asset is made once and refilled by later calls, so the filter and the edits in
    // Resize and SetColor keep referring to the same one.
    if (!myMesh) myMesh = Engine::MakeAsset<Engine::Mesh>(Owner().Name() + " strip");
    meshFilter->mesh = myMesh;
    Engine::MeshData data;
    data.positions = Corners();
    // Unlike the borders, which are measured inwards from their own side, the inner uv values are
    // used directly as texture positions. A right strip a quarter of the texture wide needs
    // uv.right at 0.75. The v values start at 1 because the rows start at the top.
    const float us[4] = {0, uv.left, uv.right, 1};
    const float vs[4] = {1, uv.top, uv.bottom, 0};
    for (float v : vs)
        for (float u : us) data.uv0.emplace_back(u, v);
    data.colors.assign(16, color);
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            // The cell's top left corner; a row holds four points, so the one below is i + 4. The
            // loops stop at 3 because the last row and column start no cell. Row 1, column 2 gives
            // i = 6 and the triangles 6, 7, 10 and 10, 7, 11.
            const std::uint32_t i = 4 * r + c;
            data.indices.insert(data.indices.end(), {i, i + 1, i + 4, i + 4, i + 1, i + 5});
        }
    }
    data.RecalculateBounds();
    myMesh->SetData(std::move(data));
}

void SpriteSlice::Resize() {
    // Before the first Apply there is nothing to edit, and Apply reads the current width and
    // height itself. Afterwards only the positions and bounds depend on the size, so the borders
    // keep their width while the middle stretches.
    if (!myMesh) return Apply();
    Engine::MeshData& data = myMesh->Edit();
    data.positions = Corners();
    data.RecalculateBounds();
}

void SpriteSlice::SetColor(Color value) {
    // The colour is kept even without a mesh, because Apply fills the vertices from it. The 16
    // below must match the number of points from Corners.
    color = value;
    if (!myMesh) return;
    myMesh->Edit().colors.assign(16, value);
}

// --- Angle label ---

void SpacePlannerVerticeInfoCanvas::Describe(Engine::TypeBuilder<SpacePlannerVerticeInfoCanvas>& type) {
    type.Base<Engine::Behaviour>()
        .Field("circleRange", &SpacePlannerVerticeInfoCanvas::circleRange)
        .Field("angleText", &SpacePlannerVerticeInfoCanvas::angleText)
        .Field("fixRotationChildren", &SpacePlannerVerticeInfoCanvas::fixRotationChildren)
        .Field("reading", &SpacePlannerVerticeInfoCanvas::reading)
        .Property("AngleHeading", Engine::Overload<>(&SpacePlannerVerticeInfoCanvas::AngleHeading),
                  Engine::Overload<float>(&SpacePlannerVerticeInfoCanvas::AngleHeading))
        .Property("AngleSize", Engine::Overload<>(&SpacePlannerVerticeInfoCanvas::AngleSize),
                  Engine::Overload<float>(&SpacePlannerVerticeInfoCanvas::AngleSize));
}

void SpacePlannerVerticeInfoCanvas::SetAngleHeading(float degrees) {
    mAngleHeading = degrees;
    // Turning the label turns its children too, so they are set back afterwards. They take the
    // world rotation of the label's parent, or none without a parent, and so stay upright relative
    // to it whatever the heading is.
    Owner().SetLocalRotation(TurnAboutZ(degrees));
    const Engine::Quat upright = Owner().Parent() ? Owner().Parent()->Rotation() : Engine::Quat(1, 0, 0, 0);
    for (const auto& child : fixRotationChildren)
        if (child) child->SetRotation(upright);
}

std::vector<Engine::Rect> SpacePlannerVerticeInfoCanvas::Boxes() const {
    std::vector<Engine::Rect> boxes;
    for (const Engine::Component* part : {static_cast<const Engine::Component*>(angleText.Get()),
                                          static_cast<const Engine::Component*>(circleRange.Get())}) {
        // Parts that are missing, hidden or without a rectangle take no room and are left out.
        const auto* rect = part ? part->Owner().Get<Engine::UiRect>() : nullptr;
        if (rect && rect->Owner().IsActiveInHierarchy()) boxes.push_back(SeenFromAbove(*rect));
    }
    return boxes;
}

void SpacePlannerVerticeInfoCanvas::KeepReadingOff(std::span<const Engine::Rect> labels) {
    const auto* box = angleText ? angleText->Owner().Get<Engine::UiRect>() : nullptr;
    if (!reading || !box) return;
    // A reading with a rectangle of its own is placed through it, so that a layout keeps the place.
    auto* rect = reading->Get<Engine::UiRect>();
    // The designed place is remembered once, before the first move. Read again later, it would
    // already be stretched, and the reading would drift outwards from frame to frame.
    if (!readingHome) readingHome = rect ? Vec3(rect->LocalPosition(), 0) : reading->LocalPosition();
    auto place = [&](float out) {
        const Vec3 at = *readingHome * out;
        if (rect) {
            rect->SetLocalPosition(Vec2(at));
        } else {
            reading->SetLocalPosition(at);
        }
    };
    float least = std::numeric_limits<float>::max(), best = 1;
    // The reading is really moved for each trial, because the box is measured from its corners in
    // the world. A home of (0, 40) tries 40, 50, 60, 70 and 80. The strict comparison keeps the
    // nearest place on a tie, and the first free one ends the search.
    for (const float out : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) {
        place(out);
        const float covered = Covered(SeenFromAbove(*box), labels);
        if (covered < least) {
            least = covered;
            best = out;
        }
        if (covered == 0) break;
    }
    // The loop leaves the reading at the last place tried, which need not be the best.
    place(best);
}

void SpacePlannerVerticeInfoCanvas::SetAngleSize(float degrees) {
    mAngleSize = degrees;
    if (circleRange) {
        // The fill is in whole percent of a full turn: 90 degrees give 25. The circle is turned
        // back by half the angle, here by -45, so its rotation has to follow every change of size.
        circleRange->fillPercent = static_cast<int>(std::nearbyint(degrees / 3.6f));
        circleRange->Owner().SetLocalRotation(TurnAboutZ(-degrees / 2));
        circleRange->SetVerticesDirty();
    }
    // Three significant digits in the reader's number format, so 87.46 is shown as 87.5 where the
    // point is the decimal sign.
    if (angleText) angleText->SetText(Engine::FormatNumber(degrees, "G3", Engine::ReadersCulture()) + "°");
}

// --- Vertex view ---

void SpacePlanner2dVerticeRenderBehaviour::Describe(Engine::TypeBuilder<SpacePlanner2dVerticeRenderBehaviour>& type) {
    type.Base<AbstractSpacePlannerBaseRenderer>()
        .Field("heightOffset", &SpacePlanner2dVerticeRenderBehaviour::heightOffset)
        .Field("mainRenderer", &SpacePlanner2dVerticeRenderBehaviour::mainRenderer)
        .Field("selectedNode", &SpacePlanner2dVerticeRenderBehaviour::selectedNode)
        .Field("infoNode", &SpacePlanner2dVerticeRenderBehaviour::infoNode)
        .Field("mergeNode", &SpacePlanner2dVerticeRenderBehaviour::mergeNode)
        .Field("infoCanvasTemplate", &SpacePlanner2dVerticeRenderBehaviour::infoCanvasTemplate)
        .Field("infoCanvasScale", &SpacePlanner2dVerticeRenderBehaviour::infoCanvasScale)
        .Field("colors", &SpacePlanner2dVerticeRenderBehaviour::colors)
        .Operation("UpdateInfoList", &SpacePlanner2dVerticeRenderBehaviour::UpdateInfoList);
}

Color SpacePlanner2dVerticeRenderBehaviour::GetColor() const {
    const auto vertex = SceneElement();
    // A view without a vertex is coloured as a free one.
    return colors.Pick(*this, vertex && vertex->IsFix());
}

void SpacePlanner2dVerticeRenderBehaviour::Paint() {
    if (!mainRenderer) return;
    mainRenderer->color = GetColor();
    mainRenderer->Refresh();
}

void SpacePlanner2dVerticeRenderBehaviour::SetSelected(bool s) {
    selected = s;
    Paint();
}

void SpacePlanner2dVerticeRenderBehaviour::SetDisplayInfo(bool s) {
    displayInfo = s;
    Show(infoNode, s);
}

void SpacePlanner2dVerticeRenderBehaviour::SetMergeIndicator(bool s) {
    mergeIndicator = s;
    Show(mergeNode, s);
    Paint();
}

void SpacePlanner2dVerticeRenderBehaviour::SetPrintMode(bool s) {
    printMode = s;
    // Printing hides the nodes but leaves the selected, displayInfo and mergeIndicator flags
    // alone, so leaving print mode can bring back what they ask for.
    Show(selectedNode, !s && selected);
    Show(infoNode, !s && displayInfo);
    Show(mergeNode, !s && mergeIndicator);
    Paint();
}

void SpacePlanner2dVerticeRenderBehaviour::Render() {
    const auto vertex = SceneElement();
    if (!vertex) return;
    Owner().SetLocalPosition(Vec3(vertex->Position(), heightOffset));
    Paint();
}

void SpacePlanner2dVerticeRenderBehaviour::DeleteRenderer() {
    // Takes away the whole scene object with its children, not just this component.
    Engine::Destroy(Owner());
}

void SpacePlanner2dVerticeRenderBehaviour::OnUpdate() {
    // Measured again each frame while shown, so the angles follow when a wall or a neighbouring
    // corner moves.
    if (displayInfo) UpdateInfoList();
}

void SpacePlanner2dVerticeRenderBehaviour::OnAfterUpdate() {
    // After the frame's edits and room detections, so that the labels are arranged around what will be drawn.
    if (displayInfo) ArrangeLabels();
}

void SpacePlanner2dVerticeRenderBehaviour::ArrangeLabels() {
    const auto vertex = SceneElement();
    if (!vertex) return;
    std::vector<Engine::Rect> taken = RoomLabelBoxes(vertex->GetBlockList());
    // Marks where the room boxes end in the list. The angle readings keep off these alone, not off
    // one another, while the wall figures further down keep off everything gathered.
    const std::size_t rooms = taken.size();
    for (const auto& reading : infoCanvasList) {
        if (!reading) continue;
        // The span is made anew in each round because the push_back below may move the vector's
        // storage. The reading must be placed before its boxes are taken, or the walls would avoid
        // its old place.
        reading->KeepReadingOff(std::span(taken).first(rooms));
        for (const Engine::Rect& box : reading->Boxes()) taken.push_back(box);
    }
    for (const auto& edge : vertex->EdgeList()) {
        auto* view = dynamic_cast<SpacePlanner2dEdgeRenderBehaviour*>(edge->BaseRenderer());
        auto* figure = view ? view->InfoCanvas() : nullptr;
        if (!figure) continue;
        // The corner's world position tells the figure which end of the wall to move away from.
        // Refresh follows at once, since Avoid only stores its arguments and the figure would
        // otherwise wait for its next update.
        figure->Avoid(Owner().Position(), taken);
        figure->Refresh();
    }
}

void SpacePlanner2dVerticeRenderBehaviour::populateInfoList(int count) {
    // Labels destroyed elsewhere leave empty handles; these go first so that the count of living
    // labels is right.
    std::erase_if(infoCanvasList, [](const auto& label) { return !label; });
    const int alive = static_cast<int>(infoCanvasList.size());
    for (int i = alive; i < count && infoCanvasTemplate && infoNode; ++i) {
        Engine::SceneObject& label = Engine::Instantiate(*infoCanvasTemplate, infoNode.Get());
        label.SetLocalPosition(Vec3(0));
        label.SetLocalScale(infoCanvasScale);
        // Only labels that carry the canvas component are listed, so the list can stay shorter
        // than asked for. UpdateInfoList checks its size for that reason.
        if (auto* canvas = label.Get<SpacePlannerVerticeInfoCanvas>()) infoCanvasList.emplace_back(canvas);
    }
    // At most one of the two loops runs. With 4 alive and 3 wanted, this one removes a single
    // label from the front, destroying the object before its handle is dropped.
    for (int i = count; i < alive; ++i) {
        Engine::Destroy(infoCanvasList.front()->Owner());
        infoCanvasList.erase(infoCanvasList.begin());
    }
}

void SpacePlanner2dVerticeRenderBehaviour::ArrangeEdgeList() {
    const auto vertex = SceneElement();
    edgeDict.clear();
    edgelist.clear();
    if (!vertex) return;
    for (const auto& edge : vertex->EdgeList()) {
        // A wall that starts here is turned by 180 degrees, so that all walls are measured in the
        // same sense whichever end meets the corner. An angle of 30 becomes -150 and then 210. One
        // added turn is enough for wall angles from -180 upwards.
        float angle = edge->StartVertice() == vertex ? edge->Angle() - 180 : edge->Angle();
        if (angle < 0) angle += 360;
        edgeDict[edge.get()] = angle;
        edgelist.push_back(edge);
    }
    // Walls at equal angles keep the order of the vertex's list, so their labels don't swap from
    // one frame to the next.
    std::stable_sort(edgelist.begin(), edgelist.end(),
                     [this](const auto& a, const auto& b) { return edgeDict[a.get()] < edgeDict[b.get()]; });
}

void SpacePlanner2dVerticeRenderBehaviour::UpdateInfoList() {
    const auto vertex = SceneElement();
    const int walls = vertex ? vertex->EdgeCount() : 0;
    // A single wall encloses no angle, so the labels left from before are removed.
    if (walls < 2) {
        populateInfoList(0);
        return;
    }
    // Three or more walls have as many sectors as walls. Two walls get one label, for the smaller
    // of their two angles.
    const int n = walls >= 3 ? walls : 1;
    populateInfoList(n);
    ArrangeEdgeList();
    // The indexing below needs n labels and at least two sorted walls; a missing template or info
    // node can leave too few labels.
    if (static_cast<int>(infoCanvasList.size()) < n || edgelist.size() < 2) return;
    // Size and middle of the sector that runs from a up to b, across 0 if need be. From 300 to 40
    // the difference is -260, so the size is 100 and the heading 170 + 180 = 350.
    auto sector = [](float a, float b, float& size, float& heading) {
        const float d = b - a;
        size = d < 0 ? d + 360 : d;
        heading = d < 0 ? (a + b) / 2 + 180 : (a + b) / 2;
    };
    if (walls >= 3) {
        for (int i = 0; i + 1 < n; ++i) {
            float size = 0, heading = 0;
            // Label i + 1 belongs to the sector between walls i and i + 1; label 0 is left for the
            // one that closes the circle.
            sector(edgeDict[edgelist[i].get()], edgeDict[edgelist[i + 1].get()], size, heading);
            infoCanvasList[i + 1]->AngleSize(size);
            infoCanvasList[i + 1]->AngleHeading(heading);
        }
    }
    float size = 0, heading = 0;
    // From the last wall round to the first, which crosses 0 and so completes the circle.
    sector(edgeDict[edgelist.back().get()], edgeDict[edgelist.front().get()], size, heading);
    // Walls at 10 and 100 give 270 with heading 235 here. The inner side is 90 with heading 415,
    // the same direction as 55; a rotation needs no reduction to one turn.
    if (walls == 2 && size > 180) {
        size = 360 - size;
        heading += 180;
    }
    infoCanvasList[0]->AngleSize(size);
    infoCanvasList[0]->AngleHeading(heading);
}

// --- Wall view ---

void SpacePlanner2dEdgeRenderBehaviour::Describe(Engine::TypeBuilder<SpacePlanner2dEdgeRenderBehaviour>& type) {
    type.Base<AbstractSpacePlannerBaseRenderer>()
        .Field("heightOffset", &SpacePlanner2dEdgeRenderBehaviour::heightOffset)
        .Field("boxCollider", &SpacePlanner2dEdgeRenderBehaviour::boxCollider)
        .Field("mainNode", &SpacePlanner2dEdgeRenderBehaviour::mainNode)
        .Field("selectedNode", &SpacePlanner2dEdgeRenderBehaviour::selectedNode)
        .Field("infoNode", &SpacePlanner2dEdgeRenderBehaviour::infoNode)
        .Field("colors", &SpacePlanner2dEdgeRenderBehaviour::colors)
        .Field("tagNode", &SpacePlanner2dEdgeRenderBehaviour::tagNode)
        .Field("sizeText", &SpacePlanner2dEdgeRenderBehaviour::sizeText);
}

Color SpacePlanner2dEdgeRenderBehaviour::GetColor() const {
    const auto edge = SceneElement();
    return colors.Pick(*this, edge && edge->IsFix());
}

void SpacePlanner2dEdgeRenderBehaviour::SetSelected(bool s) {
    selected = s;
    // The colour goes straight into the strip's vertices, so selecting a wall needs no full
    // Render.
    if (mainNode) mainNode->SetColor(GetColor());
}

void SpacePlanner2dEdgeRenderBehaviour::SetMergeIndicator(bool s) {
    mergeIndicator = s;
    if (mainNode) mainNode->SetColor(GetColor());
}

void SpacePlanner2dEdgeRenderBehaviour::SetDisplayInfo(bool s) {
    displayInfo = s;
    Show(infoNode, s);
    // Shown anew, the figure tells the present length from the first picture, and stands in the middle until a
    // selected corner asks it aside.
    if (auto* figure = InfoCanvas()) {
        figure->Avoid(Vec3(0), {});
        if (s) figure->Refresh();
    }
}

SpacePlannerEdgeInfoCanvas* SpacePlanner2dEdgeRenderBehaviour::InfoCanvas() const {
    // Null when there is no info node or it carries no such component; callers have to check.
    return infoNode ? infoNode->Get<SpacePlannerEdgeInfoCanvas>() : nullptr;
}

void SpacePlanner2dEdgeRenderBehaviour::SetPrintMode(bool s) {
    printMode = s;
    Show(selectedNode, !s && selected);
    Show(infoNode, !s && displayInfo);
    if (mainNode) mainNode->SetColor(GetColor());
}

void SpacePlanner2dEdgeRenderBehaviour::Render() {
    const auto edge = SceneElement();
    if (!edge) return;
    Owner().SetLocalPosition(Vec3(edge->Position(), heightOffset));
    const float angle = edge->Angle();
    // Tags and figures hang on the wall's view, so a wall pointing left is turned by half a turn
    // to keep them from standing on their heads. An angle of 135 becomes 315, -90 becomes 90, and
    // 90 itself stays.
    const bool readable = angle > -90 && angle <= 90;
    Owner().SetLocalRotation(TurnAboutZ(readable ? angle : angle + 180));
    const float length = edge->Length();
    // The collider follows the length, so the area that can be hit matches the wall drawn.
    if (boxCollider) boxCollider->size.x = length;
    if (mainNode) {
        mainNode->width = length;
        mainNode->Resize();
        mainNode->SetColor(GetColor());
    }
    if (tagNode && sizeText) {
        // The text is only written when there are tags; without them the node is hidden and its
        // old text stays out of sight.
        if (!edge->tags.empty()) sizeText->SetText(Joined(edge->tags, " - "));
        Show(tagNode, !edge->tags.empty());
    }
}

void SpacePlanner2dEdgeRenderBehaviour::DeleteRenderer() {
    Engine::Destroy(Owner());
}

// --- Length label ---

void SpacePlannerEdgeInfoCanvas::Describe(Engine::TypeBuilder<SpacePlannerEdgeInfoCanvas>& type) {
    type.Base<Engine::Behaviour>()
        .Field("mCanvasRect", &SpacePlannerEdgeInfoCanvas::mCanvasRect)
        .Field("edgeRender", &SpacePlannerEdgeInfoCanvas::edgeRender)
        .Field("sizeText", &SpacePlannerEdgeInfoCanvas::sizeText)
        .Field("mLeftLineRect", &SpacePlannerEdgeInfoCanvas::mLeftLineRect)
        .Field("mRightLineRect", &SpacePlannerEdgeInfoCanvas::mRightLineRect)
        .Field("gapHalfSize", &SpacePlannerEdgeInfoCanvas::gapHalfSize)
        .Field("scale", &SpacePlannerEdgeInfoCanvas::scale)
        .Field("lineGap", &SpacePlannerEdgeInfoCanvas::lineGap);
}

// Nothing moves until the next Refresh. An empty list puts the figure back in the middle on side
// 1, and the point then has no effect.
void SpacePlannerEdgeInfoCanvas::Avoid(Vec3 point, std::vector<Engine::Rect> labels) {
    corner = point;
    avoided = std::move(labels);
}

void SpacePlannerEdgeInfoCanvas::OnUpdate() {
    // Selected itself, the wall keeps its length off the areas of its rooms; a selected corner arranges it otherwise.
    const auto edge = edgeRender ? edgeRender->SceneElement() : nullptr;
    // The boxes are collected anew each frame, as the labels may have moved. For a wall that isn't
    // selected, those from the last call to Avoid stay in force.
    if (edge && edgeRender->selected) {
        // The wall's view stands in the plan, so the plan's points are its parent's.
        const auto start = edge->StartVertice();
        // The start corner serves as the point to move away from, or the wall's own position if it
        // has none.
        const Vec3 from(start ? start->Position() : edge->Position(), 0);
        const Engine::SceneObject* plan = edgeRender->Owner().Parent();
        Avoid(plan ? plan->PointToWorld(from) : from, RoomLabelBoxes(edge->GetConnectedBlocks()));
    }
    Refresh();
}

Vec2 SpacePlannerEdgeInfoCanvas::FigureSize() const {
    // The width is that of the text plus 4 units, but no more than its box; the height is that of
    // the box. A text 36 wide in a box of 100 by 20 at scale 0.5 measures 20 by 10.
    if (!sizeText) return Vec2(0);
    const auto* textRect = sizeText->Owner().Get<Engine::UiRect>();
    const Vec2 box = textRect ? textRect->Size() : Vec2(0);
    // The figure keeps its size on the screen: its scale turns its own units into the line's.
    return Vec2(std::min(box.x, sizeText->PreferredSize(0) + 4), box.y) * sizeText->Owner().LocalScale().x;
}

float SpacePlannerEdgeInfoCanvas::LineDistance() const {
    const auto edge = edgeRender ? edgeRender->SceneElement() : nullptr;
    if (!edge) return 0;
    // The figure stays upright while the wall turns: what it spans across the wall depends on the wall's angle.
    const Vec2 figure = FigureSize();
    const float a = glm::radians(edge->Angle());
    // Half of this span keeps the figure clear of the wall, and lineGap adds a share of its
    // height. For a figure of 40 by 10 with lineGap 0.5 and scale 100, a level wall gives 0.1
    // metres and an upright one 0.25.
    const float across = std::abs(std::sin(a)) * figure.x + std::abs(std::cos(a)) * figure.y;
    return (across / 2 + lineGap * figure.y) / scale;
}

Engine::Rect SpacePlannerEdgeInfoCanvas::BoxAt(float along, float onSide) const {
    if (!edgeRender) return {};
    // The wall's view measures in metres, a canvas unit is 1 / scale of them.
    const Engine::SceneObject& wall = edgeRender->Owner();
    // The place along the wall comes in canvas units and is divided by scale, while LineDistance
    // is already in metres. The box itself isn't turned with the wall, because the figure stays
    // upright.
    const Vec3 centre = wall.PointToWorld(Vec3(along / scale, onSide * LineDistance(), 0));
    return Engine::Rect::FromCenterSize(Vec2(centre), FigureSize() / scale * Vec2(wall.WorldScale()));
}

Engine::Rect SpacePlannerEdgeInfoCanvas::FigureBox() const {
    // The place chosen by the last Refresh; it isn't worked out again here.
    return BoxAt(shift, side);
}

void SpacePlannerEdgeInfoCanvas::Refresh() {
    const auto edge = edgeRender ? edgeRender->SceneElement() : nullptr;
    if (!edge || !sizeText) return;
    // Set in world space on each call, since the wall's own rotation would otherwise carry the
    // figure with it.
    sizeText->Owner().SetRotation(Engine::Quat(1, 0, 0, 0));
    const float length = edge->Length();
    // The text and the canvas width are rewritten only when the length has changed. This has to
    // come before FigureSize is read below, as the figure's width depends on the new text.
    if (length != cachedLength) {
        if (mCanvasRect) mCanvasRect->SetSizeDelta({length * scale, mCanvasRect->SizeDelta().y});
        cachedLength = length;
        sizeText->SetText(Engine::FormatNumber(length, "G3", Engine::ReadersCulture()) + "m");
    }
    const float k = sizeText->Owner().LocalScale().x;
    auto* textRect = sizeText->Owner().Get<Engine::UiRect>();
    const Vec2 figure = FigureSize();

    // The first place, in this order, that keeps off the labels; else the one that covers least of them.
    shift = 0;
    side = 1;
    if (!avoided.empty()) {
        // Only the sign counts: a corner on the positive side sends the figure to the negative
        // one, and the other way round.
        const float toCorner = Owner().PointToLocal(corner).x;
        const float away = toCorner > 0 ? -1.0f : 1.0f;
        // From the middle to where the figure ends with the wall, away from the corner.
        const float half = std::max(length * scale / 2 - figure.x / 2, 0.0f);
        // A wall of 4 metres at scale 100 with a figure 40 wide has half = 180, so 0, 90 and 180
        // are tried, each on side 1 and then -1. On a wall shorter than its figure half is 0, and
        // only the side can change.
        const float shifts[] = {0, half / 2, half};
        float least = std::numeric_limits<float>::max();
        for (const float along : shifts) {
            for (const float onSide : {1.0f, -1.0f}) {
                const float covered = Covered(BoxAt(away * along, onSide), avoided);
                if (covered < least) {
                    least = covered;
                    shift = away * along;
                    side = onSide;
                }
                if (covered == 0) break;
            }
            // The break above leaves only the loop over the sides; this one ends the search as
            // well, so a free place near the middle isn't passed over.
            if (least == 0) break;
        }
    }
    // The canvas stands in the wall's own space, in metres.
    if (mCanvasRect) mCanvasRect->SetAnchoredPosition({0, side * LineDistance()});
    if (textRect) textRect->SetAnchoredPosition({shift, 0});
    const float a = glm::radians(edge->Angle());
    // The opening in the dimension line follows the wall's angle: gapHalfSize.x counts for a level
    // wall, gapHalfSize.y for an upright one. With (30, 10) and k = 0.5 that is 15 or 5 to each
    // side. The two lines end at this distance from the shifted figure.
    const float gap = glm::length(Vec2(std::cos(a) * gapHalfSize.x, std::sin(a) * gapHalfSize.y)) * k;
    if (mRightLineRect) mRightLineRect->SetOffsetMin({shift + gap, mRightLineRect->OffsetMin().y});
    if (mLeftLineRect) mLeftLineRect->SetOffsetMax({shift - gap, mLeftLineRect->OffsetMax().y});
}

// --- Room view ---

void SpacePlanner2dPathRenderBehaviour::Describe(Engine::TypeBuilder<SpacePlanner2dPathRenderBehaviour>& type) {
    type.Base<AbstractSpacePlannerBaseRenderer>()
        .Field("heightOffset", &SpacePlanner2dPathRenderBehaviour::heightOffset)
        .Field("useLabelPoleCenter", &SpacePlanner2dPathRenderBehaviour::useLabelPoleCenter)
        .Field("myMeshFilter", &SpacePlanner2dPathRenderBehaviour::myMeshFilter)
        .Field("myMeshRenderer", &SpacePlanner2dPathRenderBehaviour::myMeshRenderer)
        .Field("infoNode", &SpacePlanner2dPathRenderBehaviour::infoNode)
        .Field("infoText", &SpacePlanner2dPathRenderBehaviour::infoText)
        .Field("flag", &SpacePlanner2dPathRenderBehaviour::flag)
        .Field("displayFlag", &SpacePlanner2dPathRenderBehaviour::displayFlag)
        .Field("infoTags", &SpacePlanner2dPathRenderBehaviour::infoTags)
        .Field("alphaMultiply", &SpacePlanner2dPathRenderBehaviour::alphaMultiply)
        .Operation("SplitBlock", &SpacePlanner2dPathRenderBehaviour::SplitBlock)
        .Operation("ToggleTags", &SpacePlanner2dPathRenderBehaviour::ToggleTags);
}

void SpacePlanner2dPathRenderBehaviour::SetPrintMode(bool s) {
    printMode = s;
    if (!infoNode) return;
    // FitLabel leaves the label alone while this scaler is enabled. Switching it off for printing
    // hands the scale to FitLabel from the next SetInfo on.
    if (auto* scaler = infoNode->Get<ConstantObjectSizeScale>()) scaler->SetEnabled(!s);
}

void SpacePlanner2dPathRenderBehaviour::Init() {
    if (isInit) return;
    isInit = true;
    const auto room = SceneElement();
    if (!displayFlag || !room) return;
    // The view works on its own copy of the flag with its own list of selected tags, so rooms
    // don't share a selection. The callback is attached last, so filling the control can't write
    // back to the room through it.
    shownFlag = std::make_shared<DataType::EnumFlag>(flag);
    shownFlag->selected = std::make_shared<std::vector<std::string>>(room->tags);
    displayFlag->SetFlag(shownFlag);
    displayFlag->onChange = [this] { DisplayFlagChanged(); };
}

void SpacePlanner2dPathRenderBehaviour::DisplayFlagChanged() {
    const auto room = SceneElement();
    if (!room || !shownFlag) return;
    // The room's tags are replaced as a whole by the control's selection. Only the label depends
    // on them here, so the mesh isn't rebuilt.
    room->tags = *shownFlag->selected;
    SetInfo();
}

std::vector<Vec2> SpacePlanner2dPathRenderBehaviour::FillOutline() const {
    const auto room = SceneElement();
    std::vector<Vec2> outline;
    if (!room) return outline;
    // A missing corner still takes its place in the list, as the origin, so that the normals below
    // keep matching by index.
    for (const auto& corner : room->GetVertices()) outline.push_back(corner ? corner->Position() : Vec2(0));
    const auto normals = room->GetInteriorNormals();
    // Each corner is moved inwards by 0.01, so the fill ends just short of the room's outline.
    for (std::size_t i = 0; i < outline.size() && i < normals.size(); ++i) outline[i] += normals[i] * 0.01f;
    return outline;
}

void SpacePlanner2dPathRenderBehaviour::Render() {
    const auto room = SceneElement();
    if (!room) return;
    Init();
    // The mesh is built from the corners' plan positions, so the view itself stays at the origin
    // and only its height is set.
    Owner().SetLocalPosition(Vec3(0, 0, heightOffset));
    if (myMeshFilter) {
        const auto outline = FillOutline();
        Engine::MeshData data;
        // With fewer than three corners the data stays empty, and SetData then clears the shape
        // drawn before.
        if (outline.size() >= 3) {
            for (Vec2 p : outline) data.positions.emplace_back(p, 0);
            data.indices = Engine::Triangulate(outline);
            data.RecalculateNormals();
        }
        data.RecalculateBounds();
        if (!mesh) mesh = Engine::MakeAsset<Engine::Mesh>(Owner().Name() + " fill");
        mesh->SetData(std::move(data));
        myMeshFilter->mesh = mesh;
    }
    if (myMeshRenderer) {
        Color fill = room->pathColor;
        fill.a *= alphaMultiply.Value();
        // A fixed room gets a fully transparent fill whatever its own colour; SetInfo hides its
        // label as well.
        if (room->IsFix()) fill = Color{0, 0, 0, 0};
        if (auto material = myMeshRenderer->InstanceMaterial()) material->SetColor("_Color", fill);
    }
    SetInfo();
}

void SpacePlanner2dPathRenderBehaviour::SetInfo() {
    const auto room = SceneElement();
    if (!infoNode || !room) return;
    if (room->IsFix()) {
        Show(infoNode, false);
        return;
    }
    Show(infoNode, true);
    const Vec2 at = useLabelPoleCenter ? room->LabelPolePosition() : room->Centroid();
    infoNode->SetLocalPosition(Vec3(at, 0));
    // The texts are set before FitLabel, which measures them. Four significant digits turn 12.3456
    // into 12.35 where the point is the decimal sign.
    if (infoText) infoText->SetText(Engine::FormatNumber(room->Area(), "G4", Engine::ReadersCulture()) + "m²");
    if (infoTags) infoTags->SetText(Joined(room->tags, "\n"));
    FitLabel(at);
}

void SpacePlanner2dPathRenderBehaviour::FitLabel(Vec2 at) {
    const auto room = SceneElement();
    if (!room) return;
    // Only SetInfo calls this, after checking infoNode, so the node is used here without another
    // test.
    if (auto* scaler = infoNode->Get<ConstantObjectSizeScale>(); scaler && scaler->IsEnabled()) return;
    // Remembered before the first fit changes it; taken from the current scale each time, the
    // label would shrink further with every call.
    if (designedLabelScale <= 0) designedLabelScale = infoNode->LocalScale().x;
    if (designedLabelScale <= 0) return;
    float width = 0;
    for (const Engine::Label* label : {infoText.Get(), infoTags.Get()}) {
        // A label that is switched off doesn't widen the measure; the widest of the others
        // decides.
        if (label && label->Owner().IsActive()) width = std::max(width, label->PreferredSize(0));
    }
    const auto* rect = infoNode->Get<Engine::UiRect>();
    const float height = rect ? rect->Size().y : 0;
    const Vec2 space = Geometry::ChordsThrough(FillOutline(), at) * 0.9f;  // clear of the walls
    auto fitIn = [&](Vec2 room) {
        // Starting from 1 means a label is shrunk but never enlarged. A width or height of zero,
        // on either side, puts no limit on the fit.
        float fit = 1;
        if (width > 0 && room.x > 0) fit = std::min(fit, room.x / (width * designedLabelScale));
        if (height > 0 && room.y > 0) fit = std::min(fit, room.y / (height * designedLabelScale));
        return fit;
    };
    // A label too wide for a narrow room reads along the room instead, from its foot up, as on a drawn plan: text
    // has a smallest size on the screen, so shrinking alone may not keep it inside.
    const float across = fitIn(space);
    const float along = fitIn(Vec2(space.y, space.x));
    // For a label of 200 by 50 at scale 0.01 in a space of 0.9 by 3.6, across is 0.45 and along is
    // 1, so it is turned and keeps its full size. A label that already fits, or gains nothing by
    // turning, stays level.
    const bool turned = along > across && across < 1;
    infoNode->SetLocalRotation(turned ? Engine::AngleAxis(90, Engine::Axes::Forward) : Engine::Quat(1, 0, 0, 0));
    // The factor stops at 0.4 of the designed scale, so in a very small room the label may reach
    // past the walls rather than shrink further.
    infoNode->SetLocalScale(Vec3(designedLabelScale * std::max(turned ? along : across, 0.4f)));
}

void SpacePlanner2dPathRenderBehaviour::SplitBlock(int mode) {
    const auto room = SceneElement();
    if (!room) return;
    // Modes other than 1 and 2 do nothing.
    if (mode == 1) {
        room->SplitByOBB_Line2();
    } else if (mode == 2) {
        room->SplitByOBB_Line3();
    }
}

void SpacePlanner2dPathRenderBehaviour::ToggleTags(const std::string& tag) {
    const auto room = SceneElement();
    if (!room) return;
    if (room->HasTag(tag)) {
        room->RemoveTag(tag);
    } else {
        room->AddTag(tag);
    }
    // The label lists the tags, so it is written and fitted again after the change.
    SetInfo();
}

void SpacePlanner2dPathRenderBehaviour::DeleteRenderer() {
    Engine::Destroy(Owner());
}

// --- Tag colours ---

void SpacePlannerBlockTagColorSetItem::Describe(Engine::TypeBuilder<SpacePlannerBlockTagColorSetItem>& type) {
    type.Field("tag", &SpacePlannerBlockTagColorSetItem::tag).Field("color", &SpacePlannerBlockTagColorSetItem::color);
}

ENGINE_REGISTER(SpacePlannerViewColors, Boarder, SpriteSlice, SpacePlannerVerticeInfoCanvas,
                SpacePlanner2dVerticeRenderBehaviour, SpacePlanner2dEdgeRenderBehaviour, SpacePlannerEdgeInfoCanvas,
                SpacePlanner2dPathRenderBehaviour, SpacePlannerBlockTagColorSetItem, SpacePlannerBlockTagColorSet);

}  // namespace Morvane::SpacePlanner
