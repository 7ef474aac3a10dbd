/*
 * Shapes and colours UI meshes in three independent ways. Round caps are set by sibling position,
 * computed again whenever a watcher on the shared parent reports a change of children. The two
 * mesh effects rewrite the vertices they are handed, in place, and add none. The pie chart builds
 * its own mesh from its entries, and subscribes to the variables behind them so that a change
 * marks the mesh for rebuilding.
 */
#include "ui/widgets/mesh_effects.h"

#include <cmath>
#include <numbers>

namespace Morvane {

using namespace Engine;

// Round caps

void MorvaneRoundCapSettings::Settings::Describe(TypeBuilder<Settings>& type) {
    type.Field("m_Mode", &Settings::m_Mode)
        .Field("m_OneEdgeMode", &Settings::m_OneEdgeMode)
        .Field("m_Radius", &Settings::m_Radius)
        .Field("m_RadiusUL", &Settings::m_RadiusUL)
        .Field("m_RadiusUR", &Settings::m_RadiusUR)
        .Field("m_RadiusLL", &Settings::m_RadiusLL)
        .Field("m_RadiusLR", &Settings::m_RadiusLR);
}

void MorvaneRoundCapSettings::Settings::ApplyTo(UIRoundImage& t) const {
    t.SetMode(m_Mode);
    t.SetOneEdgeMode(m_OneEdgeMode);
    t.SetRadius(m_Radius);
    t.SetRadiusLL(m_RadiusLL);
    t.SetRadiusLR(m_RadiusLR);
    t.SetRadiusUL(m_RadiusUL);
    t.SetRadiusUR(m_RadiusUR);
}

void MorvaneRoundCapSettings::MorvaneRoundCapSettingsParent::Describe(TypeBuilder<MorvaneRoundCapSettingsParent>&) {}

void MorvaneRoundCapSettings::Describe(TypeBuilder<MorvaneRoundCapSettings>& type) {
    type.Field("targets", &MorvaneRoundCapSettings::targets)
        .Field("startSettings", &MorvaneRoundCapSettings::startSettings)
        .Field("middleSettings", &MorvaneRoundCapSettings::middleSettings)
        .Field("endSettings", &MorvaneRoundCapSettings::endSettings)
        .Field("singleSettings", &MorvaneRoundCapSettings::singleSettings)
        .Operation("Process", &MorvaneRoundCapSettings::Process);
}

// Siblings share one watcher on the parent, added by the first that needs it. Process also runs
// directly, since the row may have changed before this subscription existed. An object without a
// parent is left as it is.
void MorvaneRoundCapSettings::OnEnable() {
    SceneObject* parent = Owner().Parent();
    if (!parent) return;
    auto& watcher = parent->GetOrAdd<MorvaneRoundCapSettingsParent>();
    WhileEnabled(watcher.onChangeEvent.Subscribe([this] { Process(); }));
    Process();
}

void MorvaneRoundCapSettings::Process() {
    const SceneObject* parent = Owner().Parent();
    if (!parent) return;
    const int count = parent->ChildCount();
    const int index = Owner().SiblingIndex();
    // The single case is tested first, because an only child also has index 0 and would otherwise
    // take the start settings. In a row of 4, index 0 is the start, 1 and 2 the middle, 3 the end.
    // The count covers the parent's children, whether or not they carry this component.
    const Settings& chosen = count == 1        ? singleSettings
                             : index == 0        ? startSettings
                             : index == count - 1 ? endSettings
                                                  : middleSettings;
    for (const auto& target : targets) {
        if (target) chosen.ApplyTo(*target);
    }
}

// Mesh effects

void uiGradientCircle::Describe(TypeBuilder<uiGradientCircle>& type) {
    type.Field("useVerticesEnvelop", &uiGradientCircle::useVerticesEnvelop)
        .Field("scale", &uiGradientCircle::scale)
        .Field("colorGradient", &uiGradientCircle::colorGradient);
}

// Smallest rectangle around the vertices, in their own coordinates: (-10, -5) and (30, 15) give x
// -10, y -5, width 40, height 20. An empty list gives a zero rectangle, since there is no front
// vertex to start from.
Rect uiGradientCircle::GetRectFromVertices(const std::vector<UiVertex>& vertices) {
    if (vertices.empty()) return {0, 0, 0, 0};
    Vec2 low(vertices.front().position), high(low);
    for (const UiVertex& vertex : vertices) {
        low = glm::min(low, Vec2(vertex.position));
        high = glm::max(high, Vec2(vertex.position));
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void uiGradientCircle::ModifyMesh(UiMesh& mesh) {
    const UiRect* rect = Get<UiRect>();
    const Rect area = useVerticesEnvelop || !rect ? GetRectFromVertices(mesh.vertices) : rect->LocalRect();
    // Distance from the local origin to the farthest corner, which is where the gradient ends. For
    // a 100 by 100 area centred on the origin it is about 70.7.
    float reach = 0;
    for (Vec2 corner : {Vec2(area.x, area.y), Vec2(area.XMax(), area.y), Vec2(area.x, area.YMax()),
                        Vec2(area.XMax(), area.YMax())}) {
        reach = std::max(reach, glm::length(corner));
    }
    for (UiVertex& vertex : mesh.vertices) {
        // Scale applies to the vertex but not to reach, so a larger scale ends the gradient
        // sooner. With a reach of 70.7, a vertex at (50, 0) gets t = 0.71 at scale 1, and 1 after
        // clamping at scale 2. A reach of zero gives t = 0 instead of a division by zero.
        const float d = glm::length(Vec2(vertex.position.x * scale.x, vertex.position.y * scale.y));
        const float t = reach > 0 ? std::clamp(d / reach, 0.0f, 1.0f) : 0;
        vertex.color = colorGradient.Evaluate(t);
    }
    mesh.replacesColor = true;
}

void VertBend::Describe(TypeBuilder<VertBend>& type) {
    type.Field("scale", &VertBend::scale).Field("amplitude", &VertBend::amplitude).Field("phase", &VertBend::phase);
}

void VertBend::ModifyMesh(UiMesh& mesh) {
    // Only y moves, by a wave over x whose angle is in radians: with scale 0.01, phase 0 and
    // amplitude 35, x = 157 rises by about 35. Edges between vertices stay straight, so the curve
    // is as smooth as the mesh is dense.
    for (UiVertex& vertex : mesh.vertices) vertex.position.y += std::sin(vertex.position.x * scale + phase) * amplitude;
}

// Pie chart

void UiPieChart::UiPieChartItem::Describe(TypeBuilder<UiPieChartItem>& type) {
    type.Field("data", &UiPieChartItem::data).Field("color", &UiPieChartItem::color);
}

void UiPieChart::Describe(TypeBuilder<UiPieChart>& type) {
    type.Base<Graphic>().Field("chartEntry", &UiPieChart::chartEntry).Field("segments", &UiPieChart::segments);
}

void UiPieChart::OnEnable() {
    Graphic::OnEnable();
    Listen();
}

void UiPieChart::OnDisable() {
    listening.clear();
    Graphic::OnDisable();
}

// An edit may have put other variables in the entries, so they are subscribed afresh. A disabled
// chart skips this, as OnEnable will do it.
void UiPieChart::OnFieldsChanged() {
    if (IsActiveAndEnabled()) Listen();
    Graphic::OnFieldsChanged();
}

void UiPieChart::Listen() {
    // Emptied first, so that repeated calls do not pile up subscriptions. Both the value and the
    // colour of an entry are followed; an entry without a valid variable adds none.
    listening.clear();
    for (const UiPieChartItem& entry : chartEntry) {
        for (DataType::AMorvaneData* variable :
             {static_cast<DataType::AMorvaneData*>(entry.data.HasValidVariable() ? entry.data.Variable.Get() : nullptr),
              static_cast<DataType::AMorvaneData*>(entry.color.HasValidVariable() ? entry.color.Variable.Get() : nullptr)}) {
            if (variable) listening.push_back(variable->onChanged.Subscribe([this](DataType::AMorvaneData&) {
                SetVerticesDirty();
            }));
        }
    }
    // Redraws at once, because values may have changed while nothing was listening.
    SetVerticesDirty();
}

void UiPieChart::Populate(UiMesh& mesh) {
    mesh.Clear();
    const Rect area = Rectangle().LocalRect();
    const Vec2 centre(area.x + area.width / 2, area.y + area.height / 2);
    const float radius = std::min(area.width, area.height) / 2;
    float total = 0;
    // Negative values count as zero here and in the sweep below, so the shares still add up to one
    // full turn. If no entry is positive the mesh stays empty, which also avoids dividing by zero.
    for (const UiPieChartItem& entry : chartEntry) total += std::max(0.0f, entry.data.Value());
    if (total <= 0 || radius <= 0) return;
    // Largest angle one triangle may span. With 96 segments it is 3.75 degrees, so a sector of 10
    // degrees gets ceil(2.67) = 3 triangles of equal width. Fewer than 8 segments count as 8.
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(std::max(8, segments));
    float start = 0;  // from the top, clockwise
    for (const UiPieChartItem& entry : chartEntry) {
        const float sweep = std::max(0.0f, entry.data.Value()) / total * 2 * std::numbers::pi_v<float>;
        if (sweep <= 0) continue;
        const Color color = entry.color.Value();
        // Each sector has its own centre and rim vertices, even where it touches its neighbour, so
        // colours do not blend across the border.
        const std::uint32_t middle = mesh.Add(centre, color);
        const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / step)));
        // Sine for x and cosine for y put angle 0 at the top and make angles grow clockwise: a
        // quarter turn is the rightmost point.
        auto pointAt = [&](float angle) { return centre + radius * Vec2(std::sin(angle), std::cos(angle)); };
        std::uint32_t previous = mesh.Add(pointAt(start), color);
        for (int piece = 1; piece <= pieces; ++piece) {
            const std::uint32_t next = mesh.Add(pointAt(start + sweep * static_cast<float>(piece) / pieces), color);
            mesh.AddTriangle(middle, previous, next);
            previous = next;
        }
        start += sweep;
    }
}

ENGINE_REGISTER(MorvaneRoundCapSettings, MorvaneRoundCapSettings::MorvaneRoundCapSettingsParent, uiGradientCircle,
                VertBend, UiPieChart);

}  // namespace Morvane
