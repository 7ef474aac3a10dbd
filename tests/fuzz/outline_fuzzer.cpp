// Floor outlines of any shape: the cut gives clockwise triangles over points that exist, and never more area than
// the outlines enclose between them.
//
// The bytes are pairs of 16-bit coordinates in sixteenths of a metre; the pair (0x7FFF, 0x7FFF) starts the next
// outline.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/geometry/triangulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Engine::Outline> outlines(1);
    for (std::size_t at = 0; at + 4 <= size && at < 4 * 4096; at += 4) {
        std::int16_t x, y;
        std::memcpy(&x, data + at, 2);
        std::memcpy(&y, data + at + 2, 2);
        if (x == 0x7FFF && y == 0x7FFF) {
            outlines.emplace_back();
        } else {
            outlines.back().push_back(Engine::Vec2(x / 16.0f, y / 16.0f));
        }
    }
    double enclosed = 0;
    for (const Engine::Outline& outline : outlines) {
        // A shape that crosses itself may enclose more than its signed area tells: its corners' box bounds it.
        float lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
        for (const Engine::Vec2& p : outline) {
            lowX = std::min(lowX, p.x), lowY = std::min(lowY, p.y), highX = std::max(highX, p.x),
            highY = std::max(highY, p.y);
        }
        if (!outline.empty()) enclosed += (double(highX) - lowX) * (double(highY) - lowY);
    }
    const Engine::FlatMesh mesh = Engine::TriangulateShapes(outlines);
    if (mesh.indices.size() % 3 != 0) __builtin_trap();
    double covered = 0;
    for (std::size_t k = 0; k < mesh.indices.size(); k += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (mesh.indices[k + c] >= mesh.points.size()) __builtin_trap();
        }
        const double turn = Engine::Orientation(mesh.points[mesh.indices[k]], mesh.points[mesh.indices[k + 1]],
                                                mesh.points[mesh.indices[k + 2]]);
        if (turn >= 0) __builtin_trap();
        covered -= turn / 2;
    }
    if (covered > enclosed * (1 + 1e-6) + 1e-6) __builtin_trap();
    return 0;
}
