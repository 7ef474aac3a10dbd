#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/maths/color.h"
#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"

namespace Engine {

/// A run of indices that one material draws.
struct SubMesh {
    std::uint32_t start = 0;  ///< The first index.
    std::uint32_t count = 0;  ///< How many indices: three a triangle.
};

/// Triangles in main memory, readable and changeable by code: the geometry of a mesh before and after it goes to
/// video memory. A plain value. Attributes other than positions are either empty or as long as `positions`.
///
/// Triangles are seen from their front when their corners run clockwise, as in the left-handed world.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;  ///< w is +1 or -1: the side of the bitangent.
    std::vector<Vec2> uv0;       ///< (0, 0) is the bottom left of a texture.
    std::vector<Vec2> uv1;       ///< For lightmaps.
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;  ///< Empty means one run of all indices.
    Bounds bounds;                   ///< Around the positions, in the mesh's own space.

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    /// The run of a sub-mesh; the whole mesh for an index out of range.
    SubMesh SubMeshAt(int index) const;

    /// Smooth normals from the triangles, each weighted by its angle at the corner.
    void RecalculateNormals();
    /// Tangents from the normals and uv0; needs both.
    void RecalculateTangents();
    void RecalculateBounds();

    /// Throws Error naming the first fault: an attribute of another length, an index past the end, a run that leaves
    /// the indices, or a count that is no multiple of three.
    void Validate() const;

    /// Appends another mesh, moved by `transform`, as one more sub-mesh (or into the last, with `merge`). Attributes
    /// that only one side has are filled with defaults.
    void Append(const MeshData& other, const Mat4& transform = Mat4(1), bool merge = false);
};

/// The shapes every scene can use, centred on the origin.
namespace Shapes {
/// 1 x 1 x 1, each face with its own corners and uv from 0 to 1.
MeshData Cube();
/// Diameter 1, `rings` from pole to pole.
MeshData Sphere(int segments = 32, int rings = 16);
/// 1 x 1 in the xy plane, its front towards -z, uv (0, 0) at the bottom left.
MeshData Quad();
/// 2 high along y and 1 across, with caps.
MeshData Cylinder(int segments = 32);
/// 10 x 10 in the xz plane, facing up, divided into cells of 1.
MeshData Plane();
}  // namespace Shapes

}  // namespace Engine
