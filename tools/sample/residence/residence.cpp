#include "residence.h"

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/maths/random.h"
#include "engine/io/picture_codecs.h"
#include "furniture.h"
#include "glb_writer.h"
#include "textures.h"

namespace Sample {
namespace {

using Json = nlohmann::ordered_json;
using Engine::ModelMaterial;

constexpr float kStorey = 3.0f;
constexpr float kSlab = 0.3f;
constexpr float kWall = 0.3f;
constexpr float kPlinth = 0.15f;
/// The building stands on x from -kHalf to kHalf, z from 0 (the street side) to kDepth.
constexpr float kHalf = 12.0f;
constexpr float kDepth = 12.0f;
/// The layer of the neighbouring buildings' colliders.
constexpr int kNeighbourLayer = 11;

float FloorLevel(int level) {
    return kPlinth + kStorey * level;
}

ModelMaterial Surface(const std::string& name, Engine::Color colour, float roughness, int texture = -1,
                      float metallic = 0) {
    ModelMaterial material;
    material.name = name;
    material.baseColor = colour;
    material.roughness = roughness;
    material.metallic = metallic;
    material.baseColorTexture = texture;
    return material;
}

/// What the generator draws with, by role.
struct Palette {
    int render, plinth, reveal, frame, glass, deck, railing, oak, paint, boards, ceiling, tiles, kitchen, worktop, splash, wood,
        ceramic, chrome, zinc, asphalt, paving, kerb, grass, bark, leaves,
        brick, stone, darkGlass, marking, post, concrete, rug, lampShade, hedge;
};

/// The building's own materials draw with the shader that a cross section cuts; the site's stay standard.
ModelMaterial Cut(ModelMaterial material) {
    material.shader = "StandardSection";
    return material;
}

Palette MakePalette(ModelBuilder& b) {
    const int render = b.Texture("Render", Textures::Render());
    const int oak = b.Texture("Oak", Textures::Boards());
    const int paving = b.Texture("Paving", Textures::Paving());
    const int asphalt = b.Texture("Asphalt", Textures::Asphalt());
    const int grass = b.Texture("Grass", Textures::Grass());
    const int brick = b.Texture("Brick", Textures::Brick());
    const int tiles = b.Texture("Tiles", Textures::Tiles());
    const int zinc = b.Texture("Zinc", Textures::Zinc());
    const int larch = b.Texture("Larch", Textures::Larch());
    Palette p{};
    p.render = b.Material(Cut(Surface("Facade_Render", {1, 1, 1}, 0.9f, render)), 2);
    p.plinth = b.Material(Cut(Surface("Facade_Plinth", {0.55f, 0.53f, 0.5f}, 0.85f, render)), 2);
    p.reveal = b.Material(Cut(Surface("Facade_Reveal", {0.82f, 0.8f, 0.76f}, 0.9f, render)), 2);
    p.frame = b.Material(Cut(Surface("Window_Frame", {0.23f, 0.24f, 0.25f}, 0.45f, -1, 0.6f)));
    ModelMaterial glass = Cut(Surface("Glass", {0.62f, 0.72f, 0.76f, 0.28f}, 0.05f));
    glass.alphaMode = ModelMaterial::AlphaMode::Blend;
    glass.doubleSided = true;
    p.glass = b.Material(glass);
    p.deck = b.Material(Cut(Surface("Balcony_Deck", {1, 1, 1}, 0.8f, larch)), 2);
    p.railing = b.Material(Cut(Surface("Railing_Metal", {0.2f, 0.21f, 0.22f}, 0.4f, -1, 0.7f)));
    p.oak = b.Material(Surface("Floor_Oak", {1, 1, 1}, 0.55f, oak), 2);
    p.paint = b.Material(Surface("Wall_Paint", {0.94f, 0.92f, 0.88f}, 0.9f));
    p.boards = b.Material(Cut(Surface("Floor_Boards", {1, 1, 1}, 0.55f, oak)), 2);
    p.ceiling = b.Material(Cut(Surface("Structure_Paint", {0.94f, 0.92f, 0.88f}, 0.9f)));
    p.tiles = b.Material(Surface("Bath_Tiles", {1, 1, 1}, 0.3f, tiles), 1);
    p.kitchen = b.Material(Surface("Kitchen_Front", {0.36f, 0.42f, 0.38f}, 0.5f));
    p.worktop = b.Material(Surface("Kitchen_Worktop", {0.86f, 0.85f, 0.82f}, 0.3f));
    p.splash = b.Material(Surface("Kitchen_Splashback", {0.78f, 0.74f, 0.66f}, 0.25f));
    p.wood = b.Material(Surface("Table_Wood", {0.55f, 0.38f, 0.24f}, 0.5f));
    p.ceramic = b.Material(Surface("Sanitary_Ceramic", {0.97f, 0.97f, 0.96f}, 0.15f));
    p.chrome = b.Material(Surface("Fittings_Chrome", {0.8f, 0.8f, 0.82f}, 0.15f, -1, 1));
    p.zinc = b.Material(Cut(Surface("Roof_Zinc", {1, 1, 1}, 0.5f, zinc, 0.4f)), 2);
    p.asphalt = b.Material(Surface("Street_Asphalt", {1, 1, 1}, 0.9f, asphalt), 4);
    p.paving = b.Material(Surface("Pavement_Concrete", {1, 1, 1}, 0.85f, paving), 2);
    p.kerb = b.Material(Surface("Kerb_Stone", {0.66f, 0.65f, 0.62f}, 0.8f));
    p.grass = b.Material(Surface("Garden_Grass", {1, 1, 1}, 1, grass), 4);
    p.bark = b.Material(Surface("Tree_Bark", {0.36f, 0.3f, 0.25f}, 0.95f));
    p.leaves = b.Material(Surface("Tree_Leaves", {0.33f, 0.47f, 0.22f}, 0.9f));
    p.brick = b.Material(Surface("Neighbour_Brick", {1, 1, 1}, 0.9f, brick), 2);
    p.stone = b.Material(Surface("Neighbour_Render", {0.86f, 0.82f, 0.74f}, 0.9f, render), 2);
    p.darkGlass = b.Material(Surface("Neighbour_Glass", {0.2f, 0.25f, 0.29f}, 0.1f, -1, 0.3f));
    p.marking = b.Material(Surface("Road_Marking", {0.92f, 0.92f, 0.88f}, 0.8f));
    p.post = b.Material(Surface("Lamp_Post", {0.18f, 0.19f, 0.2f}, 0.5f, -1, 0.6f));
    p.concrete = b.Material(Cut(Surface("Stair_Concrete", {0.74f, 0.73f, 0.7f}, 0.8f, render)), 2);
    p.rug = b.Material(Surface("Living_Rug", {0.72f, 0.66f, 0.56f}, 1));
    ModelMaterial shade = Surface("Lamp_Shade", {0.98f, 0.95f, 0.88f}, 0.9f);
    shade.emissive = {0.9f, 0.8f, 0.6f};
    p.lampShade = b.Material(shade);
    p.hedge = b.Material(Surface("Garden_Hedge", {0.25f, 0.37f, 0.2f}, 0.95f));
    return p;
}

/// Builds the residence, remembering its solid parts as colliders.
class Designer {
public:
    Designer() : p(MakePalette(b)) {}

