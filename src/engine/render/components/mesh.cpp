#include "engine/render/components/mesh.h"

namespace Engine {

void Mesh::Describe(TypeBuilder<Mesh>&) {}

void Mesh::SetData(MeshData newData) {
    newData.Validate();
    data = std::move(newData);
    stale = true;
}

const GpuMesh& Mesh::Gpu() {
    if (!gpu) gpu = std::make_unique<GpuMesh>();
    if (stale) {
        gpu->Upload(data);
        stale = false;
    }
    return *gpu;
}

namespace {

bool AddShape(const char* path, MeshData (*make)()) {
    return AddBuiltInAsset(path, [path, make] {
        return Asset<DataAsset>(
            MakeAsset<Mesh>(std::string(path).substr(7), [make](Mesh& mesh) { mesh.SetData(make()); }));
    });
}

const bool added = AddShape("shapes/Cube", &Shapes::Cube) && AddShape("shapes/Quad", &Shapes::Quad) &&
                   AddShape("shapes/Plane", &Shapes::Plane) &&
                   AddShape("shapes/Sphere", [] { return Shapes::Sphere(); }) &&
                   AddShape("shapes/Cylinder", [] { return Shapes::Cylinder(); });

}  // namespace

ENGINE_REGISTER(Mesh);

}  // namespace Engine
