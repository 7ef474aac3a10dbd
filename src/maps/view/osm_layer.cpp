/*
 * Decides which place markers of a map layer are shown at the current zoom, and drives one
 * marker's labels, pictures, card and route. The free functions at the top do the geometry on
 * plain values. The layer feeds them its markers' positions and boxes on each zoom change and
 * switches the markers on or off by the result. A marker's Init fills it from the tags of its
 * place; a tap then ranks it first in its layer, places its card and hands its route to the travel
 * display. Disabling a marker, as the layer does to hide it, closes its card and withdraws its
 * route.
 */
#include "maps/view/osm_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"
#include "foundation/helpers/helpers.h"
#include "maps/view/ui_gps_map.h"
#include "ui/widgets/zoom_rect.h"

using namespace Engine;
using namespace VornTools::OSM::OverPassApi;

void ColorLocalizeSO::ColorRef::Describe(TypeBuilder<ColorRef>& type) {
    type.Field("id", &ColorRef::id).Field("color", &ColorRef::color).Field("logo", &ColorRef::logo);
}

void ColorLocalizeSO::Describe(TypeBuilder<ColorLocalizeSO>& type) {
    type.Field("colorRefs", &ColorLocalizeSO::colorRefs);
}

// Goes through the markers once and compares each with the kept ones only, so a hidden marker
// never hides another. With x positions 0, 8, 16 and sqrDistance 100, the second is hidden (64 <
// 100), while the third stays, being 256 from the first. The first position is always kept, and
// the result has one entry per position in the same order.
std::vector<bool> DeclutterMarkers(std::span<const Vec2> positions, float sqrDistance) {
    std::vector<bool> shown(positions.size(), false);
    std::vector<Vec2> kept;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vec2 p = positions[i];
        const bool crowded = std::ranges::any_of(kept, [&](Vec2 k) {
            const Vec2 d = p - k;
            // Both sides are squared, which saves the root. The test is strict, so markers exactly
            // at the limit both stay, and a sqrDistance of 0 hides nothing, not even duplicates.
            return glm::dot(d, d) < sqrDistance;
        });
        if (crowded) continue;
        shown[i] = true;
        kept.push_back(p);
    }
    return shown;
}

// Dividing by the zoom turns a size on the screen into the container's units, and the power term
// shrinks it towards 0 as the zoom nears its maximum. With itemDistance 60, zoom 2, zoomPercent
// 0.9375 and powerFactor 0.25 it gives 60 / 2 * 0.5 = 15. The zoom must not be 0, and a
// zoomPercent above 1 has no real root for a fractional power.
float DeclutterDistance(float itemDistance, float zoom, float zoomPercent, float powerFactor) {
    return itemDistance / zoom * std::pow(1 - zoomPercent, powerFactor);
}

Vec2 CardShift(const Rect& card, Vec2 pin, const Rect& screen, std::span<const Rect> keepClear) {
    // Tests a candidate shift on the whole card: all four edges inside the screen, touching
    // allowed, and no overlap with a rectangle to keep clear of.
    const auto fits = [&](Vec2 shift) {
        const Rect moved = Rect::FromMinSize(card.Min() + shift, card.Size());
        return moved.x >= screen.x && moved.y >= screen.y && moved.XMax() <= screen.XMax() &&
               moved.YMax() <= screen.YMax() &&
               std::ranges::none_of(keepClear, [&](const Rect& other) { return other.Overlaps(moved); });
    };
    // Adding this to the card reflects it: a card from x 10 to 50 with the pin at 0 gets 0 - 10 -
    // 50 = -60 and lands on -50 to -10.
    const Vec2 turned = 2.0f * pin - card.Min() - card.Max();  // Mirrors the card about the pin.
    // The order is the preference: the template's place first, then across, down, and both
    // together.
    for (const Vec2& shift : {Vec2(0), Vec2(turned.x, 0), Vec2(0, turned.y), turned}) {
        if (fits(shift)) return shift;
    }
    // No candidate fits whole, so each axis is now settled alone. Only the screen edges count from
    // here on; the card may end up over a keepClear rectangle.
    Vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        float low = card.Min()[axis], high = card.Max()[axis];
        const float min = screen.Min()[axis], max = screen.Max()[axis];
        if (high > max || low < min) {
            // The card turns over on this axis only if the mirrored side fits entirely; otherwise
            // it stays where it is and is pushed in below.
            if (low + turned[axis] >= min && high + turned[axis] <= max) shift[axis] = turned[axis];
        }
        // The edges must follow the turn before the push is measured, or a card that has just been
        // turned would be pushed as well.
        low += shift[axis];
        high += shift[axis];
        // The push is limited by the room at the low edge, so a card larger than the screen ends
        // flush with that edge. On a screen from 0 to 100, a card from 30 to 150 moves by min(50,
        // 30) = 30 to 0 to 120.
        if (high > max)
            shift[axis] -= std::min(high - max, low - min);
        else if (low < min)
            shift[axis] += min - low;
    }
    return shift;
}

