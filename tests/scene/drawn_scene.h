#pragma once

#include "engine/io/picture.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "support/engine_test.h"

namespace Testing {

/// A run that draws, headless, into a small screen, with the sky and tone mapping off so that colours stay plain.
class DrawnScene : public EngineTest {
protected:
    DrawnScene() {
        if (!window) window = Engine::OpenWindow({.title = "tests", .size = {96, 64}, .headless = true});
        system = &Engine::RenderSystem::Start(*window);
        system->environment.sky.enabled = false;
        system->environment.toneMapping = false;
    }

    /// The mean of a block of pixels, each channel 0 to 255.
    static Engine::Vec4 Mean(const Engine::Picture& picture, int x, int y, int width, int height) {
        Engine::Vec4 sum(0);
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                const Engine::Pixel p = picture.At(column, row);
                sum += Engine::Vec4(p.r, p.g, p.b, p.a);
            }
        }
        return sum / static_cast<float>(width * height);
    }

    /// How many pixels differ between two pictures of one size by more than a trace.
    static int Differing(const Engine::Picture& a, const Engine::Picture& b) {
        int count = 0;
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                const Engine::Pixel p = a.At(x, y), q = b.At(x, y);
                count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6;
            }
        }
        return count;
    }

    static inline std::unique_ptr<Engine::Window> window;
    Engine::RenderSystem* system = nullptr;
};

}  // namespace Testing