    Residence Make();

private:
    void Solid(int node, int material, Vec3 min, Vec3 max, bool skipBottom = false) {
        b.Box(node, material, min, max, skipBottom);
        colliders.push_back(Engine::Bounds::FromMinMax(min, max));
    }
    /// A wall along x (its face towards -z at `z`), or along z (its face towards +x at `x`), with openings.
    struct Opening {
        float from, to, bottom, top;
    };
    void WallAlongX(int node, int material, float z, float x0, float x1, float y0, float y1,
                    const std::vector<Opening>& openings, float thickness = kWall);
    void WallAlongZ(int node, int material, float x, float z0, float z1, float y0, float y1,
                    const std::vector<Opening>& openings, float thickness = kWall);
    /// Frame and glass in an opening of a wall along x (alongX) or z.
    void Window(int frames, int glass, bool alongX, float face, const Opening& o, float thickness = kWall);
    void Level(int level, int parent);
    void Balconies(int level, int node, int glassNode, int frameNode);
    void Flat(int parent);
    void Stairs(int parent);
    void Roof(int parent);
    void Site(int parent);
    void Tree(int node, Vec3 base, float height, unsigned seed);
    void Block(int node, int windows, int material, Vec3 min, Vec3 max, int storeys);

    ModelBuilder b;
    Palette p;
    std::vector<Engine::Bounds> colliders;
    std::vector<Engine::Bounds> neighbourColliders;
    std::vector<PointSource> lamps;
    std::vector<Vec3> probes;
};

void Designer::WallAlongX(int node, int material, float z, float x0, float x1, float y0, float y1,
                          const std::vector<Opening>& openings, float thickness) {
    float x = x0;
    for (const Opening& o : openings) {
        Solid(node, material, {x, y0, z}, {o.from, y1, z + thickness}, true);
        if (o.bottom > y0) Solid(node, material, {o.from, y0, z}, {o.to, o.bottom, z + thickness}, true);
        if (o.top < y1) Solid(node, material, {o.from, o.top, z}, {o.to, y1, z + thickness});
        x = o.to;
    }
    Solid(node, material, {x, y0, z}, {x1, y1, z + thickness}, true);
}

void Designer::WallAlongZ(int node, int material, float x, float z0, float z1, float y0, float y1,
                          const std::vector<Opening>& openings, float thickness) {
    float z = z0;
    for (const Opening& o : openings) {
        Solid(node, material, {x - thickness, y0, z}, {x, y1, o.from}, true);
        if (o.bottom > y0) Solid(node, material, {x - thickness, y0, o.from}, {x, o.bottom, o.to}, true);
        if (o.top < y1) Solid(node, material, {x - thickness, o.top, o.from}, {x, y1, o.to});
        z = o.to;
    }
    Solid(node, material, {x - thickness, y0, z}, {x, y1, z1}, true);
}

void Designer::Window(int frames, int glass, bool alongX, float face, const Opening& o, float thickness) {
    // The frame sits a third of the way into the reveal, 7 cm square, with a mullion in wide windows.
    const float f = 0.07f;
    const float depth0 = alongX ? face + thickness * 0.3f : face - thickness * 0.3f - f, depth1 = depth0 + f;
    const auto box = [&](float a0, float a1, float y0, float y1) {
        if (alongX) {
            b.Box(frames, p.frame, {a0, y0, depth0}, {a1, y1, depth1});
        } else {
            b.Box(frames, p.frame, {depth0, y0, a0}, {depth1, y1, a1});
        }
    };
    box(o.from, o.to, o.bottom, o.bottom + f);
    box(o.from, o.to, o.top - f, o.top);
    box(o.from, o.from + f, o.bottom, o.top);
    box(o.to - f, o.to, o.bottom, o.top);
    const float width = o.to - o.from;
    if (width > 1.3f) {
        const float m = (o.from + o.to) / 2;
        box(m - f / 2, m + f / 2, o.bottom, o.top);
    }
    // A transom under the top light of tall windows.
    if (o.top - o.bottom > 2.0f) box(o.from, o.to, o.top - 0.55f, o.top - 0.55f + f * 0.8f);
    const float mid = (depth0 + depth1) / 2;
    if (alongX) {
        b.Panel(glass, p.glass, {o.from, o.bottom, mid}, {width, 0, 0}, {0, o.top - o.bottom, 0});
    } else {
        b.Panel(glass, p.glass, {mid, o.bottom, o.from}, {0, 0, width}, {0, o.top - o.bottom, 0});
    }
}

void Designer::Level(int level, int parent) {
    const std::string name = "Level_" + std::to_string(level);
    const int node = b.Node(name, parent);
    const int structure = b.Node(name + "_Structure", node);
    b.SetLighting(structure, true, 6);
    const int frames = b.Node(name + "_Frames", node);
    b.SetLighting(frames, false);
    const int glass = b.Node(name + "_Glass", node);
    b.SetLighting(glass, false, 0, false);
    const float fl = FloorLevel(level);
    const float y0 = fl - kSlab, y1 = fl + kStorey - kSlab;

    // Facade to the street: eight bays of three metres; French windows onto the balconies upstairs.
    std::vector<Opening> front, back;
    for (int bay = 0; bay < 8; ++bay) {
        const float centre = -kHalf + 1.5f + bay * 3;
        if (level == 0) {
            const bool entrance = bay == 3 || bay == 4;
            front.push_back({centre - 1.0f, centre + 1.0f, entrance ? fl : fl + 0.45f, fl + 2.55f});
        } else {
            const bool french = bay % 2 == 0 || bay % 2 == 1;
            front.push_back({centre - 0.8f, centre + 0.8f, french ? fl : fl + 0.9f, fl + 2.35f});
        }
        back.push_back({centre - 0.75f, centre + 0.75f, fl + 0.85f, fl + 2.35f});
    }
    const int wallMaterial = level == 0 ? p.plinth : p.render;
    WallAlongX(structure, wallMaterial, 0, -kHalf, kHalf, level == 0 ? 0 : y0, y1, front);
    WallAlongX(structure, wallMaterial, kDepth - kWall, -kHalf, kHalf, level == 0 ? 0 : y0, y1, back);
    const std::vector<Opening> side{{3.2f, 4.6f, fl + 0.85f, fl + 2.35f}, {7.4f, 8.8f, fl + 0.85f, fl + 2.35f}};
    WallAlongZ(structure, wallMaterial, -kHalf + kWall, kWall, kDepth - kWall, level == 0 ? 0 : y0, y1, side);
    WallAlongZ(structure, wallMaterial, kHalf, kWall, kDepth - kWall, level == 0 ? 0 : y0, y1, side);
    for (const Opening& o : front) Window(frames, glass, true, 0, o);
    for (const Opening& o : back) Window(frames, glass, true, kDepth - kWall, o);
    // Stone sills under the windows that stand above the floor, a little wider and proud of the render.
    for (const Opening& o : front) {
        if (o.bottom > fl + 0.1f) b.Box(structure, p.kerb, {o.from - 0.06f, o.bottom - 0.05f, -0.06f}, {o.to + 0.06f, o.bottom, 0.1f});
    }
    for (const Opening& o : back)
        b.Box(structure, p.kerb, {o.from - 0.06f, o.bottom - 0.05f, kDepth - 0.1f}, {o.to + 0.06f, o.bottom, kDepth + 0.06f});
    for (const Opening& o : side) {
        b.Box(structure, p.kerb, {-kHalf - 0.06f, o.bottom - 0.05f, o.from - 0.06f}, {-kHalf + 0.1f, o.bottom, o.to + 0.06f});
        b.Box(structure, p.kerb, {kHalf - 0.1f, o.bottom - 0.05f, o.from - 0.06f}, {kHalf + 0.06f, o.bottom, o.to + 0.06f});
    }
    // A band at each floor, where the plinth and the storeys above meet.
    if (level == 1) {
        const float lo = y0 - 0.12f, hi = y0 + 0.08f, e = 0.05f;
        b.Box(structure, p.kerb, {-kHalf - e, lo, -e}, {kHalf + e, hi, 0.02f});
        b.Box(structure, p.kerb, {-kHalf - e, lo, kDepth - 0.02f}, {kHalf + e, hi, kDepth + e});
        b.Box(structure, p.kerb, {-kHalf - e, lo, 0.02f}, {-kHalf + 0.02f, hi, kDepth - 0.02f});
        b.Box(structure, p.kerb, {kHalf - 0.02f, lo, 0.02f}, {kHalf + e, hi, kDepth - 0.02f});
    }
    for (const Opening& o : side) {
        Window(frames, glass, false, -kHalf + kWall, o);
        Window(frames, glass, false, kHalf, o);
    }

    // The floor, with the stair's opening above the ground floor; painted ceilings are the slab's underside.
    const float in0 = -kHalf + kWall, in1 = kHalf - kWall, d0 = kWall, d1 = kDepth - kWall;
    const float stair0 = 0.2f, stair1 = 2.6f, stairZ = 5.8f;
    if (level == 0) {
        Solid(structure, p.concrete, {in0, 0, d0}, {in1, fl - 0.02f, d1});
    } else {
        Solid(structure, p.ceiling, {in0, y0, d0}, {stair0, fl - 0.02f, d1});
        Solid(structure, p.ceiling, {stair1, y0, d0}, {in1, fl - 0.02f, d1});
        Solid(structure, p.ceiling, {stair0, y0, d0}, {stair1, fl - 0.02f, stairZ});
    }
    // The furnished flat lays its own boards, which its floor finish changes; the other flats share plain ones.
    if (level == 1) {
        b.Box(structure, p.boards, {-3.3f, fl - 0.02f, d0}, {in1, fl, d1}, true);
    } else {
        b.Box(structure, level == 0 ? p.concrete : p.boards, {in0, fl - 0.02f, d0}, {in1, fl, d1}, true);
    }
    // The stair core's walls, with a door onto each landing.
    WallAlongZ(structure, p.ceiling, stair0, stairZ, d1, fl, y1, {{stairZ + 0.2f, stairZ + 1.1f, fl, fl + 2.1f}}, 0.15f);
    WallAlongZ(structure, p.ceiling, stair1 + 0.15f, stairZ, d1, fl, y1, {}, 0.15f);
    // The party walls between the flats.
    WallAlongZ(structure, p.ceiling, -3.3f, d0, d1, fl, y1, {{5.9f, 6.8f, fl, fl + 2.1f}}, 0.2f);
    WallAlongZ(structure, p.ceiling, 6.3f, d0, d1, fl, y1, {{5.9f, 6.8f, fl, fl + 2.1f}}, 0.2f);

    if (level > 0) Balconies(level, node, glass, frames);
    // A lamp in most rooms for the night, some left dark.
    Engine::Random random(100 + level);
    for (float x : {-9.0f, -5.5f, 1.5f, 4.5f, 8.5f}) {
        for (float z : {3.0f, 9.0f}) {
            if (level == 1 && x < -3) continue;  // the furnished flat has lamps of its own
            if (random.Chance(0.7f)) lamps.push_back({{x, fl + 2.4f, z}, {2.2f, 1.72f, 1.15f}});
        }
    }
    for (float x : {-8.0f, -1.5f, 8.0f}) probes.push_back({x, fl + 1.2f, 3.5f});
    for (float x : {-8.0f, 8.0f}) probes.push_back({x, fl + 1.2f, 9.0f});
}

void Designer::Balconies(int level, int node, int glassNode, int frameNode) {
    // Four balconies a floor, each before two bays, on slender slabs with glass balustrades.
    const int balconies = b.Node("Level_" + std::to_string(level) + "_Balconies", node);
    b.SetLighting(balconies, true, 6);
    const float fl = FloorLevel(level);
    for (int pair = 0; pair < 4; ++pair) {
        const float x0 = -kHalf + 0.5f + pair * 6, x1 = x0 + 5.0f;
        const float out = -1.6f;
        Solid(balconies, p.render, {x0, fl - 0.22f, out}, {x1, fl - 0.04f, 0});
        b.Box(balconies, p.deck, {x0 + 0.05f, fl - 0.04f, out + 0.05f}, {x1 - 0.05f, fl, 0}, true);
        const float rail = fl + 1.05f;
        b.Box(frameNode, p.railing, {x0, rail - 0.05f, out}, {x1, rail, out + 0.06f});
        b.Box(frameNode, p.railing, {x0, rail - 0.05f, out}, {x0 + 0.06f, rail, 0});
        b.Box(frameNode, p.railing, {x1 - 0.06f, rail - 0.05f, out}, {x1, rail, 0});
        for (float x = x0; x <= x1 + 0.01f; x += 1.25f) {
            const float px = std::min(x, x1 - 0.05f);
            b.Box(frameNode, p.railing, {px, fl, out}, {px + 0.05f, rail, out + 0.05f});
        }
        b.Panel(glassNode, p.glass, {x0, fl + 0.05f, out + 0.03f}, {x1 - x0, 0, 0}, {0, 0.95f, 0});
        b.Panel(glassNode, p.glass, {x0 + 0.03f, fl + 0.05f, 0}, {0, 0, out}, {0, 0.95f, 0});
        b.Panel(glassNode, p.glass, {x1 - 0.03f, fl + 0.05f, out}, {0, 0, -out}, {0, 0.95f, 0});
        colliders.push_back(Engine::Bounds::FromMinMax({x0, fl, out}, {x1, rail, out + 0.06f}));
    }
}

void Designer::Flat(int parent) {
    // Flat 1A: living room and kitchen to the street, bedroom and bathroom to the garden; 8.7 m by 11.4 m.
    const float fl = FloorLevel(1);
    const int flat = b.Node("Flat_1A", parent);
    const int fitted = b.Node("Flat_1A_Fitted", flat);
    b.SetLighting(fitted, true, 8);
    const float ceiling = fl + kStorey - kSlab;
    b.Box(fitted, p.oak, {-kHalf + kWall, fl - 0.02f, kWall}, {-3.3f, fl, kDepth - kWall}, true);
    // Inner walls: the bedroom and bathroom behind a wall at z = 6.4, the bathroom beside the bedroom.
    WallAlongX(fitted, p.paint, 6.3f, -kHalf + kWall, -3.3f, fl, ceiling,
               {{-10.2f, -9.3f, fl, fl + 2.1f}, {-5.9f, -5.0f, fl, fl + 2.1f}}, 0.12f);
    WallAlongZ(fitted, p.paint, -6.6f, 6.42f, kDepth - kWall, fl, ceiling, {}, 0.12f);
    // Bathroom tiles on its walls.
    b.Box(fitted, p.tiles, {-6.6f, fl, kDepth - kWall - 0.01f}, {-3.5f, fl + 2.1f, kDepth - kWall});
    b.Box(fitted, p.tiles, {-6.6f, fl, 6.42f}, {-6.59f, fl + 2.1f, kDepth - kWall});

    // Kitchen along the party wall: base units, worktop, tall units and wall cupboards.
    const float kx1 = -3.5f, kx0 = kx1 - 0.62f;
    for (int unit = 0; unit < 5; ++unit) {
        const float z0 = 0.9f + unit * 0.6f, z1 = z0 + 0.6f;
        b.Box(fitted, p.kitchen, {kx0 + 0.02f, fl + 0.1f, z0 + 0.005f}, {kx1, fl + 0.86f, z1 - 0.005f});
    }
    b.Box(fitted, p.post, {kx0 + 0.06f, fl, 0.9f}, {kx1, fl + 0.1f, 3.9f});
    b.Box(fitted, p.worktop, {kx0 - 0.03f, fl + 0.86f, 0.9f}, {kx1, fl + 0.9f, 3.9f});
    b.Box(fitted, p.splash, {kx1 - 0.02f, fl + 0.9f, 0.9f}, {kx1, fl + 1.5f, 3.9f});
    for (int unit = 0; unit < 5; ++unit) {
        const float z0 = 0.9f + unit * 0.6f;
        b.Box(fitted, p.kitchen, {kx1 - 0.35f, fl + 1.5f, z0 + 0.005f}, {kx1, fl + 2.2f, z0 + 0.595f});
    }
    b.Box(fitted, p.kitchen, {kx0, fl, 3.9f}, {kx1, fl + 2.2f, 5.1f});  // tall units with the oven and fridge
    b.Box(fitted, p.chrome, {kx0 - 0.02f, fl + 0.9f, 2.0f}, {kx0 + 0.45f, fl + 0.92f, 2.5f});  // hob

    // Bathroom: bath under the window, basin and WC.
    const float bz1 = kDepth - kWall;
    b.Box(fitted, p.ceramic, {-6.5f, fl, bz1 - 0.75f}, {-4.8f, fl + 0.55f, bz1});
    b.Box(fitted, p.ceramic, {-4.3f, fl + 0.78f, 8.2f}, {-3.5f, fl + 0.88f, 8.7f});
    b.Box(fitted, p.ceramic, {-3.9f, fl, 9.6f}, {-3.5f, fl + 0.42f, 10.0f});
    b.Box(fitted, p.ceramic, {-3.62f, fl + 0.42f, 9.6f}, {-3.5f, fl + 0.8f, 10.0f});
    b.Box(fitted, p.chrome, {-3.7f, fl + 0.88f, 8.42f}, {-3.5f, fl + 0.92f, 8.48f});

    // Movable furniture is lit by the probes, so that its variants can be swapped without baking again.
    const auto piece = [&](const std::string& name, Vec3 at) {
        const int node = b.Node(name, flat, at);
        b.SetLighting(node, false, 0, false);
        return node;
    };
    // Living room: a sofa facing the street windows, a low table, a rug.
    {
        // The sofa is a variant of its own, set on this place.
        b.Node("SofaPlace", flat, {-9.45f, fl, 4.775f});
        const int table = piece("CoffeeTable", {0, 0, 0});
        b.Box(table, p.wood, {-10.1f, fl + 0.34f, 2.6f}, {-8.8f, fl + 0.38f, 3.3f});
        for (float x : {-10.05f, -8.9f})
            for (float z : {2.65f, 3.2f}) b.Box(table, p.post, {x, fl, z}, {x + 0.05f, fl + 0.34f, z + 0.05f});
        const int rug = piece("Rug", {0, 0, 0});
        b.Box(rug, p.rug, {-11.0f, fl, 1.8f}, {-7.9f, fl + 0.012f, 4.1f}, true);
    }
    // The dining table with its chairs, and the bed, are variants of their own, set on these places.
    b.Node("DiningPlace", flat, {-6.15f, fl, 2.5f});
    b.Node("BedPlace", flat, {-11.55f, fl, 9.0f});
    {
        const int wardrobe = piece("Wardrobe", {0, 0, 0});
        b.Box(wardrobe, p.paint, {-8.8f, fl, 6.42f}, {-6.72f, fl + 2.3f, 7.05f});
    }
    // Lamps of the flat: a pendant over the table, two in the living room, one in each other room.
    for (Vec3 at : {Vec3(-6.15f, fl + 1.75f, 2.5f), Vec3(-9.5f, fl + 2.45f, 2.2f), Vec3(-9.5f, fl + 2.45f, 5.0f),
                    Vec3(-4.3f, fl + 2.45f, 2.4f), Vec3(-9.2f, fl + 2.45f, 9.2f), Vec3(-5.0f, fl + 2.45f, 9.3f)}) {
        lamps.push_back({at, {2.0f, 1.62f, 1.18f}});
        const int lamp = piece("Lamp_" + std::to_string(lamps.size()), {0, 0, 0});
        b.Cylinder(lamp, p.lampShade, at + Vec3(0, 0.02f, 0), 0.18f, 0.12f, 16);
        b.Cylinder(lamp, p.post, at + Vec3(0, 0.14f, 0), 0.006f, ceiling - at.y - 0.14f, 6);
    }
    for (float x : {-10.5f, -8.0f, -5.5f})
        for (float z : {1.5f, 4.0f, 8.0f, 10.5f}) probes.push_back({x, fl + 0.9f, z});
}

void Designer::Stairs(int parent) {
    // A straight flight of eighteen risers a storey, 16.7 cm each, on treads of 28 cm, up along z.
    const int node = b.Node("Stairs", parent);
    b.SetLighting(node, true, 6);
    const float x0 = 0.4f, x1 = 2.4f;
    for (int level = 0; level < 2; ++level) {
        const float base = FloorLevel(level);
        const float rise = kStorey / 18;
        for (int step = 0; step < 18; ++step) {
            const float z0 = 6.3f + step * 0.28f;
            Solid(node, p.concrete, {x0, base + step * rise, z0}, {x1, base + (step + 1) * rise, z0 + 0.28f});
        }
        b.Box(node, p.railing, {x0 - 0.04f, base + 0.9f, 6.3f}, {x0, base + 0.94f + kStorey, 6.3f + 18 * 0.28f});
    }
}

void Designer::Roof(int parent) {
    // A flat roof with a zinc-clad attic set back behind a terrace, and a parapet with a zinc coping.
    const int node = b.Node("Roof", parent);
    b.SetLighting(node, true, 6);
    const float top = FloorLevel(3) - kSlab;
    Solid(node, p.ceiling, {-kHalf + kWall, top, kWall}, {kHalf - kWall, top + kSlab, kDepth - kWall});
    Solid(node, p.render, {-kHalf, top, 0}, {kHalf, top + 0.9f, kWall});
    Solid(node, p.render, {-kHalf, top, kDepth - kWall}, {kHalf, top + 0.9f, kDepth});
    Solid(node, p.render, {-kHalf, top, kWall}, {-kHalf + kWall, top + 0.9f, kDepth - kWall});
    Solid(node, p.render, {kHalf - kWall, top, kWall}, {kHalf, top + 0.9f, kDepth - kWall});
    b.Box(node, p.zinc, {-kHalf - 0.03f, top + 0.9f, -0.03f}, {kHalf + 0.03f, top + 0.96f, kDepth + 0.03f});
    b.Box(node, p.deck, {-kHalf + kWall, top + kSlab, kWall}, {kHalf - kWall, top + kSlab + 0.05f, kDepth - kWall}, true);
    Solid(node, p.zinc, {-7.5f, top + kSlab, 4.5f}, {7.5f, top + 3.0f, kDepth - 1.5f});
    b.Box(node, p.zinc, {-7.8f, top + 3.0f, 4.2f}, {7.8f, top + 3.15f, kDepth - 1.2f});
}

void Designer::Tree(int node, Vec3 base, float height, unsigned seed) {
    Engine::Random random(seed);
    b.Cylinder(node, p.bark, base, 0.14f, height * 0.55f, 8);
    const Vec3 crown = base + Vec3(0, height * 0.62f, 0);
    const float r = height * 0.24f;
    b.Ball(node, p.leaves, crown, Vec3(r * 1.1f, r, r * 1.1f), 3, seed);
    for (int k = 0; k < 3; ++k) {
        const float angle = random.Range(0.0f, 6.283f);
        const Vec3 offset(std::cos(angle) * r * 0.7f, random.Range(-0.2f, 0.5f) * r, std::sin(angle) * r * 0.7f);
        b.Ball(node, p.leaves, crown + offset, Vec3(r * 0.7f), 2, seed * 7 + k);
    }
}

void Designer::Block(int node, int windows, int material, Vec3 min, Vec3 max, int storeys) {
    b.Box(node, material, min, max);
    neighbourColliders.push_back(Engine::Bounds::FromMinMax(min, max));
    b.Box(node, p.zinc, {min.x - 0.05f, max.y, min.z - 0.05f}, {max.x + 0.05f, max.y + 0.12f, max.z + 0.05f});
    const float storey = (max.y - min.y) / storeys;
    // Windows a little proud of each long face, in rows.
    for (int level = 0; level < storeys; ++level) {
        const float y0 = min.y + level * storey + (level == 0 ? 0.9f : 0.8f), y1 = y0 + 1.6f;
        for (float x = min.x + 1.5f; x + 1.3f < max.x - 0.5f; x += 3.0f) {
            b.Panel(windows, p.darkGlass, {x, y0, min.z - 0.02f}, {1.3f, 0, 0}, {0, y1 - y0, 0});
            b.Panel(windows, p.darkGlass, {x + 1.3f, y0, max.z + 0.02f}, {-1.3f, 0, 0}, {0, y1 - y0, 0});
        }
    }
}

void Designer::Site(int parent) {
    const int site = b.Node("Site", parent);
    const int ground = b.Node("Ground", site);
    b.SetLighting(ground, true, 1.2f);
    // The street runs along x in front of the building: pavements, kerbs, a road with its centre line. Long strips
    // are laid in lengths of ten metres, which keeps the boxes round the bake's rays tight.
    const auto strip = [&](int material, float x0, float x1, float y0, float y1, float z0, float z1) {
        for (float x = x0; x < x1 - 0.01f; x += 10) Solid(ground, material, {x, y0, z0}, {std::min(x + 10, x1), y1, z1});
    };
    strip(p.asphalt, -70, 70, -0.2f, 0, -13.5f, -6.5f);
    for (float x = -70; x < 70; x += 10) b.Box(ground, p.marking, {x, 0, -10.08f}, {x + 10, 0.004f, -9.92f}, true);
    strip(p.paving, -70, 70, -0.2f, 0.13f, -6.3f, 0);
    strip(p.kerb, -70, 70, -0.2f, 0.13f, -6.5f, -6.3f);
    strip(p.paving, -70, 70, -0.2f, 0.13f, -19.0f, -13.7f);
    strip(p.kerb, -70, 70, -0.2f, 0.13f, -13.7f, -13.5f);
    // Gardens behind, a path round the building, hedges along the plot.
    Solid(ground, p.paving, {-kHalf - 1, -0.2f, 0}, {kHalf + 1, 0.1f, kDepth + 1.5f});
    for (float z = kDepth + 1.5f; z < 60; z += 15) strip(p.grass, -70, 70, -0.2f, 0.05f, z, std::min(z + 15, 60.0f));
    strip(p.grass, -70, -kHalf - 1, -0.2f, 0.05f, 0, kDepth + 1.5f);
    strip(p.grass, kHalf + 1, 70, -0.2f, 0.05f, 0, kDepth + 1.5f);
    for (float z : {-60.0f, -40.0f}) strip(p.grass, -70, 70, -0.2f, 0.05f, z, z == -60.0f ? -40.0f : -19.0f);
    b.Box(ground, p.hedge, {-kHalf - 1, 0.05f, kDepth + 14}, {kHalf + 1, 1.2f, kDepth + 14.8f}, true);

    const int neighbours = b.Node("Neighbours", site);
    b.SetLighting(neighbours, true, 1.0f);
    const int windows = b.Node("Neighbour_Windows", site);
    b.SetLighting(windows, false, 0, false);
    Block(neighbours, windows, p.brick, {-44, 0, 0.5f}, {-15.5f, 13.2f, 13}, 4);
    Block(neighbours, windows, p.stone, {15.5f, 0, 0.5f}, {42, 10.6f, 13}, 3);
    Block(neighbours, windows, p.stone, {-46, 0, -42}, {-8, 12.4f, -23}, 4);
    Block(neighbours, windows, p.brick, {-5, 0, -40}, {30, 15.6f, -23}, 5);
    Block(neighbours, windows, p.stone, {33, 0, -40}, {60, 9.4f, -23}, 3);
    Block(neighbours, windows, p.brick, {-60, 0, 30}, {-20, 12, 45}, 4);
    Block(neighbours, windows, p.stone, {20, 0, 30}, {60, 12, 45}, 4);

    const int trees = b.Node("Trees", site);
    b.SetLighting(trees, false);
    unsigned seed = 1;
    for (float x = -45; x <= 45; x += 9) {
        if (std::abs(x) < 2) continue;
        Tree(trees, {x, 0.13f, -5.0f}, 7.5f + (seed % 3) * 0.6f, seed);
        ++seed;
        Tree(trees, {x + 4.5f, 0.13f, -17.8f}, 7.0f + (seed % 3) * 0.6f, seed);
        ++seed;
    }
    // In the garden, their crowns clear of the walls: the one by the west gable stands far enough out not to reach
    // into the bedroom behind it.
    for (Vec3 at : {Vec3(-8, 0.05f, 20), Vec3(1, 0.05f, 23), Vec3(9, 0.05f, 19), Vec3(-17.5f, 0.05f, 8),
                    Vec3(15.0f, 0.05f, 17)}) {
        Tree(trees, at, 9.0f, seed++);
    }
    const int lampsNode = b.Node("StreetLamps", site);
    b.SetLighting(lampsNode, false);
    for (float x = -40; x <= 40; x += 20) {
        b.Cylinder(lampsNode, p.post, {x, 0.13f, -6.0f}, 0.07f, 5.2f, 10);
        b.Box(lampsNode, p.post, {x - 0.05f, 5.25f, -6.05f}, {x + 0.05f, 5.33f, -5.0f});
        b.Box(lampsNode, p.lampShade, {x - 0.15f, 5.17f, -5.4f}, {x + 0.15f, 5.27f, -4.9f});
        lamps.push_back({{x, 5.05f, -5.15f}, {26.0f, 20.0f, 13.0f}});
    }
    for (float x = -30; x <= 30; x += 10) probes.push_back({x, 1.5f, -3.0f});
    for (float x = -20; x <= 20; x += 10) probes.push_back({x, 1.5f, -10.0f});
    for (float x = -10; x <= 10; x += 10) probes.push_back({x, 1.5f, 16.0f});
    for (float x = -20; x <= 20; x += 20) probes.push_back({x, 6.0f, -6.0f});
}

Residence Designer::Make() {
    const int root = b.Node("Residence");
    Site(root);
    const int building = b.Node("Building", root);
    for (int level = 0; level < 3; ++level) Level(level, building);
    Flat(b.FindNode("Residence/Building/Level_1"));
    Stairs(building);
    Roof(building);

    Residence out;
    out.triangles = b.TriangleCount();
    out.model = b.Finish();
    out.lighting = b.Lighting();
    for (const ModelMaterial& material : out.model.materials) {
        Vec3 colour = Vec3(material.baseColor.r, material.baseColor.g, material.baseColor.b);
        if (material.baseColorTexture >= 0) {
            const Engine::Picture& picture = out.model.textures[static_cast<std::size_t>(material.baseColorTexture)].picture;
            Vec3 sum(0);
            for (const Engine::Pixel& pixel : picture.Pixels()) sum += Vec3(pixel.r, pixel.g, pixel.b) / 255.0f;
            colour *= sum / static_cast<float>(picture.Width() * picture.Height());
        }
        const auto linear = [](float seen) { return std::pow(seen, 2.2f); };
        out.albedo.push_back({linear(colour.x), linear(colour.y), linear(colour.z)});
    }
    out.probes = probes;
    out.lamps = lamps;
    out.colliders = colliders;
    out.neighbourColliders = neighbourColliders;
    return out;
}

/// The sun first, then the lamps.
Json WithLamps(Json sun, Json lamps) {
    Json all = Json::array({std::move(sun)});
    for (Json& lamp : lamps) all.push_back(std::move(lamp));
    return all;
}

/// A colour written "#RRGGBB", as its tones 0..1.
Vec3 HexColour(std::string_view hex) {
    const auto tone = [&](std::size_t at) { return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0f; };
    return {tone(1), tone(3), tone(5)};
}

/// The small picture that a customizer's list shows for an item, 96 pixels square, in tones 0..1 as seen: the main
/// tone with a band of the second below, or as many boards of the two tones side by side, under a soft light from
/// the top left.
Engine::Picture Swatch(Vec3 main, Vec3 second, int boards = 0) {
    constexpr int kSize = 96;
    Engine::Picture picture(kSize, kSize, Engine::Channels::Rgb);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;  // v = 0 at the bottom
            Vec3 tone = main;
            if (boards > 0) {
                if (static_cast<int>(u * boards) % 2 == 1) tone = second;
                if (std::fmod(u * boards, 1.0f) < 0.04f) tone *= 0.8f;  // the joint between two boards
            } else if (v < 0.3f) {
                tone = second;
            }
            const float light = 0.9f + 0.16f * (v - u * 0.5f);
            const Vec3 seen = glm::clamp(tone * light, Vec3(0), Vec3(1));
            picture.At(x, y) = {static_cast<std::uint8_t>(seen.x * 255 + 0.5f), static_cast<std::uint8_t>(seen.y * 255 + 0.5f),
                                static_cast<std::uint8_t>(seen.z * 255 + 0.5f), 255};
        }
    }
    return picture;
}

