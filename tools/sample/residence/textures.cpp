/*
 * Paints square RGB pictures in memory, repeatable because their random numbers come from constant
 * seeds. Each public function first builds its noise as Field tables, which sum several Noise
 * lattices, then hands Paint a colour function that is called once per pixel with (u, v). Where
 * the surface has boards, slabs, bricks or seams, that function works out from u and v which piece
 * the pixel lies on and recolours the joints. Hash gives a piece its own tone, and no state is
 * shared between calls.
 */
#include "textures.h"

#include <cmath>
#include <functional>

#include "engine/core/maths/random.h"

namespace Sample::Textures {
namespace {

using Engine::Picture;
using Engine::Pixel;

/// Smooth noise that wraps every `period` cells, from a fixed seed.
class Noise {
public:
    Noise(int period, std::uint64_t seed) : period(period), values(static_cast<std::size_t>(period * period)) {
        Engine::Random random(seed);
        for (float& value : values) value = random.Fraction();
    }
    // Blends the four lattice values round the point. The weights are eased by 3f² - 2f³, whose
    // slope is zero at both ends, so no creases show along the cell borders: f = 0.25 gives a
    // weight of 0.156.
    float At(float x, float y) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        // The remainder is taken twice because % keeps the sign of a negative index: with a period
        // of 4, -1 stays -1 and then becomes 3. Index 4 becomes 0, so the far edge blends into the
        // same values as the near one.
        const auto v = [&](int i, int j) {
            return values[static_cast<std::size_t>(((j % period + period) % period) * period +
                                                   (i % period + period) % period)];
        };
        const float top = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
        const float bottom = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
        return top + (bottom - top) * sy;
    }

private:
    int period;
    std::vector<float> values;
};

/// A picture from a function of (u, v) in 0..1, filled row by row; the noise layers are made once.
Picture Paint(int size, const std::function<Engine::Vec3(float u, float v)>& colour) {
    Picture picture(size, size, Engine::Channels::Rgb);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres. The clamp has to come before the conversion to bytes, as a
            // colour function may multiply a channel above 1; adding 0.5 then rounds, so 0.5
            // becomes 128.
            const Engine::Vec3 c = glm::clamp(colour((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f) * 255.0f;
            picture.At(x, y) = Pixel{static_cast<std::uint8_t>(c.r + 0.5f), static_cast<std::uint8_t>(c.g + 0.5f),
                                     static_cast<std::uint8_t>(c.b + 0.5f)};
        }
    }
    return picture;
}

/// Layers of tiling noise sampled into a table once, so that painting a picture reads it cheaply: 0 to 1.
struct Field {
    // Each octave doubles the cells and halves the weight: 16 cells and 4 octaves give periods of
    // 16, 32, 64 and 128 at weights 1, 0.5, 0.25 and 0.125. Dividing by their sum, 1.875, keeps
    // the range.
    Field(int size, int cells, std::uint64_t seed, int octaves = 4) : size(size), values(size * size) {
        std::vector<Noise> layers;
        for (int octave = 0; octave < octaves; ++octave) layers.emplace_back(cells << octave, seed + octave);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float sum = 0, weight = 0, amplitude = 1;
                for (int octave = 0; octave < octaves; ++octave) {
                    const int period = cells << octave;
                    sum += layers[octave].At((x + 0.5f) / size * period, (y + 0.5f) / size * period) * amplitude;
                    weight += amplitude;
                    amplitude *= 0.5f;
                }
                values[y * size + x] = sum / weight;
            }
        }
    }
    // Takes the nearest entry without blending. The clamp sends u = 1 to the last column instead
    // of past the row; it does not wrap, so callers that shift u bring it back below 1 first.
    float operator()(float u, float v) const {
        const int x = std::clamp(static_cast<int>(u * size), 0, size - 1);
        const int y = std::clamp(static_cast<int>(v * size), 0, size - 1);
        return values[y * size + x];
    }
    int size;
    std::vector<float> values;
};

Engine::Vec3 Mix(Engine::Vec3 a, Engine::Vec3 b, float t) {
    return a + (b - a) * t;
}

// Seeds a fresh generator for each call, so the result depends on the arguments alone and every
// pixel of one piece gets the same number, whatever the painting order.
float Hash(int a, int b, std::uint64_t seed) {
    Engine::Random random(seed * 73856093u ^ static_cast<std::uint64_t>(a) * 19349663u ^
                          static_cast<std::uint64_t>(b) * 83492791u);
    random.Bits();
    return random.Fraction();
}

}  // namespace

Picture Render() {
    const Field grain(256, 16, 11, 4);
    const Field cloud(256, 2, 12, 3);
    return Paint(256, [&](float u, float v) {
        const float g = grain(u, v), c = cloud(u, v);
        return Engine::Vec3(0.93f, 0.90f, 0.84f) * (0.93f + 0.09f * g + 0.04f * c);
    });
}

