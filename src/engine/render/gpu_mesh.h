#pragma once

#include <cstdint>

#include "engine/render/mesh_data.h"

namespace Engine {

/// A mesh in video memory: one vertex buffer with every attribute that the data has, 32-bit indices and its
/// sub-meshes. Made from MeshData and remade by Upload when that changes. Main thread only.
class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data) { Upload(data); }
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    /// Throws Error for faulty data, and keeps what it had.
    void Upload(const MeshData& data);
    bool IsEmpty() const { return indexCount == 0; }

    /// Binds the vertex array for drawing.
    void Bind() const;
    /// Draws one sub-mesh of the bound mesh; one out of range draws nothing.
    void DrawSubMesh(int index) const;

    int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
    const Bounds& LocalBounds() const { return bounds; }
    /// Around the corners that one sub-mesh draws, so that its parts of a large mesh are culled and lit apart; the
    /// whole mesh's bounds for a mesh of one sub-mesh or an index out of range.
    const Bounds& SubMeshBounds(int index) const;
    std::uint32_t VertexArray() const { return vertexArray; }
    /// Rises with every Upload, so that a frame can tell a mesh that changed in place.
    std::uint64_t Generation() const { return generation; }

private:
    void Release();

    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t missing = 0;  ///< Bits of the attribute locations that the data lacks.
    std::vector<SubMesh> subMeshes;
    std::vector<Bounds> subMeshBounds;  ///< Empty for a mesh of one sub-mesh.
    Bounds bounds;
    std::uint64_t generation = 0;
};

}  // namespace Engine
