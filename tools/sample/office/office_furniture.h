#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/model_data.h"

namespace Sample {

/// A piece of office furniture: a model standing on its origin, the floor at y = 0, its front towards +z.
struct OfficePiece {
    std::string name;  ///< Also its file: models/office/<name>.glb.
    Engine::ModelData model;
    int triangles = 0;
};

/// The furniture of the office floor: a desk setting for each kind of office and open space, meeting tables,
/// a lounge, the pieces along the walls and a door.
std::vector<OfficePiece> MakeOfficeFurniture();

/// Writes every piece into the pack folder and returns a line that says what was made.
std::string WriteOfficeFurniture(const std::filesystem::path& pack);

}  // namespace Sample
