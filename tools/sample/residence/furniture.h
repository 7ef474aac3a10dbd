#pragma once

#include <string>
#include <vector>

#include "engine/render/model_data.h"

namespace Sample {

/// A piece of furniture that the visitor can swap for another of the same place: a model of its own, standing on
/// the origin of its place in the flat (the floor at y = 0), lit by the probes.
struct FurnitureVariant {
    std::string name;   ///< Also its file: models/furniture/<name>.glb.
    std::string place;  ///< The empty node of the residence model that it stands on, such as "SofaPlace".
    Engine::ModelData model;
    int triangles = 0;
};

/// Two variants for each place, the first being the one shown at first.
std::vector<FurnitureVariant> MakeFurniture();

}  // namespace Sample