Picture Boards(Engine::Vec3 light, Engine::Vec3 dark) {
    // Eight boards across two metres, each 1.2 m long with its ends staggered; grain runs along v.
    const Field streaks(512, 4, 21, 3);
    const Field fine(512, 64, 22, 2);
    return Paint(512, [&](float u, float v) {
        const int board = static_cast<int>(u * 8);
        const float shift = Hash(board, 0, 23) * 0.6f;
        const float along = v + shift;
        // 1.6667 pieces to a tile is 2 m over 1.2 m. With a shift of 0.3, v = 0.5 gives 0.8 *
        // 1.6667 = 1.33: piece 1, a third of the way along.
        const int piece = static_cast<int>(std::floor(along * 1.6667f));
        const float tone = Hash(board, piece, 24);
        const float edgeU = std::fmod(u * 8, 1.0f);
        const float edgeV = std::fmod(along * 1.6667f, 1.0f);
        const float joint = (edgeU < 0.015f || edgeU > 0.985f || edgeV < 0.004f) ? 0.7f : 1.0f;
        // The piece's tone also shifts where its streaks are read, so that the grain does not run
        // on from one piece into the next.
        const float grain = streaks(std::fmod(u * 3 + tone, 1.0f), v) * 0.6f + fine(u, v) * 0.4f;
        return Mix(light, dark, 0.25f + 0.5f * grain + 0.25f * tone) * joint;
    });
}

Picture Paving() {
    const Field grain(256, 32, 31, 3);
    return Paint(256, [&](float u, float v) {
        const float su = std::fmod(u * 4, 1.0f), sv = std::fmod(v * 2, 1.0f);
        const float tone = Hash(static_cast<int>(u * 4), static_cast<int>(v * 2), 32);
        // Slabs measure 0.5 m by 1 m, so the limits differ to give equal joints: 0.02 of 0.5 m and
        // 0.01 of 1 m are both 1 cm on each side.
        const float joint = (su < 0.02f || su > 0.98f || sv < 0.01f || sv > 0.99f) ? 0.72f : 1.0f;
        return Engine::Vec3(0.74f, 0.72f, 0.68f) * (0.9f + 0.08f * grain(u, v) + 0.05f * tone) * joint;
    });
}

Picture Asphalt() {
    const Field grain(256, 64, 41, 2);
    const Field patches(256, 4, 42, 3);
    return Paint(256, [&](float u, float v) {
        return Engine::Vec3(0.24f, 0.24f, 0.25f) * (0.8f + 0.3f * grain(u, v) + 0.15f * patches(u, v));
    });
}

Picture Grass() {
    const Field blades(256, 64, 51, 2);
    const Field patches(256, 4, 52, 3);
    return Paint(256, [&](float u, float v) {
        const float p = patches(u, v);
        const Engine::Vec3 lush(0.30f, 0.45f, 0.18f), dry(0.46f, 0.50f, 0.26f);
        return Mix(lush, dry, p) * (0.75f + 0.4f * blades(u, v));
    });
}

Picture Brick() {
    // Courses of 6.5 cm with 1 cm joints: 27 courses in two metres; stretchers of 22 cm, offset every course.
    const Field grain(256, 32, 61, 2);
    return Paint(256, [&](float u, float v) {
        const float courses = 27;
        const int course = static_cast<int>(v * courses);
        const float cv = std::fmod(v * courses, 1.0f);
        // Odd courses move by half a brick. At u = 0.5, course 0 has along = 4.5, the middle of
        // brick 4, while course 1 has 5.0, the joint where brick 5 begins.
        const float along = u * 9 + (course % 2) * 0.5f;
        const int brick = static_cast<int>(std::floor(along));
        const float cu = along - brick;
        const bool joint = cv < 0.13f || cu < 0.045f;
        const float tone = Hash(brick, course, 62);
        if (joint) return Engine::Vec3(0.70f, 0.68f, 0.64f) * (0.9f + 0.1f * grain(u, v));
        return Mix(Engine::Vec3(0.55f, 0.27f, 0.19f), Engine::Vec3(0.68f, 0.40f, 0.28f), tone) *
               (0.88f + 0.14f * grain(u, v));
    });
}

Picture Tiles() {
    // Five large tiles a metre with thin pale joints.
    const Field grain(256, 16, 71, 3);
    return Paint(256, [&](float u, float v) {
        const float su = std::fmod(u * 5, 1.0f), sv = std::fmod(v * 5, 1.0f);
        const bool joint = su < 0.025f || sv < 0.025f;
        if (joint) return Engine::Vec3(0.86f, 0.86f, 0.84f);
        return Engine::Vec3(0.80f, 0.82f, 0.82f) * (0.95f + 0.06f * grain(u, v));
    });
}

Picture Zinc() {
    const Field grain(256, 16, 81, 3);
    return Paint(256, [&](float u, float v) {
        const float seam = std::fmod(u * 4, 1.0f);
        // A bright strip with a dark one beside it reads as a raised seam catching the light.
        const float ridge = seam < 0.03f ? 1.15f : (seam < 0.06f ? 0.82f : 1.0f);
        return Engine::Vec3(0.52f, 0.55f, 0.57f) * (0.92f + 0.08f * grain(u, v)) * ridge;
    });
}

Picture Larch() {
    // Decking boards of 14 cm with dark gaps, across u.
    const Field streaks(256, 8, 91, 3);
    return Paint(256, [&](float u, float v) {
        const float boards = 14;
        const int board = static_cast<int>(u * boards);
        const float bu = std::fmod(u * boards, 1.0f);
        const float tone = Hash(board, 1, 92);
        if (bu < 0.06f) return Engine::Vec3(0.18f, 0.14f, 0.11f);
        const float grain = streaks(std::fmod(u + tone, 1.0f), v);
        return Mix(Engine::Vec3(0.66f, 0.50f, 0.36f), Engine::Vec3(0.52f, 0.38f, 0.26f), 0.4f * grain + 0.6f * tone);
    });
}

}  // namespace Sample::Textures