/// Writes an item's preview picture and the sprite that the customizers' lists show it with.
void WritePreview(const std::filesystem::path& folder, const std::string& name, const Engine::Picture& picture) {
    Engine::WriteFileAtomically(folder / "previews" / (name + ".png"), Engine::EncodePng(picture));
    Engine::WriteFileAtomically(folder / "previews" / (name + ".json"),
                                Json{{"type", "Sprite"}, {"texture", "previews/" + name + ".png"}}.dump() + "\n");
}

/// The two tones of each piece of furniture's preview: its main fabric or wood, and the second material.
Engine::Picture FurnitureSwatch(const std::string& name) {
    static const std::map<std::string, std::pair<Vec3, Vec3>> tones{
        {"Sofa_Linen", {{0.55f, 0.56f, 0.58f}, {0.78f, 0.62f, 0.42f}}},
        {"Sofa_Velvet", {{0.16f, 0.32f, 0.26f}, {0.55f, 0.38f, 0.24f}}},
        {"Dining_Oak", {{0.55f, 0.38f, 0.24f}, {0.3f, 0.36f, 0.44f}}},
        {"Dining_Round", {{0.93f, 0.92f, 0.9f}, {0.72f, 0.56f, 0.38f}}},
        {"Bed_Oak", {{0.95f, 0.94f, 0.92f}, {0.62f, 0.36f, 0.3f}}},
        {"Bed_Upholstered", {{0.48f, 0.48f, 0.5f}, {0.52f, 0.6f, 0.5f}}}};
    const auto found = tones.find(name);
    return found == tones.end() ? Swatch(Vec3(0.7f), Vec3(0.5f)) : Swatch(found->second.first, found->second.second);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Json Numbers(Vec3 v) {
    const auto round = [](float x) { return std::round(x * 1000) / 1000; };
    return Json::array({round(v.x), round(v.y), round(v.z)});
}

}  // namespace

