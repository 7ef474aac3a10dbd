/*
 * Collects geometry node by node and material by material, and joins it into a model at the end.
 * Material and Node hand out numbers that the shape methods take; Panel, Box, Cylinder and Ball
 * append vertices to the piece for that pair, and Finish merges a node's pieces into one mesh.
 * `tiles` runs parallel to the materials, `lighting` and `pieces` to the nodes, so each pair must
 * grow together. Set a node's lighting before adding its panels, because charts are recorded as
 * the panels are made.
 */
#include "model_builder.h"

#include <cmath>

#include "engine/core/error.h"
#include "engine/core/maths/random.h"

namespace Sample {

using Engine::MeshData;

// The first use of a name decides: later calls get the same number, and their colour, roughness
// and `tileMetres` are ignored. Each new material adds one entry to `tiles`, which the shapes read
// by the same number.
int ModelBuilder::Material(const Engine::ModelMaterial& material, float tileMetres) {
    const int found = MaterialNamed(material.name);
    if (found >= 0) return found;
    model.materials.push_back(material);
    tiles.push_back(tileMetres);
    return static_cast<int>(model.materials.size()) - 1;
}

int ModelBuilder::MaterialNamed(const std::string& name) const {
    for (std::size_t index = 0; index < model.materials.size(); ++index) {
        if (model.materials[index].name == name) return static_cast<int>(index);
    }
    return -1;
}

// Unlike materials, pictures are not looked up by name, so adding the same one twice stores it
// twice.
int ModelBuilder::Texture(const std::string& name, Engine::Picture picture) {
    Engine::ModelTexture texture;
    texture.name = name;
    texture.picture = std::move(picture);
    model.textures.push_back(std::move(texture));
    return static_cast<int>(model.textures.size()) - 1;
}

// The parent has to be made first, since its number is used as an index here without a check.
int ModelBuilder::Node(const std::string& name, int parent, Vec3 position) {
    Engine::ModelNode node;
    node.name = name;
    node.parent = parent;
    node.position = position;
    const int index = static_cast<int>(model.nodes.size());
    model.nodes.push_back(node);
    if (parent >= 0) {
        model.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
    } else {
        model.roots.push_back(index);
    }
    // One entry for every node, even if it never draws anything; SetLighting, PieceOf and Finish
    // index these lists by node number.
    lighting.emplace_back();
    pieces.emplace_back();
    return index;
}

// Affects only panels added afterwards: Panel reads `baked` and the density at the moment it is
// called. An unknown node makes at() throw.
void ModelBuilder::SetLighting(int node, bool baked, float texelsPerMetre, bool castsBakedShadow) {
    NodeLighting& light = lighting.at(static_cast<std::size_t>(node));
    light.baked = baked;
    light.texelsPerMetre = texelsPerMetre;
    light.castsBakedShadow = castsBakedShadow;
}

// Compares whole paths from the root, joined with slashes: a node Table below Kitchen is found as
// Kitchen/Table and not as Table. The first node made wins if two share a path; -1 means none.
int ModelBuilder::FindNode(const std::string& path) const {
    for (std::size_t index = 0; index < model.nodes.size(); ++index) {
        std::string full;
        for (int at = static_cast<int>(index); at >= 0; at = model.nodes[static_cast<std::size_t>(at)].parent)
            full = model.nodes[static_cast<std::size_t>(at)].name + (full.empty() ? "" : "/" + full);
        if (full == path) return static_cast<int>(index);
    }
    return -1;
}

// Makes an empty piece on first use. The map sorts by material number, so sub-meshes later come
// out in that order and not in the order of drawing.
ModelBuilder::Piece& ModelBuilder::PieceOf(int node, int material) {
    return pieces.at(static_cast<std::size_t>(node))[material];
}

void ModelBuilder::Panel(int node, int material, Vec3 origin, Vec3 right, Vec3 up) {
    const float width = Engine::Length(right);
    const float height = Engine::Length(up);
    // Under a tenth of a millimetre a side has no usable direction, and dividing by its length
    // below would blow up.
    if (width < 1e-4f || height < 1e-4f) return;
    Piece& piece = PieceOf(node, material);
    MeshData& mesh = piece.mesh;
    // Read before the corners go in, so that indices and chart both refer to this panel's own four
    // vertices.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const Vec3 normal = Engine::Normalized(Engine::Cross(up, right));
    const Vec3 across = right / width;
    const Vec3 along = up / height;
    const float tile = tiles.at(static_cast<std::size_t>(material));
    // LightmapChart relies on this corner order, and so do the two triangles; change them
    // together.
    const Vec3 corners[4] = {origin, origin + up, origin + up + right, origin + right};
    for (const Vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
        // World-anchored, so that neighbouring panels of one plane continue each other's pattern.
        mesh.uv0.push_back(Vec2(Engine::Dot(corner, across), Engine::Dot(corner, along)) / tile);
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + k);
    const NodeLighting& light = lighting.at(static_cast<std::size_t>(node));
    if (light.baked) {
        LightmapChart chart;
        chart.firstVertex = static_cast<int>(base);
        chart.origin = origin;
        chart.right = right;
        chart.up = up;
        // One texel more than the steps across: 2.5 m at 10 a metre gives 26. Tiny panels still
        // get 2, and a 50 m one is held at 400 instead of 501.
        chart.columns = std::clamp(static_cast<int>(std::ceil(width * light.texelsPerMetre)) + 1, 2, 400);
        chart.rows = std::clamp(static_cast<int>(std::ceil(height * light.texelsPerMetre)) + 1, 2, 400);
        piece.charts.push_back(chart);
    }
}

// Made of panels, so on a baked node each face gets a chart of its own. Corners given the wrong
// way round on any axis draw nothing at all.
void ModelBuilder::Box(int node, int material, Vec3 min, Vec3 max, bool skipBottom) {
    const Vec3 size = max - min;
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) return;
    // Signs and order of these edges below make Cross(up, right) point out of the box on every
    // face.
    const Vec3 w(size.x, 0, 0), h(0, size.y, 0), d(0, 0, size.z);
    Panel(node, material, min, w, h);                                   // towards -z
    Panel(node, material, {max.x, min.y, max.z}, -w, h);                // towards +z
    Panel(node, material, {max.x, min.y, min.z}, d, h);                 // towards +x
    Panel(node, material, {min.x, min.y, max.z}, -d, h);                // towards -x
    Panel(node, material, {min.x, max.y, min.z}, w, d);                 // up
    if (!skipBottom) Panel(node, material, {min.x, min.y, max.z}, w, -d);  // down
}

