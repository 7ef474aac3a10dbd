#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"
#include "foundation/localisation/languages.h"
#include "maps/osm/osm_data.h"
#include "maps/view/travel_display.h"

namespace Morvane {
class UiZoomRect;
}
class UiGpsMap;
class UiGpsMapOsmLayerItem;

/// A designer's table from tag values to colours and pictures, for markers.
class ColorLocalizeSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<ColorLocalizeSO>& type);

    struct ColorRef {
        std::string id;  ///< A tag value.
        Engine::Color color = Engine::Colors::White;
        Engine::Asset<Engine::Sprite> logo;
        static void Describe(Engine::TypeBuilder<ColorRef>& type);
    };
    std::vector<ColorRef> colorRefs;
};

/// Which markers of a crowded layer to hide at the current zoom. Markers are tried in priority order: one that
/// lies closer than `sqrDistance` allows to a marker already kept is hidden. Plain values, so that it can be
/// measured on its own.
std::vector<bool> DeclutterMarkers(std::span<const Engine::Vec2> positions, float sqrDistance);

/// The declutter distance, in the container's units, for a zoom and its fraction of the zoom range.
float DeclutterDistance(float itemDistance, float zoom, float zoomPercent, float powerFactor);

/// The markers, in `boxes` on the screen, that stand over one of the `clear` boxes.
std::vector<bool> OverBoxes(std::span<const Engine::Rect> boxes, std::span<const Engine::Rect> clear);

/// How far a place's card moves from where its template puts it beside the pin (`card`, in the screen's units):
/// the first of that place and its mirror images about the pin, across, down and both, that lies within `screen`
/// and clear of every `keepClear` rectangle. When none does, along each axis where the card runs off the screen it
/// turns over to the pin's other side, and what still runs off is pushed back inside.
Engine::Vec2 CardShift(const Engine::Rect& card, Engine::Vec2 pin, const Engine::Rect& screen,
                       std::span<const Engine::Rect> keepClear);

/// The container of one map layer's markers, a child of the map's zoomable rectangle. It hides markers of its own
/// that would crowd each other at the current zoom and shows them all close in. Each layer ranks only its own
/// markers, so a place just tapped, which comes first in its layer, stays up whatever another layer puts beside it.
/// It lists the markers; the layer owns them.
class UiGpsMapOsmLayer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiGpsMapOsmLayer>& type);

    float itemDistance = 60;  ///< Screen-sized units.
    float powerFactor = 0.25f;
    float minZoomPercentLevel = 0.98f;  ///< Above this fraction of the zoom range every marker shows.
    std::vector<Engine::Handle<UiGpsMapOsmLayerItem>> m_Items;  ///< In priority order.
    Engine::Handle<Morvane::UiZoomRect> zoomHandler;
    float cachedSqrDistance = 0;
    /// What the markers give way to: these objects and what is shown below them, such as the street names and the
    /// project's own pin and name. A marker over one of them is hidden until the map comes close enough to show
    /// every marker. None by default.
    std::vector<Engine::Handle<Engine::SceneObject>> keepClearOf;

    void Init();
    void AddItem(UiGpsMapOsmLayerItem& item);
    void Clear() { m_Items.clear(); }
    void OnItemClick(UiGpsMapOsmLayerItem& item);
    bool ItemOverlap(const UiGpsMapOsmLayerItem& a, const UiGpsMapOsmLayerItem& b) const;
    void ProcessVisibility();
    void OnZoomChanged(float /*zoomScale*/) { ProcessVisibility(); }

private:
    void OnEnable() override;
    bool isInit = false;
};

/// One marker of a map layer, on the marker template: fills its labels and pictures from the tags of its place,
/// keeps its size on screen while the map zooms, and comes to the front with its panel when tapped. For a place
/// with travel results it shows the time and distance and asks the scene's travel display to draw the route.
class UiGpsMapOsmLayerItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<UiGpsMapOsmLayerItem>& type);

    struct UiGpsMapOsmLayerItemTextBinding {
        struct TagSubstitue {
            std::string tag;
            std::string value;
            MorvaneText substituteText;
            static void Describe(Engine::TypeBuilder<TagSubstitue>& type);
        };
        struct StringReplace {
            std::string find;
            std::string replace;
            static void Describe(Engine::TypeBuilder<StringReplace>& type);
        };

        std::string tag;
        Engine::Handle<Engine::SceneObject> trBinding;  ///< Shown only while the binding has a text.
        Engine::Handle<Engine::Label> text;
        Engine::Handle<Engine::RichLabel> richText;
        std::string textSuffix;  ///< Stands before the value.
        std::string textPrefix;  ///< Stands after the value.
        std::vector<TagSubstitue> tagSubstitue;
        std::vector<StringReplace> stringReplace;
        static void Describe(Engine::TypeBuilder<UiGpsMapOsmLayerItemTextBinding>& type);
    };

    struct UiGpsMapOsmLayerItemImageBinding {
        std::string tag;
        Engine::Asset<ColorLocalizeSO> colorLocalizeSO;
        std::vector<Engine::Handle<Engine::Image>> imagesSprite;
        std::vector<Engine::Handle<Engine::Image>> imagesColor;
        static void Describe(Engine::TypeBuilder<UiGpsMapOsmLayerItemImageBinding>& type);
    };

    Engine::Handle<Engine::Toggle> toggle;
    Engine::Handle<Engine::SceneObject> targetInfoPanel;
    bool reparentTarget = true;
    bool reparentDone = false;
    Engine::Handle<Engine::ToggleGroup> tGroup;
    Engine::Handle<Engine::SceneObject> matrixGo;
    Engine::Handle<Engine::RichLabel> distanceLabel;
    Engine::Handle<Engine::RichLabel> durationLabel;
    std::shared_ptr<VornTools::OSM::OverPassApi::OsmResponseObject> mResponse;
    std::vector<UiGpsMapOsmLayerItemTextBinding> textBindings;
    std::vector<UiGpsMapOsmLayerItemImageBinding> imageBindings;
    Engine::Handle<UiGpsMapOsmLayer> m_Layer;
    Engine::Handle<Morvane::UiZoomRect> zoomHandler;
    Engine::Vec3 infoPanelLocalPosition{0};
    Engine::Handle<UiGpsMap> map;
    std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode> osmNode;
    Engine::Handle<TravelDisplay> localizeDirections;  ///< The first one of the scenes, found on the first tap.
    /// Panels over the map that the card keeps clear of where it can; inactive ones are not in the way.
    std::vector<Engine::Handle<Engine::UiRect>> keepClearOf;

    void Init(std::shared_ptr<VornTools::OSM::OverPassApi::OsmResponseObject> r, UiGpsMapOsmLayer* layer,
              Engine::ToggleGroup* g);
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    /// A tap from a designer's event.
    void Tap();
    void OnZoomChanged(float zoomScale);

private:
    void OnEnable() override;
    void OnDisable() override;
    /// Puts the panel beside the marker, on the side of it where the panel fits on the screen clear of the panels
    /// over the map.
    void PlaceInfoPanel();
    bool panelCaptured = false;
};
