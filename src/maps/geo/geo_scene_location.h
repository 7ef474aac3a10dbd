#pragma once

#include "engine/core/behaviour.h"
#include "maps/geo/gps.h"

/// Where a 3D scene lies on the earth: two scene points with the coordinates they stand at. The mapping between them
/// is a flat projection around the first point, exact in distance and bearing from it.
struct CoordMapping {
    static void Describe(Engine::TypeBuilder<CoordMapping>& type);

    Engine::Handle<Engine::SceneObject> pointA;
    VornTools::GPS::GpsCoord coordA;
    Engine::Handle<Engine::SceneObject> pointB;
    VornTools::GPS::GpsCoord coordB;

    /// Kilometres between the two coordinates.
    float GpsDistance() const;
    /// Scene units between the two points.
    float WorldDistance() const;
    /// The compass bearing of the scene's forward axis, in degrees.
    float Gps2WorldBearingOffsetAngle() const;

    Engine::Vec3 GpsCoord2WorlPosition(const VornTools::GPS::GpsCoord& coord) const;
    /// The inverse of GpsCoord2WorlPosition, for a position taken level: its part along `worldUp` is dropped.
    VornTools::GPS::GpsCoord WorlPosition2GpsCoord(Engine::Vec3 worldPosition,
                                                   Engine::Vec3 worldUp = Engine::Vec3(0, 1, 0)) const;
};

/// Records where its scene lies on the earth, for the tools and pages that place the scene on a map.
class GeoSceneLocation : public Engine::Component {
public:
    static void Describe(Engine::TypeBuilder<GeoSceneLocation>& type);

    CoordMapping coordMapping;
    VornTools::GPS::GpsCoord coord;
    int zoomLevel = 15;
    double sizeInMeters = 50;
    float gpsScale = 1;
};
