/*
 * Bakes diffuse light into lightmaps and probe harmonics by casting rays on the CPU. Construction
 * lays the charts out in atlases, makes one sample for each chart texel, gathers the triangles
 * that stop light and sorts them into a box tree. Baking then reads this state without changing
 * it, so one baker can serve several scenarios and many threads. For a scenario it works out
 * direct light first, then two gathers that read the texel values of the step before, and last the
 * pictures and probes. Every ray goes through the same tree walk, either for the nearest hit or
 * just for whether something is in the way.
 */
#include "baker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/maths/random.h"

namespace Sample {

// A corner and two edges, the form that the ray test in Cast needs. The corners for uvB and uvC
// are a + edge1 and a + edge2, so a hit's u weighs uvB and its v weighs uvC.
struct Baker::Triangle {
    Vec3 a, edge1, edge2;
    Vec3 normal;
    Vec2 uvA, uvB, uvC;  ///< Lightmap coordinates of the corners, in texels.
    int atlas = -1;      ///< -1 for a surface that has no lightmap.
    int material = 0;
    Vec3 centre;
};

// Nodes lie in one array in depth-first order, which is why an inner node stores just one child
// index.
struct Baker::BoxNode {
    Vec3 low, high;
    int first = 0;  ///< Leaf: first triangle; inner: the second child (the first follows this node).
    int count = 0;  ///< 0 for an inner node.
};

// One lightmap texel with its place on the surface. Lamp and gather rays leave from `position`,
// while sun rays are spread over `centre` plus or minus `across` and `up`.
struct Baker::Texel {
    int atlas = 0;
    int x = 0, y = 0;
    // Numbered across all nodes and atlases, so equal numbers mean the same flat panel; the
    // smoothing in Bake relies on it.
    int chart = 0;
    Vec3 position, normal;
    /// What the texel covers of its face: its centre, and the half steps to the next texels across and up, held
    /// within the face.
    Vec3 centre, across, up;
};

// The nearest hit of a ray. `triangle` indexes the list in the order that the tree build left it,
// so that list must not be reordered afterwards.
struct Baker::Hit {
    float distance = 0;
    int triangle = -1;
    float u = 0, v = 0;
    bool front = true;
};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Two directions across a normal.
void Basis(Vec3 n, Vec3& t, Vec3& b) {
    t = Engine::Normalized(std::abs(n.y) < 0.9f ? Engine::Cross(n, Vec3(0, 1, 0)) : Engine::Cross(n, Vec3(1, 0, 0)));
    b = Engine::Cross(n, t);
}

// Picks a point evenly on the unit disc and lifts it onto the hemisphere, which makes directions
// as frequent as their cosine to the normal. With r1 = 0.25 the point lies 0.5 from the axis at a
// height of 0.866. Callers can therefore take a plain average of what the rays bring, with no
// cosine factor.
Vec3 CosineDirection(Vec3 n, float r1, float r2) {
    Vec3 t, b;
    Basis(n, t, b);
    const float radius = std::sqrt(r1), angle = 2 * kPi * r2;
    return Engine::Normalized(t * (radius * std::cos(angle)) + b * (radius * std::sin(angle)) +
                              n * std::sqrt(std::max(0.0f, 1 - r1)));
}

// Scrambles an index into a seed, so that neighbouring texels do not draw related random numbers.
// Each step can be undone, so different inputs give different seeds. Zero would stay zero, which
// the callers avoid by adding an offset.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    return value ^ (value >> 33);
}

// Applies the sRGB curve and rounds to a byte. Linear 0.5 becomes 0.735, then 187.5, and is stored
// as 188. Light above 1 is cut to 255.
std::uint8_t ToSeen(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    const float seen = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(seen * 255 + 0.5f);
}

/// Runs `work(k)` for k in [0, count) on `threads` threads, in interleaved blocks.
template <class Work>
void Parallel(int count, int threads, const Work& work) {
    std::vector<std::thread> pool;
    const int block = 256;
    for (int t = 0; t < std::max(threads, 1); ++t) {
        pool.emplace_back([&, t] {
            for (int start = t * block; start < count; start += block * std::max(threads, 1))
                for (int k = start; k < std::min(start + block, count); ++k) work(k);
        });
    }
    for (auto& thread : pool) thread.join();
}

}  // namespace

