#pragma once

#include <string_view>

namespace Engine {

/// Checks a glTF 2.0 file, .gltf (text) or .glb (binary), against the rules of the format before any of its data is
/// read: the layout of a binary file, the kind of every value that the reader uses, every index into another array,
/// and the bounds of every accessor within its buffer view and of every buffer view within its buffer, so that
/// nothing is set aside for data that the file does not hold. Refuses an extension that the file requires and the
/// reader cannot honour. Throws Error naming `path` and the place, as "meshes[0].primitives is not an array".
void CheckGltf(std::string_view path, std::string_view bytes);

}  // namespace Engine