// ------------------------------------------------------------------------------------------------------------------

void UiGpsMapOsmLayer::Describe(TypeBuilder<UiGpsMapOsmLayer>& type) {
    type.Field("itemDistance", &UiGpsMapOsmLayer::itemDistance)
        .Field("powerFactor", &UiGpsMapOsmLayer::powerFactor)
        .Field("minZoomPercentLevel", &UiGpsMapOsmLayer::minZoomPercentLevel)
        .Field("zoomHandler", &UiGpsMapOsmLayer::zoomHandler)
        .Property("itemCount", [](const UiGpsMapOsmLayer& layer) { return static_cast<int>(layer.m_Items.size()); })
        .Property("shownCount",
                  [](const UiGpsMapOsmLayer& layer) {
                      // Handles whose marker is gone are skipped here but still counted in
                      // itemCount until ProcessVisibility removes them.
                      return static_cast<int>(std::ranges::count_if(
                          layer.m_Items, [](const auto& item) { return item && item->Owner().IsActive(); }));
                  })
        .Field("keepClearOf", &UiGpsMapOsmLayer::keepClearOf)
        .Operation("ProcessVisibility", &UiGpsMapOsmLayer::ProcessVisibility)
        .Operation("OnZoomChanged", &UiGpsMapOsmLayer::OnZoomChanged);
}

// Both OnEnable and ProcessVisibility call this, so either may come first. The parents are
// searched once at most; a handler that was already set is kept.
void UiGpsMapOsmLayer::Init() {
    if (isInit) return;
    isInit = true;
    if (!zoomHandler) zoomHandler = FindInParents<Morvane::UiZoomRect>();
}

void UiGpsMapOsmLayer::OnEnable() {
    Init();
    if (!zoomHandler) return;
    WhileEnabled(zoomHandler->onZoomChanged.Subscribe([this](float zoom) { OnZoomChanged(zoom); }));
    // The subscription reports later changes only, so the markers are sorted out once for the zoom
    // the map already has.
    ProcessVisibility();
}

// A marker already listed keeps its rank, and a new one goes last, with the lowest priority.
// Nothing is shown or hidden until ProcessVisibility next runs.
void UiGpsMapOsmLayer::AddItem(UiGpsMapOsmLayerItem& item) {
    if (std::ranges::find(m_Items, Handle<UiGpsMapOsmLayerItem>(item)) == m_Items.end()) m_Items.emplace_back(item);
}

void UiGpsMapOsmLayer::OnItemClick(UiGpsMapOsmLayerItem& item) {
    const auto found = std::ranges::find(m_Items, Handle<UiGpsMapOsmLayerItem>(item));
    if (found == m_Items.end()) return;
    // Moves the tapped marker to the front and keeps the order of the rest: A B C D with C tapped
    // becomes C A B D. The next ProcessVisibility then keeps it in the decluttering, as the first
    // position always wins there.
    std::rotate(m_Items.begin(), found, found + 1);
}

std::vector<bool> OverBoxes(std::span<const Rect> boxes, std::span<const Rect> clear) {
    std::vector<bool> over;
    over.reserve(boxes.size());
    for (const Rect& box : boxes) {
        // A box without width is never over anything. ProcessVisibility relies on this for markers
        // that have no UiRect, for which it passes an empty box to keep the indices in step.
        over.push_back(box.width > 0 && std::ranges::any_of(clear, [&](const Rect& c) { return c.Overlaps(box); }));
    }
    return over;
}