// `lighting` runs parallel to the model's nodes, one entry for each. Pack has to come first, since
// the loop below copies the second uv set and the atlas numbers that it writes.
Baker::Baker(Engine::ModelData& model, std::vector<NodeLighting>& lighting, std::vector<Vec3> albedo, int atlasSize)
    : size(atlasSize), albedo(std::move(albedo)) {
    Pack(model, lighting);
    for (std::size_t node = 0; node < model.nodes.size(); ++node) {
        const int meshIndex = model.nodes[node].mesh;
        // A node skipped here is invisible to rays, but if it is baked it still has texels and
        // receives light.
        if (meshIndex < 0 || !lighting[node].castsBakedShadow) continue;
        const Engine::ModelMesh& mesh = model.meshes[static_cast<std::size_t>(meshIndex)];
        const Vec3 offset = model.nodes[node].position;
        for (int part = 0; part < mesh.data.SubMeshCount(); ++part) {
            // A part beyond the end of the material list falls back to material 0.
            const int material = part < static_cast<int>(mesh.materials.size()) ? mesh.materials[part] : 0;
            if (model.materials[static_cast<std::size_t>(material)].alphaMode == Engine::ModelMaterial::AlphaMode::Blend)
                continue;  // Light passes the glass.
            const Engine::SubMesh run = mesh.data.SubMeshAt(part);
            // The bound drops an incomplete triangle at the end of a run.
            for (std::uint32_t k = run.start; k + 2 < run.start + run.count; k += 3) {
                const auto i0 = mesh.data.indices[k], i1 = mesh.data.indices[k + 1], i2 = mesh.data.indices[k + 2];
                Triangle t;
                const Vec3 p0 = mesh.data.positions[i0] + offset, p1 = mesh.data.positions[i1] + offset,
                           p2 = mesh.data.positions[i2] + offset;
                t.a = p0;
                t.edge1 = p1 - p0;
                t.edge2 = p2 - p0;
                const Vec3 cross = Engine::Cross(t.edge1, t.edge2);
                // The cross product's length is twice the area. Slivers go before the
                // normalisation, which would divide by almost nothing.
                if (Engine::Length(cross) < 1e-9f) continue;
                t.normal = Engine::Normalized(cross);
                t.material = material;
                t.centre = (p0 + p1 + p2) / 3.0f;
                // Other surfaces keep atlas -1, and Leaving then estimates their light. Scaling by
                // the atlas size turns uv into texels: 0.25 in an atlas of 1024 becomes 256.
                if (lighting[node].baked && !mesh.data.uv1.empty()) {
                    t.atlas = lighting[node].lightmap;
                    t.uvA = mesh.data.uv1[i0] * static_cast<float>(size);
                    t.uvB = mesh.data.uv1[i1] * static_cast<float>(size);
                    t.uvC = mesh.data.uv1[i2] * static_cast<float>(size);
                }
                triangles.push_back(t);
            }
        }
    }
    // Comes last because it reorders the triangles.
    BuildTree();
}

// Defined here because the vectors' element types are only declared in the header, and destroying
// the vectors needs them complete.
Baker::~Baker() = default;

int Baker::TexelCount() const {
    return static_cast<int>(samples.size());
}

