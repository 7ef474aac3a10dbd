/*
 * Builds six swappable pieces of furniture as small models in metres, two for each of three
 * places. MakeFurniture passes Make a name, a place and a build function; Make gives that function
 * a fresh ModelBuilder with one root node, then packs the finished model with its triangle count.
 * The build functions register materials through Cloth and stack boxes and cylinders from the
 * floor at y = 0 upwards. Because every piece has its own builder, material numbers and names are
 * shared within a piece and never between two.
 */
#include "furniture.h"

#include <cmath>

#include "model_builder.h"

namespace Sample {
namespace {

// Despite its name it registers any plain material, wood and metal included. The builder looks
// materials up by name, so a second call with a known name returns the first one's number and
// ignores the new colour and roughness.
int Cloth(ModelBuilder& b, const std::string& name, Engine::Color colour, float roughness = 0.95f,
          float metallic = 0) {
    Engine::ModelMaterial material;
    material.name = name;
    material.baseColor = colour;
    material.roughness = roughness;
    material.metallic = metallic;
    return b.Material(material);
}

int Legs(ModelBuilder& b) {
    return Cloth(b, "Furniture_Metal", {0.18f, 0.19f, 0.2f}, 0.5f, 0.6f);
}

/// Three seats in grey linen, 230 cm wide, with two ochre cushions; the back towards +z.
void SofaLinen(ModelBuilder& b, int n) {
    const int fabric = Cloth(b, "Sofa_Fabric", {0.55f, 0.56f, 0.58f});
    const int cushion = Cloth(b, "Sofa_Cushion", {0.78f, 0.62f, 0.42f});
    const float x0 = -1.15f, x1 = 1.15f, z0 = -0.475f, z1 = 0.475f;
    // The base is inset by 10 cm on each side, so the body above it seems to float on a shadow
    // gap.
    b.Box(n, Legs(b), {x0 + 0.1f, 0, z0 + 0.1f}, {x1 - 0.1f, 0.1f, z1 - 0.1f});
    b.Box(n, fabric, {x0, 0.1f, z0}, {x1, 0.42f, z1});
    b.Box(n, fabric, {x0, 0.42f, z1 - 0.22f}, {x1, 0.85f, z1});
    b.Box(n, fabric, {x0, 0.42f, z0}, {x0 + 0.2f, 0.62f, z1});
    b.Box(n, fabric, {x1 - 0.2f, 0.42f, z0}, {x1, 0.62f, z1});
    for (int seat = 0; seat < 3; ++seat) {
        // Three steps of 0.63 m fill the 1.9 m between the arms. Each pad is 0.61 m wide, which
        // leaves a 2 cm seam: the first ends at s0 + 0.62 and the next starts at s0 + 0.64.
        const float s0 = x0 + 0.2f + seat * 0.63f;
        b.Box(n, fabric, {s0 + 0.01f, 0.42f, z0 + 0.02f}, {s0 + 0.62f, 0.54f, z1 - 0.22f});
    }
    b.Box(n, cushion, {x0 + 0.3f, 0.54f, z1 - 0.35f}, {x0 + 0.75f, 0.95f, z1 - 0.2f});
    b.Box(n, cushion, {x1 - 0.75f, 0.54f, z1 - 0.35f}, {x1 - 0.3f, 0.95f, z1 - 0.2f});
}

/// A corner sofa in bottle-green velvet: two seats and a chaise longue towards the windows (-z), on low oak feet.
void SofaVelvet(ModelBuilder& b, int n) {
    const int velvet = Cloth(b, "Sofa_Velvet", {0.16f, 0.32f, 0.26f}, 0.7f);
    const int wood = Cloth(b, "Table_Wood", {0.55f, 0.38f, 0.24f}, 0.5f);
    const float x0 = -1.3f, x1 = 1.3f, z0 = -0.475f, z1 = 0.475f, chaise = -1.35f;
    b.Box(n, wood, {x0 + 0.05f, 0, z0 + 0.05f}, {x1 - 0.05f, 0.08f, z1 - 0.05f});
    // This plinth runs on to z0 + 0.05, where the one under the seats begins, so the two meet
    // without a gap beneath the corner.
    b.Box(n, wood, {x0 + 0.05f, 0, chaise + 0.05f}, {x0 + 0.85f, 0.08f, z0 + 0.05f});
    b.Box(n, velvet, {x0, 0.08f, z0}, {x1, 0.4f, z1});
    b.Box(n, velvet, {x0, 0.08f, chaise}, {x0 + 0.9f, 0.4f, z0});
    b.Box(n, velvet, {x0, 0.4f, z1 - 0.25f}, {x1, 0.8f, z1});
    b.Box(n, velvet, {x1 - 0.18f, 0.4f, z0}, {x1, 0.6f, z1 - 0.25f});
    // The arm on the chaise side follows its whole length, from -1.35 to the backrest, while the
    // other arm starts at the seat front.
    b.Box(n, velvet, {x0, 0.4f, chaise}, {x0 + 0.18f, 0.6f, z1 - 0.25f});
    for (int seat = 0; seat < 2; ++seat) {
        const float s0 = x0 + 0.9f + seat * 0.6f;
        b.Box(n, velvet, {s0 + 0.01f, 0.4f, z0 + 0.02f}, {s0 + 0.59f, 0.5f, z1 - 0.25f});
    }
    b.Box(n, velvet, {x0 + 0.19f, 0.4f, chaise + 0.02f}, {x0 + 0.88f, 0.5f, z1 - 0.25f});
}

// Centred on (cx, cz) and standing on the floor. The back goes on the side opposite to `facing`,
// so a chair left of a table takes +1 to look at it.
void Chair(ModelBuilder& b, int n, int seat, int wood, float cx, float cz, float facing) {
    // Seat 45 cm high, back 88 cm; `facing` is +1 towards +x, -1 towards -x.
    const float h = 0.22f;
    b.Box(n, seat, {cx - h, 0.42f, cz - h}, {cx + h, 0.47f, cz + h});
    const float back = cx - facing * (h - 0.03f);
    // Box draws nothing when a minimum exceeds its maximum, hence the sorting. With cx = 0.75 and
    // facing = -1 the back spans x from 0.94 to 0.98; with +1 the offset is subtracted and the two
    // ends swap roles.
    b.Box(n, seat, {std::min(back, back - facing * 0.04f), 0.47f, cz - h},
          {std::max(back, back - facing * 0.04f), 0.88f, cz + h});
    // The offsets are the lower corners of legs 3 cm thick: -0.2 and 0.17 give legs over -0.2 to
    // -0.17 and 0.17 to 0.2, both 2 cm inside the seat's edge.
    for (float dx : {-h + 0.02f, h - 0.05f})
        for (float dz : {-h + 0.02f, h - 0.05f}) b.Box(n, wood, {cx + dx, 0, cz + dz}, {cx + dx + 0.03f, 0.42f, cz + dz + 0.03f});
}

/// An oak table of 180 by 90 for six, with upholstered chairs.
void DiningOak(ModelBuilder& b, int n) {
    const int wood = Cloth(b, "Table_Wood", {0.55f, 0.38f, 0.24f}, 0.5f);
    const int seat = Cloth(b, "Chair_Fabric", {0.3f, 0.36f, 0.44f}, 0.9f);
    const float x0 = -0.45f, x1 = 0.45f, z0 = -0.9f, z1 = 0.9f;
    b.Box(n, wood, {x0, 0.72f, z0}, {x1, 0.76f, z1});
    // These too are lower corners, so the far side subtracts the 5 cm inset plus the 5 cm
    // thickness: legs stand at -0.4 to -0.35 and 0.35 to 0.4.
    for (float x : {x0 + 0.05f, x1 - 0.1f})
        for (float z : {z0 + 0.05f, z1 - 0.1f}) b.Box(n, wood, {x, 0, z}, {x + 0.05f, 0.72f, z + 0.05f});
    for (float z : {z0 + 0.35f, z0 + 0.9f, z0 + 1.45f}) {
        // Chair centres lie 30 cm outside the edge of the table. With a seat half-width of 22 cm,
        // 8 cm stay free between seat and table top.
        Chair(b, n, seat, wood, x0 - 0.3f, z, 1);
        Chair(b, n, seat, wood, x1 + 0.3f, z, -1);
    }
}

/// A round white table of 120 cm on a pedestal, for four, with light oak chairs.
void DiningRound(ModelBuilder& b, int n) {
    const int top = Cloth(b, "Table_Laminate", {0.93f, 0.92f, 0.9f}, 0.35f);
    const int wood = Cloth(b, "Chair_Oak", {0.72f, 0.56f, 0.38f}, 0.6f);
    const int metal = Legs(b);
    b.Cylinder(n, top, {0, 0.72f, 0}, 0.6f, 0.035f, 40);
    // The column ends at 0.72, exactly where the top begins; change both heights together.
    b.Cylinder(n, metal, {0, 0, 0}, 0.05f, 0.72f, 12);
    b.Cylinder(n, metal, {0, 0, 0}, 0.28f, 0.02f, 24);
    Chair(b, n, wood, wood, -0.75f, 0, 1);
    Chair(b, n, wood, wood, 0.75f, 0, -1);
    Chair(b, n, wood, wood, 0, -0.75f, 1);
    Chair(b, n, wood, wood, 0, 0.75f, -1);
}

/// A double bed of 160 by 200 in oak, its head against the wall at x = 0, with bedside tables.
void BedOak(ModelBuilder& b, int n) {
    const int wood = Cloth(b, "Bed_Frame", {0.55f, 0.38f, 0.24f}, 0.5f);
    const int linen = Cloth(b, "Bed_Linen", {0.95f, 0.94f, 0.92f});
    const int cover = Cloth(b, "Bed_Throw", {0.62f, 0.36f, 0.3f});
    const float z0 = -0.8f, z1 = 0.8f, x1 = 2.05f;
    b.Box(n, wood, {0, 0, z0}, {x1, 0.3f, z1});
    b.Box(n, wood, {0, 0, z0 - 0.05f}, {0.08f, 1.0f, z1 + 0.05f});
    // The mattress starts at 0.08, the front of the headboard, and is 2 cm narrower than the frame
    // on each side, so that no faces coincide and flicker.
    b.Box(n, linen, {0.08f, 0.3f, z0 + 0.02f}, {x1 - 0.02f, 0.52f, z1 - 0.02f});
    b.Box(n, linen, {0.12f, 0.52f, z0 + 0.1f}, {0.55f, 0.64f, z0 + 0.75f});
    b.Box(n, linen, {0.12f, 0.52f, z1 - 0.75f}, {0.55f, 0.64f, z1 - 0.1f});
    // The throw reaches 1 cm past the frame on both sides, which keeps its edges in front of the
    // wood and linen.
    b.Box(n, cover, {x1 - 0.6f, 0.52f, z0 - 0.01f}, {x1, 0.55f, z1 + 0.01f});
    for (float z : {z0 - 0.55f, z1 + 0.05f}) b.Box(n, wood, {0, 0, z}, {0.45f, 0.5f, z + 0.5f});
}

/// The same bed with a tall padded headboard in grey wool and a sage cover.
void BedUpholstered(ModelBuilder& b, int n) {
    const int wool = Cloth(b, "Bed_Upholstery", {0.48f, 0.48f, 0.5f});
    const int linen = Cloth(b, "Bed_Linen", {0.95f, 0.94f, 0.92f});
    const int cover = Cloth(b, "Bed_Cover_Sage", {0.52f, 0.6f, 0.5f});
    const int wood = Cloth(b, "Bed_Frame", {0.55f, 0.38f, 0.24f}, 0.5f);
    const float z0 = -0.85f, z1 = 0.85f, x1 = 2.1f;
    b.Box(n, wool, {0, 0.06f, z0}, {x1, 0.34f, z1});
    b.Box(n, wood, {0.1f, 0, z0 + 0.1f}, {x1 - 0.1f, 0.06f, z1 - 0.1f});
    for (int panel = 0; panel < 4; ++panel) {
        // The headboard is 20 cm wider than the bed, 1.9 m in all, so each panel gets 0.475 m.
        // Trimming 1 cm at both ends leaves 2 cm grooves between them.
        const float a = z0 - 0.1f + panel * (z1 - z0 + 0.2f) / 4;
        b.Box(n, wool, {0, 0.3f, a + 0.01f}, {0.12f, 1.2f, a + (z1 - z0 + 0.2f) / 4 - 0.01f});
    }
    b.Box(n, linen, {0.12f, 0.34f, z0 + 0.02f}, {x1 - 0.02f, 0.56f, z1 - 0.02f});
    b.Box(n, linen, {0.14f, 0.56f, z0 + 0.1f}, {0.6f, 0.7f, z0 + 0.78f});
    b.Box(n, linen, {0.14f, 0.56f, z1 - 0.78f}, {0.6f, 0.7f, z1 - 0.1f});
    b.Box(n, cover, {x1 - 0.9f, 0.56f, z0 - 0.01f}, {x1, 0.59f, z1 + 0.01f});
    for (float z : {z0 - 0.55f, z1 + 0.1f}) b.Cylinder(n, wood, {0.25f, 0, z + 0.2f}, 0.22f, 0.5f, 24);
}

// The node must exist before `build` runs, as geometry is filed under its number. Turning baking
// off first means that Panel records no lightmap charts for it.
FurnitureVariant Make(const std::string& name, const std::string& place, void (*build)(ModelBuilder&, int)) {
    ModelBuilder builder;
    const int node = builder.Node(name);
    builder.SetLighting(node, false, 0, false);
    build(builder, node);
    // Braced initialisers run from left to right, but the count does not depend on that: it reads
    // the builder's pieces, which Finish leaves in place.
    FurnitureVariant variant{name, place, builder.Finish(), builder.TriangleCount()};
    return variant;
}

}  // namespace

std::vector<FurnitureVariant> MakeFurniture() {
    std::vector<FurnitureVariant> out;
    out.push_back(Make("Sofa_Linen", "SofaPlace", &SofaLinen));
    out.push_back(Make("Sofa_Velvet", "SofaPlace", &SofaVelvet));
    out.push_back(Make("Dining_Oak", "DiningPlace", &DiningOak));
    out.push_back(Make("Dining_Round", "DiningPlace", &DiningRound));
    out.push_back(Make("Bed_Oak", "BedPlace", &BedOak));
    out.push_back(Make("Bed_Upholstered", "BedPlace", &BedUpholstered));
    return out;
}

}  // namespace Sample