namespace {

/// The box in world units that `rect` covers once the map stands at `zoom`. What keeps its size on the screen (a
/// marker, or anything below an inverse-zoom item) is still at the size of the last zoom while the zoom is being
/// told, so it is scaled about its keeper's place to the size it is about to take. A label counts only as wide as
/// its text.
Rect BoxAtZoom(const UiRect& rect, float zoom) {
    std::array<Vec3, 4> corners = rect.LocalCorners();
    if (const auto* label = rect.Owner().Get<Label>()) {
        // The preferred width is in the label's own units, so the narrowing has to come before the
        // corners are taken to world space. It is capped at the rectangle's width, so the box
        // never grows.
        const float text = std::min(label->PreferredSize(0), rect.LocalRect().width);
        const float middle = (corners[0].x + corners[3].x) / 2;
        // The text is taken to stand about the middle of the rectangle: for one from 0 to 100 with
        // a text 40 wide, the corners move to 30 and 70.
        for (Vec3& corner : corners) corner.x = corner.x < middle ? middle - text / 2 : middle + text / 2;
    }
    for (Vec3& corner : corners) corner = rect.Owner().PointToWorld(corner);
    const SceneObject* keeper = nullptr;
    // The search starts at the object itself and stops at the nearest keeper above it. Without
    // one, the corners stay as they are, since the object scales with the map.
    for (const SceneObject* object = &rect.Owner(); object && !keeper; object = object->Parent()) {
        if (object->Get<Morvane::UiInverseZoomRectItem>() || object->Get<UiGpsMapOsmLayerItem>()) keeper = object;
    }
    if (keeper && zoom > 0 && keeper->LocalScale().x > 0) {
        // This is the scale to come, 1 / zoom, over the present one. A marker still at 0.5 from
        // zoom 2 gets 1 / (4 * 0.5) = 0.5 when the zoom becomes 4. If the keeper has already been
        // rescaled, the factor is 1, so it doesn't matter which listener hears of the zoom first.
        const float k = 1 / (zoom * keeper->LocalScale().x);
        const Vec3 at = keeper->Position();
        for (Vec3& corner : corners) corner = at + (corner - at) * k;
    }
    // Starting from the opposite extremes lets the first corner set both bounds.
    Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : corners) {
        low = glm::min(low, Vec2(corner));
        high = glm::max(high, Vec2(corner));
    }
    return Rect::FromMinMax(low, high);
}

/// The boxes of what `object` and the objects below it show: each active one with a graphic.
void AddShownBoxes(const SceneObject& object, float zoom, std::vector<Rect>& boxes) {
    // An inactive object ends the descent for everything below it, whereas an active one without a
    // graphic, or with a disabled one, adds no box but still has its children visited.
    if (!object.IsActive()) return;
    const auto* rect = object.Get<UiRect>();
    const auto* graphic = object.Get<Graphic>();
    if (rect && graphic && graphic->IsActiveAndEnabled()) boxes.push_back(BoxAtZoom(*rect, zoom));
    for (const SceneObject* child : object.Children()) AddShownBoxes(*child, zoom, boxes);
}

}  // namespace

// Uses the distance left by the last decluttering pass. It is 0 before the first such pass, so
// nothing overlaps then, and it is not renewed while the map is close enough to show every marker.
bool UiGpsMapOsmLayer::ItemOverlap(const UiGpsMapOsmLayerItem& a, const UiGpsMapOsmLayerItem& b) const {
    const Vec2 d = Vec2(a.Owner().LocalPosition()) - Vec2(b.Owner().LocalPosition());
    return glm::dot(d, d) < cachedSqrDistance;
}

void UiGpsMapOsmLayer::ProcessVisibility() {
    Init();
    // Must come first, as the loops below use every handle without testing it.
    std::erase_if(m_Items, [](const auto& item) { return !item; });
    if (!zoomHandler) return;
    // Close in, every marker is shown, even over the keepClearOf objects.
    if (zoomHandler->ZoomPercent() > minZoomPercentLevel) {
        for (const auto& item : m_Items) item->Owner().SetActive(true);
        return;
    }
    const float d = DeclutterDistance(itemDistance, zoomHandler->Zoom(), zoomHandler->ZoomPercent(), powerFactor);
    cachedSqrDistance = d * d;
    std::vector<Vec2> positions;
    positions.reserve(m_Items.size());
    // Local positions don't change with the zoom; the distance they are compared with does. The
    // order of m_Items is the priority.
    for (const auto& item : m_Items) positions.emplace_back(item->Owner().LocalPosition());
    // Hidden markers take part too, so each pass decides afresh and a marker can come back.
    std::vector<bool> shown = DeclutterMarkers(positions, cachedSqrDistance);
    if (!keepClearOf.empty()) {
        const float zoom = zoomHandler->Zoom();
        std::vector<Rect> clear;
        for (const auto& object : keepClearOf) {
            if (object && object->IsActive()) AddShownBoxes(*object, zoom, clear);
        }
        std::vector<Rect> boxes;
        boxes.reserve(m_Items.size());
        for (const auto& item : m_Items) {
            const auto* rect = item->Owner().Get<UiRect>();
            boxes.push_back(rect ? BoxAtZoom(*rect, zoom) : Rect{});
        }
        const std::vector<bool> over = OverBoxes(boxes, clear);
        // Applied after the decluttering, so a marker hidden for standing over something still
        // keeps its crowded neighbours hidden, and a tapped marker can be hidden here despite its
        // rank.
        for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = shown[i] && !over[i];
    }
    for (std::size_t i = 0; i < m_Items.size(); ++i) m_Items[i]->Owner().SetActive(shown[i]);
}

