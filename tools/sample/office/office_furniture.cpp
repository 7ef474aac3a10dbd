/*
 * Builds a set of office furniture out of boxes, cylinders and balls and writes each piece as a
 * .glb file into a pack. Each piece has a build function that adds its shapes to one node of a
 * ModelBuilder; Make runs it with a fresh builder and returns the finished model with its triangle
 * count. Desk, Chair and MeetingTable are shared parts that the larger arrangements place several
 * times. Lengths are in metres, y points up and the pieces stand on y = 0 around the origin.
 */
#include "office_furniture.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/files.h"
#include "sample/residence/glb_writer.h"
#include "sample/residence/model_builder.h"

namespace Sample {
namespace {

// Material numbers as handed out by one ModelBuilder. They mean nothing to another builder, so
// each build function asks for its own palette.
struct Palette {
    int oak, white, metal, seat, accent, green, pot, glass, screen;
};

int Surface(ModelBuilder& b, const std::string& name, Engine::Color colour, float roughness, float metallic = 0) {
    Engine::ModelMaterial material;
    material.name = name;
    material.baseColor = colour;
    material.roughness = roughness;
    material.metallic = metallic;
    return b.Material(material);
}

Palette Colours(ModelBuilder& b) {
    // Filled by position: the order of these calls must follow the order of Palette's fields, or
    // parts swap materials without any error.
    return {Surface(b, "Office_Oak", {0.66f, 0.5f, 0.34f}, 0.55f),
            Surface(b, "Office_Laminate", {0.93f, 0.93f, 0.91f}, 0.4f),
            Surface(b, "Office_Metal", {0.16f, 0.17f, 0.19f}, 0.45f, 0.7f),
            Surface(b, "Office_Seat", {0.2f, 0.27f, 0.36f}, 0.9f),
            Surface(b, "Office_Accent", {0.85f, 0.52f, 0.28f}, 0.85f),
            Surface(b, "Office_Leaves", {0.24f, 0.45f, 0.24f}, 0.8f),
            Surface(b, "Office_Pot", {0.82f, 0.8f, 0.76f}, 0.7f),
            Surface(b, "Office_Frosted", {0.8f, 0.86f, 0.88f}, 0.2f),
            Surface(b, "Office_Screen", {0.05f, 0.06f, 0.08f}, 0.25f, 0.2f)};
}

/// A swivel chair on a star base, facing +z when `facing` is 0, turned by `facing` degrees otherwise.
void Chair(ModelBuilder& b, int n, const Palette& p, float cx, float cz, float facing) {
    const float s = std::sin(facing * 3.14159265f / 180), c = std::cos(facing * 3.14159265f / 180);
    // Turns a point around the chair's centre. Local +z ends up at (s, c), so 0 faces +z, 90 faces
    // +x and 180 faces -z.
    auto at = [&](float x, float z) { return Vec3(cx + x * c + z * s, 0, cz - x * s + z * c); };
    b.Cylinder(n, p.metal, at(0, 0), 0.28f, 0.04f, 5);
    b.Cylinder(n, p.metal, at(0, 0), 0.03f, 0.44f, 8);
    const Vec3 seat = at(0, 0);
    b.Box(n, p.seat, {seat.x - 0.24f, 0.44f, seat.z - 0.24f}, {seat.x + 0.24f, 0.52f, seat.z + 0.24f});
    const Vec3 back = at(0, -0.24f);
    // Boxes stay aligned with the axes, so the back is not rotated but has its width and depth
    // exchanged through |s|. At 0 or 180 it is 0.46 wide and 0.08 deep; at 90 the half width is
    // 0.23 - 0.19 = 0.04 and the half depth 0.04 + 0.19 = 0.23. It fits quarter turns only; the
    // callers here pass 0 and 180.
    b.Box(n, p.seat, {back.x - 0.23f + std::abs(s) * 0.19f, 0.55f, back.z - 0.04f - std::abs(s) * 0.19f},
          {back.x + 0.23f - std::abs(s) * 0.19f, 1.0f, back.z + 0.04f + std::abs(s) * 0.19f});
}

/// A desk of 160 by 80 with a screen, its user on the +z side... facing -z.
void Desk(ModelBuilder& b, int n, const Palette& p, float cx, float cz, bool towardsPlus) {
    // The side of the chair: with +1 the chair stands at cz + 0.6 turned to -z and the screen at
    // cz - 0.28; with -1 both are mirrored.
    const float d = towardsPlus ? 1.0f : -1.0f;
    b.Box(n, p.white, {cx - 0.8f, 0.71f, cz - 0.4f}, {cx + 0.8f, 0.74f, cz + 0.4f});
    // The values are the left edges of panels 0.04 thick, which is why -0.76 pairs with 0.72: the
    // panels end at -0.76 and 0.76.
    for (float x : {-0.76f, 0.72f}) b.Box(n, p.metal, {cx + x, 0, cz - 0.36f}, {cx + x + 0.04f, 0.71f, cz + 0.36f});
    const float sz = cz - d * 0.28f;
    b.Box(n, p.screen, {cx - 0.3f, 0.8f, sz - 0.015f}, {cx + 0.3f, 1.15f, sz + 0.015f});
    b.Box(n, p.metal, {cx - 0.03f, 0.74f, sz - 0.02f}, {cx + 0.03f, 0.8f, sz + 0.02f});
    b.Box(n, p.screen, {cx - 0.22f, 0.74f, cz + d * 0.05f - 0.08f}, {cx + 0.22f, 0.755f, cz + d * 0.05f + 0.08f});
    Chair(b, n, p, cx, cz + d * 0.6f, towardsPlus ? 180.0f : 0.0f);
}

void SingleOffice(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    Desk(b, n, p, 0, 0, false);
    Chair(b, n, p, -0.5f, -1.0f, 180);
    Chair(b, n, p, 0.5f, -1.0f, 180);
}

void DoubleOffice(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    Desk(b, n, p, 0, -0.45f, true);
    Desk(b, n, p, 0, 0.45f, false);
}

void TripleOffice(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    Desk(b, n, p, -0.85f, -0.45f, true);
    Desk(b, n, p, 0.85f, -0.45f, true);
    Desk(b, n, p, 0, 0.45f, false);
}

void OpenSpace(ModelBuilder& b, int n, int pairs) {
    const Palette p = Colours(b);
    // Centres the row: desks 1.6 wide stand 1.7 apart, so three pairs start at -1.7 and end at
    // 1.7. By the same symmetry the partition ends at -x0 + 0.8, flush with the last desk.
    const float x0 = -0.85f * (pairs - 1);
    for (int i = 0; i < pairs; ++i) {
        Desk(b, n, p, x0 + 1.7f * i, -0.42f, true);
        Desk(b, n, p, x0 + 1.7f * i, 0.42f, false);
    }
    // A low partition between the two rows.
    b.Box(n, p.glass, {x0 - 0.8f, 0.74f, -0.02f}, {-x0 + 0.8f, 1.1f, 0.02f});
}

// Make takes a plain function of builder and node, so the number of pairs is fixed in a small
// wrapper. The names count desks, two to a pair.
void OpenSpace2(ModelBuilder& b, int n) {
    OpenSpace(b, n, 1);
}
void OpenSpace4(ModelBuilder& b, int n) {
    OpenSpace(b, n, 2);
}
void OpenSpace6(ModelBuilder& b, int n) {
    OpenSpace(b, n, 3);
}

void MeetingTable(ModelBuilder& b, int n, int perSide) {
    const Palette p = Colours(b);
    // The table grows by 0.7 for each seat along a side: two a side give a half length of 1.05,
    // four give 1.75.
    const float half = 0.35f + 0.35f * perSide;
    b.Box(n, p.oak, {-half, 0.71f, -0.55f}, {half, 0.75f, 0.55f});
    for (float x : {-half + 0.2f, half - 0.26f}) b.Box(n, p.metal, {x, 0, -0.4f}, {x + 0.06f, 0.71f, 0.4f});
    for (int i = 0; i < perSide; ++i) {
        // Spreads the chairs evenly between points 0.35 from each end: three a side, with half =
        // 1.4, sit at -1.05, 0 and 1.05. A single chair goes in the middle, which also avoids
        // dividing by zero.
        const float x = -half + 0.35f + (2 * half - 0.7f) * (perSide == 1 ? 0.5f : static_cast<float>(i) / (perSide - 1));
        Chair(b, n, p, x, -0.95f, 0);
        Chair(b, n, p, x, 0.95f, 180);
    }
}

// The name counts all the seats, the argument those along one side.
void Meeting4(ModelBuilder& b, int n) {
    MeetingTable(b, n, 2);
}
void Meeting6(ModelBuilder& b, int n) {
    MeetingTable(b, n, 3);
}
void Meeting8(ModelBuilder& b, int n) {
    MeetingTable(b, n, 4);
}

/// A booth for two: a small round table and two armchairs.
void MeetingBox(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    b.Cylinder(n, p.oak, {0, 0.68f, 0}, 0.4f, 0.04f, 24);
    b.Cylinder(n, p.metal, {0, 0, 0}, 0.04f, 0.68f, 8);
    b.Cylinder(n, p.metal, {0, 0, 0}, 0.25f, 0.02f, 16);
    for (float z : {-0.75f, 0.75f}) {
        // Points away from the table, so each backrest lies on the outer edge of its seat: for z =
        // 0.75 it runs from 0.85 to 1.05, where the seat ends too.
        const float back = z < 0 ? -1 : 1;
        b.Box(n, p.accent, {-0.4f, 0.1f, z - 0.3f}, {0.4f, 0.45f, z + 0.3f});
        b.Box(n, p.accent, {-0.4f, 0.45f, z + back * 0.2f - 0.1f}, {0.4f, 0.9f, z + back * 0.2f + 0.1f});
    }
}

/// A lounge: a sofa, two poufs, a low table on a rug and a plant.
void Lounge(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    b.Box(n, p.white, {-1.4f, 0, -1.1f}, {1.4f, 0.01f, 1.1f});
    // The base is set back 0.05 from the seat above it. Seat, back and two armrests follow as
    // overlapping blocks of one material.
    b.Box(n, p.metal, {-1.1f, 0, -0.95f}, {1.1f, 0.1f, -0.25f});
    b.Box(n, p.accent, {-1.15f, 0.1f, -1.0f}, {1.15f, 0.42f, -0.2f});
    b.Box(n, p.accent, {-1.15f, 0.42f, -1.0f}, {1.15f, 0.82f, -0.8f});
    b.Box(n, p.accent, {-1.15f, 0.42f, -1.0f}, {-0.95f, 0.6f, -0.2f});
    b.Box(n, p.accent, {0.95f, 0.42f, -1.0f}, {1.15f, 0.6f, -0.2f});
    b.Box(n, p.oak, {-0.5f, 0.3f, 0.05f}, {0.5f, 0.36f, 0.55f});
    for (float x : {-0.45f, 0.41f})
        for (float z : {0.09f, 0.47f}) b.Box(n, p.metal, {x, 0, z}, {x + 0.04f, 0.3f, z + 0.04f});
    for (float x : {-0.8f, 0.8f}) b.Cylinder(n, p.seat, {x, 0, 0.85f}, 0.25f, 0.42f, 20);
    b.Cylinder(n, p.pot, {1.25f, 0, -0.8f}, 0.2f, 0.4f, 16);
    // The leaves reach down to 0.85 - 0.5 = 0.35, just inside the pot, whose rim is at 0.4, so no
    // stem is needed.
    b.Ball(n, p.green, {1.25f, 0.85f, -0.8f}, {0.35f, 0.5f, 0.35f}, 2, 3);
}

void Plant(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    b.Cylinder(n, p.pot, {0, 0, 0}, 0.22f, 0.45f, 18);
    b.Cylinder(n, p.oak, {0, 0.45f, 0}, 0.03f, 0.5f, 6);
    // Starts at 0.65, below the top of the stem at 0.95, so the stem ends inside the leaves.
    b.Ball(n, p.green, {0, 1.15f, 0}, {0.4f, 0.5f, 0.4f}, 2, 7);
}

/// Low storage against a wall: its back towards -z.
void Cabinet(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    b.Box(n, p.white, {-0.8f, 0.05f, -0.22f}, {0.8f, 0.75f, 0.22f});
    b.Box(n, p.oak, {-0.82f, 0.75f, -0.23f}, {0.82f, 0.78f, 0.23f});
    b.Box(n, p.metal, {-0.78f, 0, -0.2f}, {0.78f, 0.05f, 0.2f});
    // The handles begin at the front face, z = 0.22, and stand out by 0.02.
    for (float x : {-0.42f, 0.38f}) b.Box(n, p.metal, {x, 0.55f, 0.22f}, {x + 0.04f, 0.58f, 0.24f});
}

/// A whiteboard on a stand, its face towards +z.
void Whiteboard(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    b.Box(n, p.white, {-0.75f, 0.9f, -0.02f}, {0.75f, 1.9f, 0.02f});
    b.Box(n, p.metal, {-0.78f, 0.87f, -0.03f}, {0.78f, 0.9f, 0.05f});
    // The posts stay behind the board, from z = -0.25 to its back at -0.02, so they don't show
    // through its face.
    for (float x : {-0.7f, 0.66f}) b.Box(n, p.metal, {x, 0, -0.25f}, {x + 0.04f, 1.9f, -0.02f});
}

/// A door leaf of 90 by 210 in its frame, across x.
void Door(ModelBuilder& b, int n) {
    const Palette p = Colours(b);
    // The leaf is 0.86 wide and 2.07 high; jambs of 0.02 on both sides and a lintel of 0.03 bring
    // the whole to 0.9 by 2.1.
    b.Box(n, p.oak, {-0.43f, 0, -0.02f}, {0.43f, 2.07f, 0.02f});
    b.Box(n, p.metal, {-0.45f, 2.07f, -0.06f}, {0.45f, 2.1f, 0.06f});
    for (float x : {-0.45f, 0.43f}) b.Box(n, p.metal, {x, 0, -0.06f}, {x + 0.02f, 2.1f, 0.06f});
    // One bar through the leaf serves as the handle on both sides: it reaches z = ±0.06 while the
    // leaf ends at ±0.02.
    b.Box(n, p.metal, {0.3f, 1.0f, -0.06f}, {0.38f, 1.03f, 0.06f});
}

OfficePiece Make(const std::string& name, void (*build)(ModelBuilder&, int)) {
    ModelBuilder builder;
    const int node = builder.Node(name);
    builder.SetLighting(node, false, 0, false);
    build(builder, node);
    // Values in braces are evaluated from left to right, so the triangles are counted after
    // Finish.
    return {name, builder.Finish(), builder.TriangleCount()};
}

}  // namespace

// The names become file names in WriteOfficeFurniture, so each must be unique; renaming one
// changes the path of its model in the pack.
std::vector<OfficePiece> MakeOfficeFurniture() {
    return {Make("office_single", &SingleOffice), Make("office_double", &DoubleOffice),
            Make("office_triple", &TripleOffice), Make("open_space_2", &OpenSpace2),
            Make("open_space_4", &OpenSpace4),    Make("open_space_6", &OpenSpace6),
            Make("meeting_4", &Meeting4),         Make("meeting_6", &Meeting6),
            Make("meeting_8", &Meeting8),         Make("meeting_box", &MeetingBox),
            Make("lounge", &Lounge),              Make("plant", &Plant),
            Make("cabinet", &Cabinet),            Make("whiteboard", &Whiteboard),
            Make("door", &Door)};
}

// Builds the whole set before writing the first file, so a failure while building leaves the pack
// untouched. The summary is returned, not printed.
std::string WriteOfficeFurniture(const std::filesystem::path& pack) {
    int triangles = 0;
    const auto pieces = MakeOfficeFurniture();
    for (const OfficePiece& piece : pieces) {
        Engine::WriteFileAtomically(pack / "models" / "office" / (piece.name + ".glb"), WriteGlb(piece.model));
        triangles += piece.triangles;
    }
    return fmt::format("office furniture: {} pieces, {} triangles", pieces.size(), triangles);
}

}  // namespace Sample
