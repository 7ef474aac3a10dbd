#pragma once

#include <memory>

#include "engine/core/data_asset.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/mesh_data.h"

namespace Engine {

/// Triangles that a MeshFilter shows: a part of a model, a built-in shape ("shapes/Cube", "shapes/Sphere",
/// "shapes/Quad", "shapes/Cylinder", "shapes/Plane") or one that code builds. Readable and changeable on the
/// CPU; the video copy follows at the next draw. A DataAsset: shared and counted.
class Mesh : public DataAsset {
public:
    static void Describe(TypeBuilder<Mesh>& type);

    const MeshData& Data() const { return data; }
    /// For changing it in place; the video copy is made again at the next draw.
    MeshData& Edit() {
        stale = true;
        return data;
    }
    /// Throws Error for faulty data, and keeps the mesh as it was.
    void SetData(MeshData newData);
    const Bounds& LocalBounds() const { return data.bounds; }

    /// The copy in video memory, made or brought up to date now. Needs the OpenGL context.
    const GpuMesh& Gpu();

private:
    MeshData data;
    std::unique_ptr<GpuMesh> gpu;
    bool stale = true;
};

}  // namespace Engine
