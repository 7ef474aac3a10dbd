#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect.h"
#include "maps/geo/gps.h"
#include "maps/osm/osm_data.h"
#include "maps/osm/osm_request.h"

class UiGpsMapOsmLayer;

/// Turns a picture of the neighbourhood into a map: two points of the picture whose coordinates are known give a
/// scale, and every place of its layers is put at its distance and bearing from the first point, as a marker, a
/// filled area or a line. The picture itself is scene data; the view loads no tiles.
class UiGpsMap : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiGpsMap>& type);

    struct UiGpsMapSetupPoint {
        Engine::Handle<Engine::UiRect> originRect;  ///< The point on the picture.
        VornTools::GPS::GpsCoord originCoord;

        static void Describe(Engine::TypeBuilder<UiGpsMapSetupPoint>& type);
    };

    /// A UI element pinned to a coordinate, such as a project's outline.
    struct UiGpsMapOverlay {
        Engine::Handle<Engine::UiRect> rItem;
        VornTools::GPS::GpsCoord originCoord;
        Engine::Vec2 overlaySizeInMeter{0};

        /// Reads the coordinate and size from where the element stands now.
        void SaveCoordFromCurrentPosition(Engine::Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                          float scaleMapUnitPerKMeter);
        void SetPositionFromCoord(Engine::Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                  float scaleMapUnitPerKMeter);
        static Engine::Vec2 GetPointFromDistanceAndBearing(float distance, float bearing);

        static void Describe(Engine::TypeBuilder<UiGpsMapOverlay>& type);
    };

    /// One layer: a data set, extra point lists and how they are drawn. The layer owns what it created (mapGo).
    struct UiGpsMapLayer {
        std::string name;
        bool isActive = true;
        VornTools::OSM::OverPassApi::OsmRequestBuilder request;
        Engine::Handle<UiGpsMapOsmLayer> layerParent;
        Engine::Handle<Engine::ToggleGroup> tGroup;
        Engine::Handle<Engine::SceneObject> commandBtn;
        Engine::Asset<Engine::Template> layerItemTemplates;
        bool displayWayAsPoint = true;
        bool createCenterPoiForWay = true;
        float lineWidth = 3;
        Engine::Color lineColor = Engine::Colors::White;
        bool hidePoiWithoutName = true;
        std::vector<std::string> hideRelationsWithRoles;
        std::vector<Engine::Handle<Engine::SceneObject>> mapGo;
        Engine::Asset<Engine::TextAsset> customGpsNodeText;
        Engine::Asset<Engine::TextAsset> customCsvData;
        std::shared_ptr<VornTools::OSM::OverPassApi::Osm> osmData;
        bool populateDone = false;

        using SetupPoint = UiGpsMapSetupPoint;
        void Populate(Engine::Vec2 originPosition, const SetupPoint& originPoint, float scale,
                      const VornTools::GPS::GpsBox& box);
        Engine::Routine PopulateRoutine(Engine::Vec2 originPosition, SetupPoint originPoint, float scale,
                                        VornTools::GPS::GpsBox box, float frameRate);
        Engine::SceneObject* InstanciateOsmItem(Engine::Vec2 originPosition, const SetupPoint& originPoint, float scale,
                                                VornTools::GPS::GpsCoord itemCoord,
                                                std::shared_ptr<VornTools::OSM::OverPassApi::OsmResponseObject> obj,
                                                float zOffset);
        Engine::SceneObject* InstanciateOsmWay(Engine::Vec2 originPosition, const SetupPoint& originPoint, float scale,
                                               VornTools::GPS::GpsCoord itemCoord,
                                               const VornTools::OSM::OverPassApi::OsmWay& way, Engine::Color c1);
        static Engine::Vec2 GetPointFromDistanceAndBearing(float distance, float bearing);
        void ClearGo();
        void ClearOsmData();
        int GetInstanciatedObjectCount() const { return static_cast<int>(mapGo.size()); }
        std::string SerializedJson() const;
        Engine::Json GetPoiJson() const;
        void SetPoiJson(const Engine::Json& json);
        std::string ExportOsmData2Json(const VornTools::GPS::GpsBox& box) const;
        std::string ExportOsmData2Csv(const VornTools::GPS::GpsBox& box, std::string_view delimiter,
                                      std::string_view newline) const;
        /// The colour of a shape: the object's "colour" tag when it is one, else lineColor.
        Engine::Color ShapeColor(const VornTools::OSM::OverPassApi::OsmResponseObject& obj) const;

        static void Describe(Engine::TypeBuilder<UiGpsMapLayer>& type);

    private:
        /// Steps that both populations share. Each place calls `placed` after it, so that the routine can yield.
        struct Steps;
    };

    float targetPopulateFramerate = 30;
    bool projectIsCenteredOnTheMap = true;
    Engine::Vec2 customProjectGpsCoord{0};  ///< (latitude, longitude).
    bool isInit = false;
    Engine::Handle<Engine::UiRect> rTransform;  ///< Where the scale is measured; the map's own rectangle when unset.
    UiGpsMapSetupPoint origin1;  ///< North-west by convention; every place is measured from it.
    UiGpsMapSetupPoint origin2;  ///< South-east by convention.
    float mapScale = 0;          ///< Units of the map's rectangle per kilometre.
    bool usePopulateRoutine = false;
    std::vector<UiGpsMapLayer> layers;
    std::vector<UiGpsMapOverlay> overlays;
    double mapLatitude = 0;
    double mapLongitude = 0;
    int levelOfDetail = 17;
    double sizeInMeter = 1500;
    /// After each population, so that a scene can declutter the markers it just made: adding markers does not.
    Engine::DesignerEvent<> onPopulated;

    void Init();
    void Populate();
    Engine::Routine PopulateRoutine();
    void SetCommandButtons();
    Engine::Json GetPoiJson() const;
    std::string PrintPoiJson() const;
    void SetPoiJson(const Engine::Json& json);
    void ParsePoiJson(const std::string& ajson);
    void ResetInitialization();
    void UpdateLayerBox();
    void UpdateGpsBounds();
    void ClearLayerData();
    void ExportLayerData2Json();
    void ExportLayerData2Csv();
    static std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode> CreateNode(
        Engine::Vec2 gpsCoord, const std::vector<std::pair<std::string, std::string>>& tags);

    /// The box between the two reference points.
    VornTools::GPS::GpsBox MapBox() const;
    /// Where origin1 stands in the space of a layer's container.
    Engine::Vec2 OriginIn(const Engine::SceneObject& container) const;

private:
    void OnEnable() override;
    Engine::RoutineHandle populating;
};
