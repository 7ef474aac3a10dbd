/*
 * Sizes and labels the map's scale bar, and draws filled polygons for the UI. On each zoom or
 * layout change the bar measures how many metres one canvas unit covers, from the map's two
 * reference points. It then picks the round length nearest to the desired size, and sets its own
 * length and text to match. The measuring needs the canvas, so Init runs before the first update.
 * The triangulator is independent of this: it turns a list of points into a mesh whenever its
 * graphic is rebuilt.
 */
#include "maps/view/scale_bar.h"

#include <cmath>

#include "engine/geometry/triangulation.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "maps/view/ui_gps_map.h"
#include "ui/widgets/zoom_rect.h"

using namespace Engine;
using VornTools::GPS;

void MapScaleDisplay::MapUnit::Describe(TypeBuilder<MapUnit>& type) {
    type.Field("multiplier", &MapUnit::multiplier)
        .Field("displayScale", &MapUnit::displayScale)
        .Field("unit", &MapUnit::unit);
}

void MapScaleDisplay::Describe(TypeBuilder<MapScaleDisplay>& type) {
    type.Field("scaleAxis", &MapScaleDisplay::scaleAxis)
        .Field("desiredScaleSize", &MapScaleDisplay::desiredScaleSize)
        .Field("zoomBehaviour", &MapScaleDisplay::zoomBehaviour)
        .Field("map", &MapScaleDisplay::map)
        .Field("mText", &MapScaleDisplay::mText)
        .Field("mRichText", &MapScaleDisplay::mRichText)
        .Field("multipliers", &MapScaleDisplay::multipliers)
        .Field("units", &MapScaleDisplay::units)
        .Property("MapSizeInCanvasInMeterPerPixel", &MapScaleDisplay::MapSizeInCanvasInMeterPerPixel)
        .Operation("ZoomBehaviour_onZoomChanged", &MapScaleDisplay::ZoomBehaviour_onZoomChanged)
        .Operation("OnValidateFunction", &MapScaleDisplay::OnValidateFunction);
}

// Tries every multiplier with every unit and keeps the pair nearest to the target. For a target of
// 130 with multipliers 1, 2, 5 and a unit of 100, the errors are 30, 70 and 370, so 100 metres is
// chosen.
MapScaleDisplay::Choice MapScaleDisplay::Choose(float targetMetres, const std::vector<float>& multipliers,
                                                const std::vector<MapUnit>& units) {
    float bestError = std::numeric_limits<float>::infinity();
    const MapUnit* bestUnit = nullptr;
    float bestMultiplier = 0;
    for (const float multiplier : multipliers) {
        for (const MapUnit& unit : units) {
            const float error = std::abs(targetMetres - multiplier * unit.multiplier);
            // Strictly less, so the earlier pair wins a tie. A target that is not a number never
            // passes, which leaves no unit chosen, just as empty lists do.
            if (error < bestError) {
                bestError = error;
                bestUnit = &unit;
                bestMultiplier = multiplier;
            }
        }
    }
    if (!bestUnit) return {};
    const float metres = bestMultiplier * bestUnit->multiplier;
    // Only the printed figure is divided: 2000 metres with a displayScale of 1000 shows 2, while
    // metres stays 2000 for the bar's length. A displayScale of 0 counts as 1.
    const float shown = metres / (bestUnit->displayScale != 0 ? bestUnit->displayScale : 1);
    return {metres, FormatNumber(shown, "", ReadersCulture()) + " " + bestUnit->unit};
}

// Returns 0 when the scale can't be measured: no map, a missing reference rectangle, or both at
// one place.
float MapScaleDisplay::MapSizeInCanvasInMeterPerPixel() const {
    if (!map || !map->origin1.originRect || !map->origin2.originRect) return 0;
    const float worldDistance =
        glm::distance(map->origin2.originRect->Owner().Position(), map->origin1.originRect->Owner().Position());
    if (worldDistance <= 0) return 0;
    const float canvasScale = mCanvas ? mCanvas->Owner().WorldScale().x : 1;
    // Kilometres become metres, then metres per world unit, then metres per canvas unit. Points 2
    // km and 500 world units apart on a canvas scaled 0.5 give 2000 / 500 * 0.5 = 2.
    return GPS::HaversineDistance(map->origin2.originCoord, map->origin1.originCoord) * 1000 / worldDistance *
           canvasScale;
}