// Works in two passes: the first places the charts and writes the uv set, the second creates the
// samples. They are separate because the table of samples is sized by the number of atlases, known
// only once every node is placed.
void Baker::Pack(Engine::ModelData& model, std::vector<NodeLighting>& lighting) {
    // Shelves across each atlas, nodes kept whole in one atlas, tallest charts first.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int atlas = 0;
    // Each chart starts one texel into its reserved space, which leaves two free texels between
    // neighbours. A chart of 10 columns at x = 0 fills 1 to 10, and the next begins at 13. The two
    // spreading rounds in Bake fill this gap.
    const int gap = 2;
    bool any = false;
    for (std::size_t node = 0; node < model.nodes.size(); ++node) {
        NodeLighting& light = lighting[node];
        if (!light.baked || light.charts.empty() || model.nodes[node].mesh < 0) continue;
        any = true;
        std::vector<int> order(light.charts.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
        // Placing tall charts first wastes less of each shelf. The stable sort keeps equal heights
        // in their given order, so the layout is repeatable.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return light.charts[a].rows > light.charts[b].rows; });
        // Try in the current atlas; a node that does not fit starts the next one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Positions are tried on copies and stored only when the whole node fits, so a failed
            // attempt leaves no chart half placed.
            int x = shelfX, y = shelfY, height = shelfHeight;
            bool fits = true;
            std::vector<Engine::IVec2> places;
            for (int k : order) {
                const LightmapChart& chart = light.charts[k];
                // Checked against an empty atlas: with 1024 texels a chart may have at most 1022 a
                // side.
                if (chart.columns + gap > size || chart.rows + gap > size)
                    throw Engine::Error("A lightmap chart of {} x {} texels does not fit an atlas.", chart.columns,
                                        chart.rows);
                // The row is full, so a new shelf opens above the tallest chart of this one.
                if (x + chart.columns + gap > size) {
                    x = 0;
                    y += height;
                    height = 0;
                }
                if (y + chart.rows + gap > size) {
                    fits = false;
                    break;
                }
                places.push_back({x + 1, y + 1});
                x += chart.columns + gap;
                height = std::max(height, chart.rows + gap);
            }
            if (!fits) {
                // The second attempt began with an empty atlas, so another one would not help.
                if (attempt == 1) throw Engine::Error("The charts of node {} do not fit one atlas.", model.nodes[node].name);
                ++atlas;
                shelfX = shelfY = shelfHeight = 0;
                continue;
            }
            for (std::size_t k = 0; k < order.size(); ++k) {
                // `places` follows the sorted order, so the chart has to be looked up through
                // `order`.
                LightmapChart& chart = light.charts[static_cast<std::size_t>(order[k])];
                chart.at = places[k];
                chart.lightmap = atlas;
            }
            shelfX = x;
            shelfY = y;
            shelfHeight = height;
            break;
        }
        light.lightmap = atlas;
        Engine::MeshData& mesh = model.meshes[static_cast<std::size_t>(model.nodes[node].mesh)].data;
        // Vertices that belong to no chart keep (0, 0).
        mesh.uv1.assign(mesh.positions.size(), Vec2(0));
        const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // (right, up) of the panel's four vertices
        for (const LightmapChart& chart : light.charts) {
            for (int c = 0; c < 4; ++c) {
                // Texel centres at the chart's edges: filtering never reaches a neighbour.
                const Vec2 texel = Vec2(chart.at) + Vec2(0.5f) +
                                   corners[c] * Vec2(static_cast<float>(chart.columns - 1), static_cast<float>(chart.rows - 1));
                mesh.uv1[static_cast<std::size_t>(chart.firstVertex + c)] = texel / static_cast<float>(size);
            }
        }
    }
    atlases = any ? static_cast<std::size_t>(atlas) + 1 : 0;
    // With no baked charts there are no atlases, and Bake returns no lightmaps but still fills the
    // probes.
    sampleAt.assign(atlases, std::vector<int>(static_cast<std::size_t>(size * size), -1));
    int chartNumber = 0;
    for (std::size_t node = 0; node < model.nodes.size(); ++node) {
        const NodeLighting& light = lighting[node];
        if (!light.baked || model.nodes[node].mesh < 0) continue;
        const Vec3 offset = model.nodes[node].position;
        for (const LightmapChart& chart : light.charts) {
            // The order of the product decides which side is lit: right along +x and up along +y
            // give a normal along -z.
            const Vec3 normal = Engine::Normalized(Engine::Cross(chart.up, chart.right));
            for (int j = 0; j < chart.rows; ++j) {
                for (int i = 0; i < chart.columns; ++i) {
                    // Just inside the edges, so that a texel at a corner does not start inside the next wall.
                    const float u = std::clamp(static_cast<float>(i) / (chart.columns - 1), 0.02f, 0.98f);
                    const float v = std::clamp(static_cast<float>(j) / (chart.rows - 1), 0.02f, 0.98f);
                    Texel s;
                    s.atlas = chart.lightmap;
                    s.x = chart.at.x + i;
                    s.y = chart.at.y + j;
                    s.chart = chartNumber;
                    s.normal = normal;
                    // The small step along the normal lets rays start in front of the panel
                    // instead of in its plane.
                    s.position = offset + chart.origin + chart.right * u + chart.up * v + normal * 0.004f;
                    // With 11 columns the half step is 0.05. Texel 5 covers 0.45 to 0.55, while
                    // texel 0 is cut to 0.02 to 0.07, so its centre moves to 0.045 and its half
                    // width to 0.025. Sun rays thus never start beyond the panel's edge.
                    const float du = 0.5f / std::max(chart.columns - 1, 1), dv = 0.5f / std::max(chart.rows - 1, 1);
                    const float u0 = std::max(u - du, 0.02f), u1 = std::min(u + du, 0.98f);
                    const float v0 = std::max(v - dv, 0.02f), v1 = std::min(v + dv, 0.98f);
                    s.centre = offset + chart.origin + chart.right * ((u0 + u1) / 2) + chart.up * ((v0 + v1) / 2) +
                               normal * 0.004f;
                    s.across = chart.right * ((u1 - u0) / 2);
                    s.up = chart.up * ((v1 - v0) / 2);
                    // Taken before the push, so the size is the index that the new sample will
                    // get.
                    sampleAt[static_cast<std::size_t>(s.atlas)][static_cast<std::size_t>(s.y * size + s.x)] =
                        static_cast<int>(samples.size());
                    samples.push_back(s);
                }
            }
            ++chartNumber;
        }
    }
}