Residence BuildResidence() {
    return Designer().Make();
}

Scenario DayScenario() {
    Scenario day;
    // Sun 40 degrees high from the south-west, over the street; the street side faces south (-z).
    const float elevation = glm::radians(40.0f), azimuth = glm::radians(-35.0f);
    day.towardsSun = Engine::Normalized(
        Vec3(std::sin(azimuth) * std::cos(elevation), std::sin(elevation), -std::cos(azimuth) * std::cos(elevation)));
    day.sunColor = Vec3(1.0f, 0.9f, 0.76f) * 0.78f;
    day.sunSpread = 0.012f;
    day.skyTop = Vec3(0.16f, 0.26f, 0.5f) * 0.55f;
    day.skyHorizon = Vec3(0.52f, 0.6f, 0.7f) * 0.55f;
    day.gatherRays = 16;
    return day;
}

Scenario NightScenario(const Residence& residence) {
    Scenario night;
    night.skyTop = Vec3(0.012f, 0.018f, 0.04f);
    night.skyHorizon = Vec3(0.03f, 0.035f, 0.05f);
    night.lamps = residence.lamps;
    night.gatherRays = 16;
    return night;
}

std::string WriteResidence(const std::filesystem::path& folder, int threads) {
    const auto started = std::chrono::steady_clock::now();
    Residence residence = BuildResidence();
    Baker baker(residence.model, residence.lighting, residence.albedo, 1024);
    // By day the furnished flat's lamps are on as well, softly: rooms lit only through their windows read as caves beside
    // the sunlit street at one exposure.
    Scenario daylight = DayScenario();
    for (const PointSource& lamp : residence.lamps) {
        const bool inFlat = lamp.position.x < -3.3f && lamp.position.y > FloorLevel(1) && lamp.position.y < FloorLevel(2);
        if (inFlat) daylight.lamps.push_back({lamp.position, lamp.color * 0.55f});
    }
    const BakedLighting day = baker.Bake(daylight, residence.probes, threads);
    const BakedLighting night = baker.Bake(NightScenario(residence), residence.probes, threads);

    Engine::WriteFileAtomically(folder / "models" / "residence.glb", WriteGlb(residence.model));
    Json model{{"name", "Residence"}, {"template", "models/residence.glb"}};
    Json overrides = Json::object();
    // The places stay empty: the presentation's customizers put the chosen variant on each.
    int triangles = residence.triangles;
    std::set<std::string> placed;
    for (const FurnitureVariant& variant : MakeFurniture()) {
        const std::string path = "models/furniture/" + variant.name + ".glb";
        Engine::WriteFileAtomically(folder / path, WriteGlb(variant.model));
        WritePreview(folder, variant.name, FurnitureSwatch(variant.name));
        if (placed.insert(variant.place).second) triangles += variant.triangles;
    }
    for (std::size_t node = 0; node < residence.model.nodes.size(); ++node) {
        const NodeLighting& light = residence.lighting[node];
        if (!light.baked || light.lightmap < 0 || residence.model.nodes[node].mesh < 0) continue;
        overrides[residence.model.nodes[node].name] = {
            {"components", {{{"type", "MeshRenderer"}, {"lightmapIndex", light.lightmap}}}}};
    }
    model["overrides"] = overrides;
    Json colliders = Json::array();
    int number = 0;
    for (const Engine::Bounds& box : residence.colliders) {
        colliders.push_back({{"name", fmt::format("Box_{:03d}", ++number)},
                             {"position", Numbers(box.center)},
                             {"components", {{{"type", "BoxCollider"}, {"size", Numbers(box.size)}}}}});
    }
    // The neighbours stand on a layer of their own, which the outside view keeps clear of.
    for (const Engine::Bounds& box : residence.neighbourColliders) {
        colliders.push_back({{"name", fmt::format("Neighbour_{:03d}", ++number)},
                             {"layer", kNeighbourLayer},
                             {"position", Numbers(box.center)},
                             {"components", {{{"type", "BoxCollider"}, {"size", Numbers(box.size)}}}}});
    }
    model["children"] = {{{"name", "Colliders"}, {"children", colliders}}};
    Engine::WriteFileAtomically(folder / "templates" / "ResidenceModel.json", model.dump(1) + "\n");

    // One template for each lighting scenario: its lightmaps, probes, sky and the lights that furniture needs.
    const auto scenario = [&](const std::string& name, const BakedLighting& baked, const Json& sky, Json lights) {
        Json maps = Json::array();
        for (std::size_t k = 0; k < baked.lightmaps.size(); ++k) {
            const std::string path = fmt::format("lightmaps/{}_{}.png", Lower(name), k);
            Engine::WriteFileAtomically(folder / path, Engine::EncodePng(baked.lightmaps[k]));
            maps.push_back(path);
        }
        Json positions = Json::array();
        for (const Vec3& probe : residence.probes) positions.push_back(Numbers(probe));
        Json coefficients = Json::array();
        for (float c : baked.probeCoefficients) coefficients.push_back(std::round(c * 1e5f) / 1e5f);
        Json lighting = sky;
        lighting["type"] = "SceneLighting";
        lighting["lightmaps"] = maps;
        Json out{{"name", name},
                 {"components",
                  {lighting, {{"type", "LightProbes"}, {"positions", positions}, {"coefficients", coefficients}}}},
                 {"children", std::move(lights)}};
        Engine::WriteFileAtomically(folder / "templates" / ("Residence" + name + ".json"), out.dump(1) + "\n");
    };
    const auto flatLamps = [&](float share) {
        Json lamps = Json::array();
        int lampNumber = 0;
        for (const PointSource& lamp : residence.lamps) {
            // The lamps of the furnished flat light its furniture as it is drawn; the rest are only in the lightmaps.
            if (lamp.position.x > -3.3f || lamp.position.y < FloorLevel(1) || lamp.position.y > FloorLevel(2)) continue;
            const float strength = std::max({lamp.color.x, lamp.color.y, lamp.color.z});
            lamps.push_back({{"name", fmt::format("Lamp_{}", ++lampNumber)},
                             {"position", Numbers(lamp.position)},
                             {"components",
                              {{{"type", "Light"}, {"kind", "Point"}, {"color", Numbers(lamp.color / strength)},
                                {"intensity", strength * share}, {"range", 7}, {"baked", true}}}}});
        }
        return lamps;
    };
    const Scenario sunny = DayScenario();
    const Vec3 travel = -sunny.towardsSun;
    const float pitch = glm::degrees(std::asin(-travel.y)), yaw = glm::degrees(std::atan2(travel.x, travel.z));
    const float sunStrength = std::max({sunny.sunColor.x, sunny.sunColor.y, sunny.sunColor.z});
    scenario("Day", day,
             {{"ambient", "#8C9AAE"}, {"skyTop", "#5A88C6"}, {"skyHorizon", "#CAD7E3"}, {"skyGround", "#6B665E"},
              {"exposure", 1.45}, {"shadowDistance", 80}},
             WithLamps({{"name", "Sun"}, {"id", "sun"},
               {"rotation", {pitch, yaw, 0}},
               {"components",
                {{{"type", "Light"}, {"kind", "Directional"}, {"color", Numbers(sunny.sunColor / sunStrength)},
                  {"intensity", sunStrength}, {"shadows", "Soft"}, {"baked", true}}}}},
                       flatLamps(0.55f)));
    scenario("Night", night,
             {{"ambient", "#10141C"}, {"skyTop", "#070B16"}, {"skyHorizon", "#1A2233"}, {"skyGround", "#0C0C0E"},
              {"sunSize", 0}, {"exposure", 1.6}},
             flatLamps(1));

    // Finishes that a customizer copies onto the model's materials of the same role.
    const auto finish = [&](const std::string& name, Json properties) {
        Engine::WriteFileAtomically(folder / "materials" / "finishes" / (name + ".json"),
                                    Json{{"type", "Material"}, {"shader", "Standard"}, {"properties", properties}}.dump(1) +
                                        "\n");
    };
    const auto boards = [&](const std::string& name, Vec3 light, Vec3 dark, float glossiness) {
        const std::string picture = "textures/" + Lower(name) + ".png";
        Engine::WriteFileAtomically(folder / picture, Engine::EncodePng(Textures::Boards(light, dark)));
        finish(name, {{"_Color", "#FFFFFF"}, {"_MainTex", picture}, {"_Glossiness", glossiness}, {"_Metallic", 0}});
        WritePreview(folder, name, Swatch(light, dark, 6));
    };
    // Pale and barely warm: the lamps and the low sun warm it further, and a richer oak reads as terracotta.
    boards("Floor_Oak", {0.80f, 0.71f, 0.58f}, {0.66f, 0.56f, 0.44f}, 0.45f);
    boards("Floor_Walnut", {0.52f, 0.36f, 0.25f}, {0.33f, 0.21f, 0.14f}, 0.5f);
    boards("Floor_Ash_Grey", {0.74f, 0.71f, 0.66f}, {0.56f, 0.53f, 0.49f}, 0.35f);
    for (const auto& [name, colour] : {std::pair{"Wall_Paint_Warm_White", "#F0EBE0"}, {"Wall_Paint_Sage", "#B9C4AE"},
                                       {"Wall_Paint_Clay", "#D7B9A2"}, {"Kitchen_Front_Green", "#5C6B61"},
                                       {"Kitchen_Front_Ink", "#2E3440"}, {"Kitchen_Front_Sand", "#CDBFA6"}})
    {
        finish(name, {{"_Color", colour}, {"_Glossiness", std::string(name).starts_with("Kitchen") ? 0.5 : 0.1},
                      {"_Metallic", 0}});
        const Vec3 seen = HexColour(colour);
        WritePreview(folder, name, Swatch(seen, seen));
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return fmt::format("residence: {} triangles, {} texels in {} lightmaps, {} probes, {} colliders, {:.1f} s",
                       triangles, baker.TexelCount(), baker.AtlasCount(), residence.probes.size(),
                       residence.colliders.size() + residence.neighbourColliders.size(), seconds);
}

}  // namespace Sample
