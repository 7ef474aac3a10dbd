#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "baker.h"
#include "model_builder.h"

namespace Sample {

/// The residence as generated: the model, what its nodes need for baking, and where the lights and probes are.
struct Residence {
    Engine::ModelData model;
    std::vector<NodeLighting> lighting;
    std::vector<Vec3> albedo;  ///< Mean linear colour of each material.
    std::vector<Vec3> probes;
    std::vector<PointSource> lamps;  ///< The ceiling lights of the furnished flat and the street lamps.
    std::vector<Engine::Bounds> colliders;
    std::vector<Engine::Bounds> neighbourColliders;  ///< The buildings round it, on a layer of their own.
    int triangles = 0;
};

/// Three storeys of flats over a street, with a furnished flat on the first floor, neighbours and trees. The same
/// every time.
Residence BuildResidence();

/// The sun of the bake: a spring afternoon from the south-west.
Scenario DayScenario();
/// After dark: the flat's lamps and the street lamps under a faint night sky.
Scenario NightScenario(const Residence& residence);

/// Everything the residence pack holds beyond its written scenes, below `folder`: models/residence.glb,
/// lightmaps/{day,night}_N.png, templates/ResidenceModel.json (the model with each baked node's lightmap index,
/// and its colliders) and templates/ResidenceDay.json and ResidenceNight.json (a scenario's lightmaps, probes, sky
/// and lights). Both scenarios share one layout of the lightmaps. Returns a line of figures.
std::string WriteResidence(const std::filesystem::path& folder, int threads);

}  // namespace Sample