// ------------------------------------------------------------------------------------------------------------------

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::TagSubstitue::Describe(TypeBuilder<TagSubstitue>& type) {
    type.Field("tag", &TagSubstitue::tag)
        .Field("value", &TagSubstitue::value)
        .Field("substituteText", &TagSubstitue::substituteText);
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::StringReplace::Describe(TypeBuilder<StringReplace>& type) {
    type.Field("find", &StringReplace::find).Field("replace", &StringReplace::replace);
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::Describe(
    TypeBuilder<UiGpsMapOsmLayerItemTextBinding>& type) {
    using B = UiGpsMapOsmLayerItemTextBinding;
    type.Field("tag", &B::tag)
        .Field("trBinding", &B::trBinding)
        .Field("text", &B::text)
        .Field("richText", &B::richText)
        .Field("textSuffix", &B::textSuffix)
        .Field("textPrefix", &B::textPrefix)
        .Field("tagSubstitue", &B::tagSubstitue)
        .Field("stringReplace", &B::stringReplace);
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemImageBinding::Describe(
    TypeBuilder<UiGpsMapOsmLayerItemImageBinding>& type) {
    using B = UiGpsMapOsmLayerItemImageBinding;
    type.Field("tag", &B::tag)
        .Field("colorLocalizeSO", &B::colorLocalizeSO)
        .Field("imagesSprite", &B::imagesSprite)
        .Field("imagesColor", &B::imagesColor);
}

void UiGpsMapOsmLayerItem::Describe(TypeBuilder<UiGpsMapOsmLayerItem>& type) {
    type.Field("toggle", &UiGpsMapOsmLayerItem::toggle)
        .Field("targetInfoPanel", &UiGpsMapOsmLayerItem::targetInfoPanel)
        .Field("reparentTarget", &UiGpsMapOsmLayerItem::reparentTarget)
        .Field("matrixGo", &UiGpsMapOsmLayerItem::matrixGo)
        .Field("distanceLabel", &UiGpsMapOsmLayerItem::distanceLabel)
        .Field("durationLabel", &UiGpsMapOsmLayerItem::durationLabel)
        .Field("textBindings", &UiGpsMapOsmLayerItem::textBindings)
        .Field("imageBindings", &UiGpsMapOsmLayerItem::imageBindings)
        .Field("zoomHandler", &UiGpsMapOsmLayerItem::zoomHandler)
        .Field("keepClearOf", &UiGpsMapOsmLayerItem::keepClearOf)
        .Operation("Tap", &UiGpsMapOsmLayerItem::Tap)
        .Operation("OnZoomChanged", &UiGpsMapOsmLayerItem::OnZoomChanged);
}

// Called again, this refills the marker for another place. With a null response the group and
// layer are still taken over, but labels and pictures stay as they are.
void UiGpsMapOsmLayerItem::Init(std::shared_ptr<OsmResponseObject> r, UiGpsMapOsmLayer* layer, ToggleGroup* g) {
    tGroup = g;
    // The marker is already live here, so it joins the group at once: one place's card is open at a time.
    if (toggle && g) toggle->SetGroup(g);
    m_Layer = layer;
    mResponse = std::move(r);
    if (!mResponse) return;
    const std::string language = Service<Localisation>().CurrentLanguage();
    for (const auto& binding : textBindings) {
        std::optional<std::string> shown;
        // The tag itself wins; the substitutes are looked at only when the place doesn't have it.
        if (mResponse->HasTag(binding.tag)) {
            std::string value = mResponse->GetTagValue(binding.tag);
            // Replacements run in list order, each on the result of the one before, so their order
            // can matter. A rule from "_" to a space turns "fast_food" into "fast food".
            for (const auto& replace : binding.stringReplace) value = ReplaceAll(value, replace.find, replace.replace);
            shown = binding.textSuffix + value + binding.textPrefix;
        } else {
            for (const auto& substitute : binding.tagSubstitue) {
                if (mResponse->GetTagValue(substitute.tag) == substitute.value) {
                    shown = substitute.substituteText.GetText(language);
                    // The first substitute that matches decides; the rest are ignored.
                    break;
                }
            }
        }
        if (binding.trBinding) binding.trBinding->SetActive(shown.has_value());
        // Without a text the labels keep their old content, and only trBinding, if set, hides
        // them.
        if (!shown) continue;
        if (binding.text) binding.text->SetText(*shown);
        if (binding.richText) binding.richText->SetText(*shown);
    }
    for (const auto& binding : imageBindings) {
        if (!binding.colorLocalizeSO) continue;
        Log::Info(binding.tag);
        if (!mResponse->HasTag(binding.tag)) continue;
        const std::string value = mResponse->GetTagValue(binding.tag);
        const auto& refs = binding.colorLocalizeSO->colorRefs;
        // The value must equal an id exactly; otherwise the images keep their colours and sprites.
        const auto found = std::ranges::find(refs, value, &ColorLocalizeSO::ColorRef::id);
        if (found == refs.end()) continue;
        for (const auto& image : binding.imagesColor) {
            if (image) image->SetColor(found->color);
        }
        for (const auto& image : binding.imagesSprite) {
            if (!image) continue;
            image->sprite = found->logo;
            // The sprite is written straight to the field, so the image has to be told to rebuild.
            image->SetVerticesDirty();
        }
    }
}

void UiGpsMapOsmLayerItem::OnEnable() {
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(
        [this] {
            if (!zoomHandler) {
                // The offset is taken once, in the marker's own space, and must be read while the
                // panel still stands where the template puts it. PlaceInfoPanel starts from it
                // every time.
                if (!panelCaptured && targetInfoPanel) {
                    infoPanelLocalPosition = Owner().PointToLocal(targetInfoPanel->Position());
                    panelCaptured = true;
                }
                zoomHandler = FindInParents<Morvane::UiZoomRect>();
            }
            // A screen that changes its shape (a phone turned) can leave an open panel off its edge.
            if (auto* canvas = FindInParents<Canvas>()) {
                if (auto* screen = canvas->DrawingRoot().Owner().Get<UiRect>()) {
                    WhileEnabled(screen->onResized.Subscribe([this] {
                        if (toggle && toggle->IsOn()) PlaceInfoPanel();
                    }));
                }
            }
            if (!zoomHandler) return;
            WhileEnabled(zoomHandler->onZoomChanged.Subscribe([this](float zoom) { OnZoomChanged(zoom); }));
            // Brings the marker to the right size at once, without waiting for the next zoom
            // change.
            OnZoomChanged(zoomHandler->Zoom());
        },
        1));
}

void UiGpsMapOsmLayerItem::OnDisable() {
    // After the first tap the panel may hang below the toggle group's object, where hiding the
    // marker would not hide it, so it is closed by hand.
    if (toggle && toggle->IsOn()) {
        toggle->SetIsOn(false);
        if (targetInfoPanel) targetInfoPanel->SetActive(false);
    }
    // The route is withdrawn only if it is still this marker's; another marker may have set its
    // own since.
    if (osmNode && localizeDirections && localizeDirections->IsCurrentNode(osmNode)) {
        localizeDirections->SetTravel(nullptr);
    }
    osmNode = nullptr;
}

void UiGpsMapOsmLayerItem::OnZoomChanged(float zoomScale) {
    // Guards the divisions below. At zoom 4 the marker is scaled to 0.25, which cancels the map's
    // scale.
    if (zoomScale == 0) return;
    const Vec3 inverse(1 / zoomScale, 1 / zoomScale, 1);
    Owner().SetLocalScale(inverse);
    if (!targetInfoPanel) return;
    targetInfoPanel->SetLocalScale(inverse);
    if (targetInfoPanel->IsActive()) PlaceInfoPanel();  // A closed card is placed when it opens.
}

void UiGpsMapOsmLayerItem::PlaceInfoPanel() {
    if (!targetInfoPanel) return;
    // Going back to the template's place first keeps the shifts of earlier calls from adding up,
    // and lets the card return to its preferred side once there is room.
    targetInfoPanel->SetPosition(Owner().PointToWorld(infoPanelLocalPosition));
    const auto* panel = targetInfoPanel->Get<UiRect>();
    auto* canvas = FindInParents<Canvas>();
    const auto* screen = canvas ? canvas->DrawingRoot().Owner().Get<UiRect>() : nullptr;
    // Without a canvas to measure against, the card stays at the template's place.
    if (!panel || !screen) return;
    std::vector<Rect> inTheWay;
    for (const auto& other : keepClearOf) {
        if (other && other->Owner().IsActive()) inTheWay.push_back(other->ScreenRect());
    }
    // The marker's world position serves as the pin beside the screen rectangles, and the shift is
    // added to a world position, so all of them have to be in the same units.
    const Vec2 shift = CardShift(panel->ScreenRect(), Vec2(Owner().Position()), screen->ScreenRect(), inTheWay);
    if (shift != Vec2(0)) targetInfoPanel->SetPosition(targetInfoPanel->Position() + Vec3(shift, 0));
}

void UiGpsMapOsmLayerItem::OnPointerClick(PointerEventData& /*eventData*/) {
    Tap();
}

void UiGpsMapOsmLayerItem::Tap() {
    if (m_Layer) m_Layer->OnItemClick(*this);
    Owner().MoveToLast();
    // The move is attempted on the first tap only, since the flag is set even if the panel or the
    // group is missing.
    if (!reparentDone && reparentTarget) {
        if (targetInfoPanel && tGroup) {
            targetInfoPanel->SetParent(&tGroup->Owner());
            // The panel has a new parent, so its scale is set again before it is placed.
            if (zoomHandler) OnZoomChanged(zoomHandler->Zoom());
        }
        reparentDone = true;
    }
    // The panel takes its height from its lines when it is laid out, so it is placed again after that.
    PlaceInfoPanel();
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { PlaceInfoPanel(); }, 1));
    if (!map) {
        const auto maps = FindAllInScenes<UiGpsMap>();
        if (!maps.empty()) map = maps.front();
    }
    // Without a map or a response the tap ends with the card placed, and the travel display is
    // left alone.
    if (!map || !mResponse) return;
    std::shared_ptr<OsmNode> found;
    for (const auto& layer : map->layers) {
        // The first node with the marker's id wins; once it is found, the remaining layers are
        // passed over.
        if (!layer.osmData || found) continue;
        for (const auto& node : layer.osmData->AllNodes()) {
            if (node->id == mResponse->id) {
                found = node;
                break;
            }
        }
    }
    if (!localizeDirections) {
        const auto all = FindAllInScenes<TravelDisplay>();
        if (!all.empty()) localizeDirections = all.front();
    }
    // No node means no travel results, so the travel block is hidden and any route on the map is
    // taken off.
    if (!found) {
        if (matrixGo) matrixGo->SetActive(false);
        if (localizeDirections) localizeDirections->SetTravel(nullptr);
    } else {
        osmNode = found;
        if (matrixGo) {
            // MatrixIsValid is asked first, because matrixInfo is dereferenced right after it. A
            // distance or duration of 0 hides the block, although the labels are still filled
            // below.
            const bool valid =
                found->MatrixIsValid() && found->matrixInfo->distance > 0 && found->matrixInfo->duration > 0;
            matrixGo->SetActive(valid);
            if (found->MatrixIsValid()) {
                const auto& info = *found->matrixInfo;
                // Both figures are rounded up to whole units, and the invariant culture keeps
                // their format the same in every language.
                if (durationLabel)
                    durationLabel->SetText(FormatNumber(std::ceil(info.duration / 60), "F0", Culture::Invariant()) + "min");
                if (distanceLabel)
                    distanceLabel->SetText(FormatNumber(std::ceil(info.distance), "F0", Culture::Invariant()) + "m");
                if (localizeDirections) {
                    // An empty path passes null, which clears the previous place's route.
                    localizeDirections->SetTravel(info.coordPathArray.empty() ? nullptr : found);
                }
            } else if (localizeDirections) {
                // A place without a walk takes the route of the place before it off the map.
                localizeDirections->SetTravel(nullptr);
            }
        }
    }
}

ENGINE_REGISTER(ColorLocalizeSO, UiGpsMapOsmLayer, UiGpsMapOsmLayerItem);
