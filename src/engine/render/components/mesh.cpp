#include "engine/render/components/mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/maths/rotation.h"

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

/// A cube of 1 seen from inside, for panoramas: a sub-mesh for each face, in the order back, bottom, front, left,
/// right, top, each showing its picture as a camera at the centre turned towards it took it.
MeshData PanoramaCube() {
    static constexpr Vec3 kTurns[] = {{0, 180, 0}, {90, 0, 0}, {0, 0, 0}, {0, -90, 0}, {0, 90, 0}, {-90, 0, 0}};
    MeshData cube;
    for (const Vec3& turn : kTurns) {
        cube.Append(Shapes::Quad(), glm::mat4_cast(FromEuler(turn)) * glm::translate(Mat4(1), Vec3(0, 0, 0.5f)));
    }
    return cube;
}

const bool added =
    AddShape("shapes/Cube", &Shapes::Cube) && AddShape("shapes/Quad", &Shapes::Quad) &&
    AddShape("shapes/Plane", &Shapes::Plane) && AddShape("shapes/Sphere", [] { return Shapes::Sphere(); }) &&
    AddShape("shapes/Cylinder", [] { return Shapes::Cylinder(); }) && AddShape("shapes/PanoramaCube", &PanoramaCube);

}  // namespace

ENGINE_REGISTER(Mesh);

}  // namespace Engine
