#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/model_data.h"

namespace Sample {

using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

/// A flat rectangle of a baked node, in the world: what one area of a lightmap covers. Its corners are the four
/// vertices from `firstVertex` of the node's mesh, at (0, 0), (0, 1), (1, 1) and (1, 0) of (right, up).
struct LightmapChart {
    int firstVertex = 0;
    Vec3 origin{0};
    Vec3 right{0};
    Vec3 up{0};
    int columns = 0;  ///< Texels across, at least two.
    int rows = 0;
    int lightmap = 0;  ///< Filled by the packer.
    Engine::IVec2 at{0};
};

/// What the baker needs of a node besides its mesh.
struct NodeLighting {
    bool baked = false;          ///< Lit from the lightmaps, which it has charts in; else from the probes.
    bool castsBakedShadow = true;  ///< Stops the rays of the bake.
    float texelsPerMetre = 10;
    int lightmap = -1;  ///< Which of the lightmaps, once packed.
    std::vector<LightmapChart> charts;
};

/// Builds a model in the engine's space (left-handed, y up, fronts clockwise) from boxes and panels placed in the
/// world: nodes hold their geometry in world coordinates, so that their poses stay at rest. Materials are shared
/// by name. Texture coordinates run one unit a metre, scaled by the material's tile size.
class ModelBuilder {
public:
    /// The number of a material, made on first use of its name.
    int Material(const Engine::ModelMaterial& material, float tileMetres = 1);
    int MaterialNamed(const std::string& name) const;
    /// The number of a picture that materials can name.
    int Texture(const std::string& name, Engine::Picture picture);
    const Engine::ModelData& Model() const { return model; }

    /// A node below `parent` (-1 for a root) at `position`; it draws nothing until geometry is added.
    int Node(const std::string& name, int parent = -1, Vec3 position = Vec3(0));
    void SetLighting(int node, bool baked, float texelsPerMetre = 10, bool castsBakedShadow = true);
    int FindNode(const std::string& path) const;

    /// A rectangle seen from the side towards which Cross(up, right) points.
    void Panel(int node, int material, Vec3 origin, Vec3 right, Vec3 up);
    /// An upright box between two corners; `skipBottom` leaves out the face that stands on something.
    void Box(int node, int material, Vec3 min, Vec3 max, bool skipBottom = false);
    /// An upright cylinder of `segments` sides on its base centre.
    void Cylinder(int node, int material, Vec3 base, float radius, float height, int segments);
    /// A round, slightly lumpy crown: a subdivided ball squashed by `scale`.
    void Ball(int node, int material, Vec3 centre, Vec3 scale, int subdivisions, unsigned seed);

    /// Joins each node's pieces into its mesh, with a sub-mesh for each material.
    Engine::ModelData Finish();
    const std::vector<NodeLighting>& Lighting() const { return lighting; }
    std::vector<NodeLighting>& Lighting() { return lighting; }
    int TriangleCount() const;

private:
    struct Piece {
        Engine::MeshData mesh;
        std::vector<LightmapChart> charts;
    };
    Piece& PieceOf(int node, int material);

    Engine::ModelData model;
    std::vector<float> tiles;
    std::vector<NodeLighting> lighting;
    std::vector<std::map<int, Piece>> pieces;
};

}  // namespace Sample