// Draws the side and the top but no underside. It records no charts, and neither does Ball. With
// 24 segments it makes 48 triangles for the side and 24 for the cap.
void ModelBuilder::Cylinder(int node, int material, Vec3 base, float radius, float height, int segments) {
    MeshData& mesh = PieceOf(node, material).mesh;
    const float tile = tiles.at(static_cast<std::size_t>(material));
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    // One column more than there are segments: the last lies on the first but has u at the full
    // circumference, so the pattern does not run backwards across the seam.
    for (int k = 0; k <= segments; ++k) {
        const float angle = 2 * std::numbers::pi_v<float> * k / segments;
        const Vec3 out(std::cos(angle), 0, std::sin(angle));
        for (int level = 0; level < 2; ++level) {
            mesh.positions.push_back(base + out * radius + Vec3(0, height * level, 0));
            mesh.normals.push_back(out);
            mesh.uv0.push_back(Vec2(angle * radius, height * level) / tile);
        }
    }
    for (int k = 0; k < segments; ++k) {
        // Each column holds two vertices, bottom then top, so a and a + 1 are this column and a +
        // 2 and a + 3 the next.
        const std::uint32_t a = first + 2 * k;
        // Seen from outside: bottom, top, next top is clockwise.
        for (std::uint32_t v : {a, a + 1, a + 3, a, a + 3, a + 2}) mesh.indices.push_back(v);
    }
    // The cap needs its own rim vertices because its normals point up and not outwards.
    const auto cap = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(base + Vec3(0, height, 0));
    mesh.normals.push_back({0, 1, 0});
    mesh.uv0.push_back({0, 0});
    for (int k = 0; k < segments; ++k) {
        const float angle = 2 * std::numbers::pi_v<float> * k / segments;
        mesh.positions.push_back(base + Vec3(std::cos(angle) * radius, height, std::sin(angle) * radius));
        mesh.normals.push_back({0, 1, 0});
        mesh.uv0.push_back(Vec2(std::cos(angle), std::sin(angle)) * radius / tile);
    }
    for (int k = 0; k < segments; ++k) {
        // The remainder closes the ring: with 24 segments, the last triangle goes back to rim
        // vertex 0.
        const std::uint32_t a = cap + 1 + k, b = cap + 1 + (k + 1) % segments;
        for (std::uint32_t v : {cap, b, a}) mesh.indices.push_back(v);
    }
}