// The reserved size is just an estimate; the array may grow past it. Without triangles the tree
// stays empty, which Cast tests first.
void Baker::BuildTree() {
    tree.clear();
    tree.reserve(triangles.size() * 2 / 3 + 1);
    if (!triangles.empty()) Build(0, static_cast<int>(triangles.size()), 0);
}

// Builds the node for a range of triangles and, through recursion, all below it. It reorders
// triangles only inside that range, so ranges already given to other nodes stay valid.
int Baker::Build(int first, int count, int depth) {
    const int index = static_cast<int>(tree.size());
    tree.emplace_back();
    Vec3 low(1e30f), high(-1e30f), centreLow(1e30f), centreHigh(-1e30f);
    for (int k = first; k < first + count; ++k) {
        const Triangle& t = triangles[static_cast<std::size_t>(k)];
        for (const Vec3& p : {t.a, t.a + t.edge1, t.a + t.edge2}) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        centreLow = glm::min(centreLow, t.centre);
        centreHigh = glm::max(centreHigh, t.centre);
    }
    // Nodes are reached by index each time, since the recursion appends to the array and can move
    // it, which would break a reference.
    tree[static_cast<std::size_t>(index)].low = low;
    tree[static_cast<std::size_t>(index)].high = high;
    // The depth limit also bounds the stack in Cast: inner nodes reach depth 40 at most, and each
    // level adds one entry, so 42 entries are enough.
    if (count <= 4 || depth > 40) {
        tree[static_cast<std::size_t>(index)].first = first;
        tree[static_cast<std::size_t>(index)].count = count;
        return index;
    }
    // Split where the surface areas of the two sides, weighted by their triangles, are least, over twelve bins
    // of the longest axis of the centres; a median split when all centres fall in one bin.
    const Vec3 extent = centreHigh - centreLow;
    const int axis = extent.x > extent.y && extent.x > extent.z ? 0 : (extent.y > extent.z ? 1 : 2);
    constexpr int kBins = 12;
    // Half of a box's surface, which serves as well as the whole because costs are only compared.
    // A ray is more likely to enter a box with a larger surface.
    const auto area = [](Vec3 lo, Vec3 hi) {
        const Vec3 d = glm::max(hi - lo, Vec3(0));
        return d.x * d.y + d.y * d.z + d.z * d.x;
    };
    struct Bin {
        Vec3 low{1e30f}, high{-1e30f};
        int count = 0;
    };
    std::array<Bin, kBins> bins{};
    // For an extent of 6 the scale is 2, so a centre 2.6 from the low end falls in bin 5. The
    // centre at the far end gives 12 and is held to bin 11. A scale of 0 sends all centres to bin
    // 0, and no split is then found.
    const float scale = extent[axis] > 1e-6f ? kBins / extent[axis] : 0;
    const auto binOf = [&](const Triangle& t) {
        return std::min(kBins - 1, static_cast<int>((t.centre[axis] - centreLow[axis]) * scale));
    };
    for (int k = first; k < first + count; ++k) {
        const Triangle& t = triangles[static_cast<std::size_t>(k)];
        Bin& bin = bins[static_cast<std::size_t>(binOf(t))];
        for (const Vec3& p : {t.a, t.a + t.edge1, t.a + t.edge2}) {
            bin.low = glm::min(bin.low, p);
            bin.high = glm::max(bin.high, p);
        }
        ++bin.count;
    }
    int bestSplit = -1;
    float bestCost = 1e30f;
    for (int split = 1; split < kBins; ++split) {
        Bin left, right;
        for (int k = 0; k < kBins; ++k) {
            Bin& side = k < split ? left : right;
            const Bin& bin = bins[static_cast<std::size_t>(k)];
            if (bin.count == 0) continue;
            side.low = glm::min(side.low, bin.low);
            side.high = glm::max(side.high, bin.high);
            side.count += bin.count;
        }
        // A split with an empty side would recurse on the same triangles without progress.
        if (left.count == 0 || right.count == 0) continue;
        const float cost = area(left.low, left.high) * left.count + area(right.low, right.high) * right.count;
        if (cost < bestCost) {
            bestCost = cost;
            bestSplit = split;
        }
    }
    int middle = first + count / 2;
    if (bestSplit > 0) {
        // Uses the same bin function as the counting above, so both sides are sure to hold
        // triangles.
        middle = static_cast<int>(std::partition(triangles.begin() + first, triangles.begin() + first + count,
                                                 [&](const Triangle& t) { return binOf(t) < bestSplit; }) -
                                  triangles.begin());
    } else {
        std::nth_element(triangles.begin() + first, triangles.begin() + middle, triangles.begin() + first + count,
                         [axis](const Triangle& a, const Triangle& b) { return a.centre[axis] < b.centre[axis]; });
    }
    // The first child must be built directly after this node, because Cast finds it at the node's
    // index plus one. Only the second child's index needs storing.
    Build(first, middle - first, depth + 1);
    const int second = Build(middle, first + count - middle, depth + 1);
    tree[static_cast<std::size_t>(index)].first = second;
    return index;
}