// The zoom passed in is not used; the scale is measured from where the reference points now stand.
void MapScaleDisplay::ZoomBehaviour_onZoomChanged(float /*zoomScale*/) {
    const float m = MapSizeInCanvasInMeterPerPixel();
    if (m <= 0 || !std::isfinite(m)) {
        Log::Error("[MapScaleDisplay] {}: the map's reference points coincide, so the bar keeps its size",
                   Owner().Path());
        return;
    }
    // The target is what a bar of the desired size would cover. With m = 1.3 and a size of 100
    // that is 130 metres; if 100 is chosen, the bar becomes 100 / 1.3, about 77 units long.
    const Choice choice = Choose(m * desiredScaleSize, multipliers, units);
    if (choice.metres <= 0) return;
    if (auto* rect = Get<UiRect>()) rect->SetSizeAlong(static_cast<int>(scaleAxis), choice.metres / m);
    if (mText) mText->SetText(choice.label);
    if (mRichText) mRichText->SetText(choice.label);
}

void MapScaleDisplay::Init() {
    if (isInit) return;
    mCanvas = FindInParents<Canvas>();
    OnValidateFunction();
}

void MapScaleDisplay::OnValidateFunction() {
    if (!map) return;
    // The middle of the two reference points, in degrees, should be the map's centre. A difference
    // above 0.001 degrees, roughly 111 metres of latitude, is logged and nothing is changed.
    const Vec2 middle = (map->origin1.originCoord.ToVector2() + map->origin2.originCoord.ToVector2()) * 0.5f;
    const Vec2 centre(static_cast<float>(map->mapLatitude), static_cast<float>(map->mapLongitude));
    if (glm::distance(middle, centre) > 0.001f) {
        Log::Error("Map Coordinate Settings and corners not set correctly  ({})", Owner().Path());
    }
}

void MapScaleDisplay::SetLayout(int /*axisIndex*/) {
    // Layout can run before the bar is set up or while it is off, hence both tests.
    if (zoomBehaviour && IsActiveAndEnabled()) ZoomBehaviour_onZoomChanged(zoomBehaviour->Zoom());
}

void MapScaleDisplay::OnEnable() {
    Init();
    if (!map || !zoomBehaviour) {
        Log::Warning("[MapScaleDisplay] UiGpsMap and/or UiZoomRect are not set, the sceneobject will be disabled");
        // The object switches itself off and leaves before subscribing, as there is nothing to
        // measure.
        Owner().SetActive(false);
        return;
    }
    ZoomBehaviour_onZoomChanged(zoomBehaviour->Zoom());
    WhileEnabled(zoomBehaviour->onZoomChanged.Subscribe([this](float zoom) { ZoomBehaviour_onZoomChanged(zoom); }));
}

void MapScaleDisplay::OnDisable() {}

// ------------------------------------------------------------------------------------------------------------------

void UiTriangulator::Describe(TypeBuilder<UiTriangulator>& type) {
    type.Base<Graphic>()
        .Field("m_points", &UiTriangulator::m_points)
        .Field("relativeSize", &UiTriangulator::relativeSize);
}

void UiTriangulator::SetPoints(std::vector<Vec2> points) {
    // Equal points leave the mesh alone, so setting them repeatedly costs no rebuild.
    if (points == m_points) return;
    m_points = std::move(points);
    SetVerticesDirty();
}

void UiTriangulator::Populate(UiMesh& mesh) {
    mesh.Clear();
    if (m_points.size() < 3) return;
    const Rect rect = Rectangle().LocalRect();
    const Vec2 size = rect.Size();
    const Vec2 pivot = Rectangle().Pivot();
    const Vec2 s = relativeSize ? size : Vec2(1);
    for (const Vec2& p : m_points) {
        // Relative points are fractions of the rectangle, others are local units; both count from
        // its low corner, which the pivot term locates. For a 200 by 100 rectangle with its pivot
        // at the centre, (1, 1) lands on (100, 50).
        const Vec2 position = s * p - pivot * size;
        mesh.Add(position, Colors::White, Vec2(s.x != 0 ? position.x / s.x : 0, s.y != 0 ? position.y / s.y : 0));
    }
    // The indices refer to m_points, and fit the mesh because one vertex was added for each point
    // in the same order.
    const std::vector<std::uint32_t> triangles = Triangulate(m_points);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        mesh.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    }
}

ENGINE_REGISTER(MapScaleDisplay, UiTriangulator);
