#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/vectors.h"

namespace Engine {
class Mesh;
class MeshFilter;
}  // namespace Engine

namespace Morvane::SpacePlanner {

/// A tag zone: polygons drawn by the designer, and the tags that space planning adds to and removes from every room
/// they touch. Only the x and y of the points count, as plan coordinates.
class ShapeCreator : public Engine::Behaviour {
public:
    struct Shape {
        static void Describe(Engine::TypeBuilder<Shape>& type);
        std::vector<Engine::Vec3> points;
    };

    static void Describe(Engine::TypeBuilder<ShapeCreator>& type);

    std::vector<Shape> shapes;
    bool showShapesList = false;  ///< For the authoring tools.
    float handleRadius = 0.5f;    ///< Size of the authoring handles.
    std::vector<std::string> addTagList;
    std::vector<std::string> removeTagList;
    /// Optional: shows the zone as one filled mesh, a polygon inside another cutting a hole in it.
    Engine::Handle<Engine::MeshFilter> meshFilter;

    /// Fills the mesh of `meshFilter` from the shapes; nothing without one.
    void UpdateMeshDisplay();

private:
    void OnEnable() override { UpdateMeshDisplay(); }
    Engine::Asset<Engine::Mesh> preview;
};

}  // namespace Morvane::SpacePlanner