// Walks the tree with a stack of its own. With a `hit` it finds the nearest triangle closer than
// `far`; with null it stops at the first one found, which is all a shadow ray needs. Distances are
// in units of the length of `direction`, so callers pass it normalised.
bool Baker::Cast(Vec3 origin, Vec3 direction, float far, Hit* hit) const {
    if (tree.empty()) return false;
    // Components near zero are replaced by a tiny value, which keeps the slab distances below
    // finite.
    const Vec3 inverse(1 / (std::abs(direction.x) > 1e-12f ? direction.x : 1e-12f),
                       1 / (std::abs(direction.y) > 1e-12f ? direction.y : 1e-12f),
                       1 / (std::abs(direction.z) > 1e-12f ? direction.z : 1e-12f));
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    float best = far;
    bool found = false;
    while (top > 0) {
        const BoxNode& node = tree[static_cast<std::size_t>(stack[--top])];
        const Vec3 t0 = (node.low - origin) * inverse, t1 = (node.high - origin) * inverse;
        const Vec3 near = glm::min(t0, t1), farther = glm::max(t0, t1);
        // The lower bound of 0 drops boxes behind the origin, and `best` in the next line drops
        // those beyond the nearest hit so far.
        const float enter = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
        const float leave = std::min(std::min(farther.x, farther.y), std::min(farther.z, best));
        if (enter > leave) continue;
        if (node.count == 0) {
            const int self = static_cast<int>(&node - tree.data());
            // The second child goes on the stack first, so the first child is visited first.
            stack[top++] = node.first;
            stack[top++] = self + 1;
            continue;
        }
        for (int k = node.first; k < node.first + node.count; ++k) {
            const Triangle& t = triangles[static_cast<std::size_t>(k)];
            const Vec3 p = Engine::Cross(direction, t.edge2);
            const float determinant = Engine::Dot(t.edge1, p);
            // The ray runs along the triangle's plane. Taking the absolute value lets triangles
            // seen from behind count as hits too; `front` tells them apart.
            if (std::abs(determinant) < 1e-12f) continue;
            const float inv = 1 / determinant;
            const Vec3 s = origin - t.a;
            const float u = Engine::Dot(s, p) * inv;
            if (u < 0 || u > 1) continue;
            const Vec3 q = Engine::Cross(s, t.edge1);
            const float v = Engine::Dot(direction, q) * inv;
            if (v < 0 || u + v > 1) continue;
            const float distance = Engine::Dot(t.edge2, q) * inv;
            // The lower limit keeps a ray from hitting the surface that it starts on.
            if (distance <= 1e-4f || distance >= best) continue;
            best = distance;
            found = true;
            if (!hit) return true;
            hit->distance = distance;
            hit->triangle = k;
            hit->u = u;
            hit->v = v;
            hit->front = Engine::Dot(direction, t.normal) < 0;
        }
    }
    return found;
}