void ModelBuilder::Ball(int node, int material, Vec3 centre, Vec3 scale, int subdivisions, unsigned seed) {
    // An octahedron divided and pushed out to the sphere: even triangles without a pole.
    std::vector<Vec3> points{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<int, 3>> faces{{2, 4, 0}, {2, 1, 4}, {2, 5, 1}, {2, 0, 5},
                                          {3, 0, 4}, {3, 4, 1}, {3, 1, 5}, {3, 5, 0}};
    // Every round splits a face into four: two rounds turn 8 faces into 128 and 6 points into 66.
    for (int round = 0; round < subdivisions; ++round) {
        std::map<std::pair<int, int>, int> middles;
        const auto middle = [&](int a, int b) {
            // The smaller number goes first, so both faces along an edge find the same midpoint.
            // Two separate points would get different lumps and tear the surface open.
            const auto key = std::minmax(a, b);
            const auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            points.push_back(Engine::Normalized(points[a] + points[b]));
            return middles[key] = static_cast<int>(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.insert(finer.end(), {{f[0], ab, ca}, {ab, f[1], bc}, {ca, bc, f[2]}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
    Engine::Random random(seed);
    MeshData& mesh = PieceOf(node, material).mesh;
    const float tile = tiles.at(static_cast<std::size_t>(material));
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Vec3& p : points) {
        // Moves each point up to 9% in or out. Numbers are drawn in point order, so a seed gives
        // the same shape again as long as the subdivisions stay the same.
        const float lump = 1 + random.Range(-0.09f, 0.09f);
        mesh.positions.push_back(centre + p * scale * lump);
        // Dividing by the scale gives the normal of the squashed ball, without the lumps. No
        // component of `scale` may be zero.
        mesh.normals.push_back(Engine::Normalized(p / scale));
        mesh.uv0.push_back(Vec2(p.x + p.z, p.y) * Engine::Length(scale) / tile);
    }
    for (const auto& f : faces) {
        // Fronts are clockwise seen from outside: the first two edges cross towards the outside.
        const Vec3 a = points[f[0]], b = points[f[1]], c = points[f[2]];
        // Tested on the unit ball, where a + b + c points away from the centre. For the face {2,
        // 4, 0} the product is 3, so its order is kept.
        const bool outward = Engine::Dot(Engine::Cross(b - a, c - a), a + b + c) > 0;
        for (int v : outward ? std::array<int, 3>{f[0], f[1], f[2]} : std::array<int, 3>{f[0], f[2], f[1]})
            mesh.indices.push_back(first + v);
    }
}

// Works on a copy of the model, but appends the charts to `lighting`, so a second call would list
// them twice. Read the charts after this call.
Engine::ModelData ModelBuilder::Finish() {
    Engine::ModelData out = model;
    for (std::size_t node = 0; node < pieces.size(); ++node) {
        // Nodes without geometry keep no mesh and serve as empty places or parents.
        if (pieces[node].empty()) continue;
        Engine::ModelMesh mesh;
        mesh.name = out.nodes[node].name;
        for (auto& [material, piece] : pieces[node]) {
            // Taken before Append, as the piece's vertices land behind those already joined: after
            // 8 vertices, a chart that began at 4 begins at 12.
            const int offset = mesh.data.VertexCount();
            piece.mesh.RecalculateTangents();
            mesh.data.Append(piece.mesh);
            // Pushed once for each appended piece, so that materials and sub-meshes stay in step.
            mesh.materials.push_back(material);
            for (LightmapChart chart : piece.charts) {
                chart.firstVertex += offset;
                lighting[node].charts.push_back(chart);
            }
        }
        mesh.data.RecalculateBounds();
        out.nodes[node].mesh = static_cast<int>(out.meshes.size());
        out.meshes.push_back(std::move(mesh));
    }
    return out;
}

// Counts from the pieces, so it gives the same answer before and after Finish.
int ModelBuilder::TriangleCount() const {
    std::size_t indices = 0;
    for (const auto& node : pieces) {
        for (const auto& [material, piece] : node) indices += piece.mesh.indices.size();
    }
    return static_cast<int>(indices / 3);
}

}  // namespace Sample
