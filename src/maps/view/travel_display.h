#pragma once

#include <memory>

#include "maps/osm/osm_data.h"

/// What draws the way from the project to a place when the place's marker is tapped. The map page only asks; the
/// location analyses, a later folder, provide it.
class TravelDisplay {
public:
    virtual ~TravelDisplay() = default;

    /// Shows the stored route of a place, or hides the one shown when given it again or none.
    virtual void SetTravel(std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode> node) = 0;
    virtual bool IsCurrentNode(const std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode>& node) const = 0;
};