// Only surfaces strictly nearer than `to` count, since the segment's length is the far limit.
bool Baker::Blocked(Vec3 from, Vec3 to) const {
    const float distance = Engine::Length(to - from);
    return Cast(from, (to - from) / distance, distance, nullptr);
}

Vec3 Baker::Sky(const Scenario& scenario, Vec3 direction) const {
    // The gradient that the renderer draws behind the scene; below the horizon the ground takes over anyway.
    const float up = std::max(direction.y, 0.0f);
    // The power lifts the colour quickly above the horizon: at a height of 0.5 it is already 66
    // percent of the way to the top colour. Directions below the horizon get the horizon colour.
    return scenario.skyHorizon + (scenario.skyTop - scenario.skyHorizon) * std::pow(up, 0.6f);
}

// Adds up sun and lamps as they reach one texel, without the surface's own colour, which Leaving
// applies when light is passed on.
Vec3 Baker::Direct(const Scenario& scenario, const Texel& texel, std::uint64_t seed) const {
    Engine::Random random(seed);
    const Vec3 position = texel.position, normal = texel.normal;
    Vec3 light(0);
    if (scenario.sunColor != Vec3(0)) {
        // `towardsSun` must have length one, as this product is used directly as the cosine.
        const float facing = Engine::Dot(normal, scenario.towardsSun);
        if (facing > 0) {
            // The sun's disc is small, so a shadow's edge is sharp: the rays leave from all over the texel, in a
            // grid, so that a texel that an edge crosses takes the part of it that is lit. From its centre alone,
            // the texels along an edge would be lit or dark, and the filtered map would draw the edge in scallops.
            constexpr int kSide = 4;
            int open = 0;
            Vec3 t, b;
            Basis(scenario.towardsSun, t, b);
            for (int k = 0; k < kSide * kSide; ++k) {
                // Each ray stays in its own cell of the grid. For k = 5 and a fraction of 0.5,
                // both offsets are 1.5 / 4 * 2 - 1 = -0.25.
                const float a = ((k % kSide) + random.Fraction()) / kSide * 2 - 1;
                const float c = ((k / kSide) + random.Fraction()) / kSide * 2 - 1;
                const Engine::Vec2 disc = random.InDisc() * scenario.sunSpread;
                const Vec3 direction = Engine::Normalized(scenario.towardsSun + t * disc.x + b * disc.y);
                if (!Cast(texel.centre + texel.across * a + texel.up * c, direction, 1e4f, nullptr)) ++open;
            }
            // If 12 of the 16 rays get through, the texel takes 0.75 of the sun's light.
            light += scenario.sunColor * facing * (static_cast<float>(open) / (kSide * kSide));
        }
    }
    for (const PointSource& lamp : scenario.lamps) {
        const Vec3 towards = lamp.position - position;
        const float d2 = Engine::Dot(towards, towards);
        // Compared as squares, so lamps more than 7 units away cost neither a root nor a ray.
        if (d2 > 7 * 7) continue;
        const float distance = std::sqrt(d2);
        const Vec3 direction = towards / distance;
        const float facing = Engine::Dot(normal, direction);
        if (facing <= 0) continue;
        // The ray stops 0.05 short of the lamp, so that geometry right at the lamp does not shadow
        // it.
        if (Cast(position, direction, distance - 0.05f, nullptr)) continue;
        // The added 0.25 keeps the falloff finite close to a lamp: the factor is 0.235 at a
        // distance of 2 and can never exceed 4.
        light += lamp.color * facing / (d2 + 0.25f);
    }
    return light;
}

