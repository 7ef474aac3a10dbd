#pragma once

#include <string>

#include "engine/render/model_data.h"

namespace Sample {

/// Writes a model as binary glTF 2.0, its pictures inside as PNG: the inverse of Engine::ReadGltf, which turns the
/// engine's left-handed space back into the file's right-handed one. Node poses keep their positions only; meshes
/// keep positions, normals, tangents, both uv sets and sub-meshes with their materials.
std::string WriteGlb(const Engine::ModelData& model);

}  // namespace Sample