Vec3 Baker::Leaving(const Hit& hit, const std::vector<std::vector<Vec3>>& texels, const Scenario& scenario) const {
    if (!hit.front) return Vec3(0);  // the inside of something
    const Triangle& t = triangles[static_cast<std::size_t>(hit.triangle)];
    const Vec3 colour = albedo[static_cast<std::size_t>(t.material)];
    if (t.atlas < 0) {
        // A surface without a lightmap (a tree, a piece of furniture) passes on a share of the sky's light.
        return colour * (scenario.skyHorizon * 0.5f);
    }
    // The coordinates are in texels, and cutting off the fraction gives the texel that covers the
    // point. The clamp holds rounding at the border inside the atlas.
    const Vec2 uv = t.uvA * (1 - hit.u - hit.v) + t.uvB * hit.u + t.uvC * hit.v;
    const int x = std::clamp(static_cast<int>(uv.x), 0, size - 1), y = std::clamp(static_cast<int>(uv.y), 0, size - 1);
    return colour * texels[static_cast<std::size_t>(t.atlas)][static_cast<std::size_t>(y * size + x)];
}

// Runs in stages, each of which waits for the one before. Seeds come from texel and probe numbers
// alone, so the thread count does not change the result.
BakedLighting Baker::Bake(const Scenario& scenario, const std::vector<Vec3>& probes, int threads) const {
    const int count = TexelCount();
    std::vector<std::vector<Vec3>> direct(atlases, std::vector<Vec3>(static_cast<std::size_t>(size * size), Vec3(0)));
    Parallel(count, threads, [&](int k) {
        const Texel& s = samples[static_cast<std::size_t>(k)];
        direct[static_cast<std::size_t>(s.atlas)][static_cast<std::size_t>(s.y * size + s.x)] =
            Direct(scenario, s, Mix(static_cast<std::uint64_t>(k) * 2 + 1));
    });

    // Two gathers: the first passes on the direct light (one bounce), the second the light of the first as well,
    // which is what brings daylight deep into rooms behind their windows.
    std::vector<Vec3> gathered(static_cast<std::size_t>(count), Vec3(0));
    // A separate copy, so that during a gather the threads read values that no thread is writing.
    std::vector<std::vector<Vec3>> bounced = direct;
    for (int pass = 0; pass < 2; ++pass) {
        Parallel(count, threads, [&](int k) {
            const Texel& s = samples[static_cast<std::size_t>(k)];
            Engine::Random random(Mix(static_cast<std::uint64_t>(k) * 4 + 2 + pass));
            Vec3 sum(0);
            // Stratified over the disc of the cosine-weighted hemisphere.
            // The first gather only feeds the second, which averages many of its texels: fewer rays do.
            const int full = static_cast<int>(std::sqrt(static_cast<float>(scenario.gatherRays)));
            const int side = pass == 0 ? std::max(2, full - 1) : full;
            for (int r = 0; r < side * side; ++r) {
                // Each ray has its own cell: with a side of 8, ray 10 takes column 2 and row 1.
                const float r1 = (r % side + random.Fraction()) / side, r2 = (r / side + random.Fraction()) / side;
                const Vec3 direction = CosineDirection(s.normal, r1, r2);
                Hit hit;
                if (Cast(s.position, direction, 1e4f, &hit)) {
                    sum += Leaving(hit, bounced, scenario);
                } else {
                    sum += Sky(scenario, direction);
                }
            }
            gathered[static_cast<std::size_t>(k)] = sum / static_cast<float>(side * side);
        });
        // `gathered` now holds the second gather, which replaces the first instead of adding to
        // it; the first is already contained in what its rays read.
        if (pass == 1) break;
        for (std::size_t atlas = 0; atlas < atlases; ++atlas) {
            const auto& at = sampleAt[atlas];
            for (std::size_t texel = 0; texel < at.size(); ++texel) {
                if (at[texel] >= 0) bounced[atlas][texel] = direct[atlas][texel] + gathered[static_cast<std::size_t>(at[texel])];
            }
        }
    }

    BakedLighting out;
    for (std::size_t atlas = 0; atlas < atlases; ++atlas) {
        std::vector<Vec3> total(static_cast<std::size_t>(size * size), Vec3(0));
        std::vector<bool> covered(static_cast<std::size_t>(size * size), false);
        const auto& at = sampleAt[atlas];
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int k = at[static_cast<std::size_t>(y * size + x)];
                if (k < 0) continue;
                // The gathered light is smoothed over the texel's neighbours of the same chart; the direct light
                // keeps its sharp shadow edges.
                const int chart = samples[static_cast<std::size_t>(k)].chart;
                Vec3 sum(0);
                float weight = 0;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                        const int n = at[static_cast<std::size_t>(ny * size + nx)];
                        if (n < 0 || samples[static_cast<std::size_t>(n)].chart != chart) continue;
                        // The weight is 1 for the texel itself, 1/2 beside it, 1/3 diagonally and
                        // 1/9 at the corners of the window. The texel always counts, so the sum of
                        // weights is never zero.
                        const float w = 1.0f / (1 + dx * dx + dy * dy);
                        sum += gathered[static_cast<std::size_t>(n)] * w;
                        weight += w;
                    }
                }
                total[static_cast<std::size_t>(y * size + x)] =
                    direct[atlas][static_cast<std::size_t>(y * size + x)] + sum / weight;
                covered[static_cast<std::size_t>(y * size + x)] = true;
            }
        }
        // Spread the edges into the gaps, so that coarse mip levels do not darken the charts' rims.
        for (int round = 0; round < 2; ++round) {
            // Marking new texels in a copy limits each round to one texel of growth; otherwise a
            // value would run on along the scan within the same round.
            std::vector<bool> next = covered;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const std::size_t here = static_cast<std::size_t>(y * size + x);
                    if (covered[here]) continue;
                    for (const auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                        const std::size_t there = static_cast<std::size_t>(ny * size + nx);
                        if (!covered[there]) continue;
                        total[here] = total[there];
                        next[here] = true;
                        break;
                    }
                }
            }
            covered = std::move(next);
        }
        Engine::Picture picture(size, size, Engine::Channels::Rgb, {0, 0, 0});
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Vec3 c = total[static_cast<std::size_t>(y * size + x)];
                picture.At(x, y) = {ToSeen(c.x), ToSeen(c.y), ToSeen(c.z)};
            }
        }
        out.lightmaps.push_back(std::move(picture));
    }

    // Probes: the light arriving from every direction, projected onto the nine harmonics of each channel. They
    // hold the sky and the lit surfaces around; the lights themselves reach probe-lit objects as they are drawn.
    std::vector<std::vector<Vec3>> lit(atlases);
    for (std::size_t atlas = 0; atlas < atlases; ++atlas) {
        lit[atlas] = direct[atlas];
        const auto& at = sampleAt[atlas];
        for (std::size_t texel = 0; texel < at.size(); ++texel) {
            if (at[texel] >= 0) lit[atlas][texel] += gathered[static_cast<std::size_t>(at[texel])];
        }
    }
    out.probeCoefficients.assign(probes.size() * 27, 0.0f);
    Parallel(static_cast<int>(probes.size()), threads, [&](int p) {
        Engine::Random random(Mix(0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(p)));
        const int rays = 256;
        std::array<Vec3, 9> sh{};
        for (int r = 0; r < rays; ++r) {
            // Directions cover the whole sphere evenly, because a probe has no surface and so no
            // normal.
            const Vec3 d = random.OnSphere();
            Hit hit;
            const Vec3 radiance =
                Cast(probes[static_cast<std::size_t>(p)], d, 1e4f, &hit) ? Leaving(hit, lit, scenario) : Sky(scenario, d);
            // The order is the constant, then y, z, x, then the five quadratic terms. A reader of
            // the coefficients has to use the same order.
            const float basis[9] = {0.282095f,
                                    0.488603f * d.y,
                                    0.488603f * d.z,
                                    0.488603f * d.x,
                                    1.092548f * d.x * d.y,
                                    1.092548f * d.y * d.z,
                                    0.315392f * (3 * d.z * d.z - 1),
                                    1.092548f * d.x * d.z,
                                    0.546274f * (d.x * d.x - d.y * d.y)};
            for (int c = 0; c < 9; ++c) sh[static_cast<std::size_t>(c)] += radiance * basis[c];
        }
        for (int channel = 0; channel < 3; ++channel) {
            for (int c = 0; c < 9; ++c)
                out.probeCoefficients[static_cast<std::size_t>(p * 27 + channel * 9 + c)] =
                    sh[static_cast<std::size_t>(c)][channel] * 4 * kPi / rays;
        }
    });
    return out;
}

}  // namespace Sample
