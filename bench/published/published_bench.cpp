// The residence's model published as a building of one's own (docs/publishing.md), turned as a visitor turns it at
// 1280x720 in software, against f3d, Debian's viewer of glTF files, turning the same file at the same size in the
// same run on a virtual display. Both are judged by their frame time while the model turns.

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "engine/core/assets/content.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/scenes.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/platform/platform.h"
#include "engine/render/components/render_system.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

using namespace Engine;
using Steady = std::chrono::steady_clock;

constexpr int kMoves = 60;
constexpr Vec2 kFrom{400, 360};
constexpr float kStep = 8;  ///< Pixels a frame, as a steady drag across the screen.

double Seconds(Steady::time_point from) {
    return std::chrono::duration<double>(Steady::now() - from).count();
}

/// The median of the frames of a drag across the product's view, each heard as the window would hear it.
double OursWhileTurning(const std::filesystem::path& product) {
    Platform platform;
    Runtime runtime(std::make_shared<SystemClock>());
    auto& folders = Service<Folders>();
    folders.application = Testing::BuildDir() / "share/morvane";
    folders.packaged = folders.application / "packaged";
    const Testing::TempFolder data;
    folders.KeepDataIn(data.Path());
    Service<Content>().MountFolder(product);
    Service<Content>().MountFolder(folders.application / "app");
    platform = StartPlatform({.windowSize = {1280, 720}, .headless = true});
    RenderSystem::Start(*platform.window);
    if (!Service<Scenes>().Load("Building")) {
        std::fprintf(stderr, "The published building could not be loaded.\n");
        std::exit(1);
    }
    for (int frame = 0; frame < 20; ++frame) runtime.RunFrame();
    auto& input = Service<Input>();
    const auto finger = [&](Vec2 at, bool down) {
        input.Queue({.kind = InputEvent::Kind::Touch, .time = Time::Real(), .down = down, .pointer = 1,
                     .pointerKind = PointerKind::Touch, .position = at});
    };
    std::vector<double> frames;
    finger(kFrom, true);
    for (int move = 1; move <= kMoves; ++move) {
        finger(kFrom + Vec2(kStep * static_cast<float>(move), 0), true);
        const auto start = Steady::now();
        runtime.RunFrame();
        glFinish();
        frames.push_back(Seconds(start));
    }
    finger(kFrom + Vec2(kStep * kMoves, 0), false);
    runtime.RunFrame();
    std::ranges::sort(frames);
    return frames[frames.size() / 2];
}

/// How long f3d takes to play `moves` moves of a drag over the model, from its start to its end.
double F3dPlaying(const std::filesystem::path& model, const std::filesystem::path& folder, int moves) {
    const auto recording = folder / ("drag" + std::to_string(moves) + ".log");
    {
        std::ofstream out(recording);
        out << "# StreamVersion 1.1\n";
        const int y = static_cast<int>(kFrom.y);
        out << "LeftButtonPressEvent " << static_cast<int>(kFrom.x) << ' ' << y << " 0 0 0 0 0\n";
        for (int move = 1; move <= moves; ++move)
            out << "MouseMoveEvent " << static_cast<int>(kFrom.x + kStep * static_cast<float>(move)) << ' ' << y
                << " 0 0 0 0 0\n";
        out << "LeftButtonReleaseEvent " << static_cast<int>(kFrom.x + kStep * static_cast<float>(moves)) << ' ' << y
            << " 0 0 0 0 0\n";
    }
    // With a picture to write, f3d ends once it has played the drag and drawn its last frame.
    const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' f3d --resolution=1280,720 "
                                "--interaction-test-play='" +
                                recording.string() + "' --output='" + (folder / "f3d.png").string() + "' '" +
                                model.string() + "' > /dev/null 2>&1";
    const auto start = Steady::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "f3d could not play the drag: %s\n", command.c_str());
        std::exit(1);
    }
    return Seconds(start);
}

}  // namespace

int main() {
    if (std::system("command -v f3d > /dev/null && command -v xvfb-run > /dev/null") != 0) {
        std::fprintf(stderr, "published needs f3d and xvfb-run; scripts/bench installs them.\n");
        return 1;
    }
    const Testing::TempFolder folder;
    const auto share = Testing::BuildDir() / "share/morvane";
    const auto product = folder.Path() / "building";
    std::filesystem::copy(share / "publishing/building", product, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(product / "models");
    std::filesystem::copy_file(share / "sample-packs/residence/models/residence.glb", product / "models/building.glb");

    const double ours = OursWhileTurning(product);
    // f3d's frame: what the longer drag costs beyond the shorter one, for each move, so that its start does not count.
    double shortest = 1e9, longest = 1e9;
    for (int run = 0; run < 2; ++run) {
        shortest = std::min(shortest, F3dPlaying(product / "models/building.glb", folder.Path(), 0));
        longest = std::min(longest, F3dPlaying(product / "models/building.glb", folder.Path(), kMoves));
    }
    const double theirs = std::max(longest - shortest, 1e-6) / kMoves;
    Bench::Compare("published: frame while turning, against f3d", ours, theirs, 2);
    return Bench::ExitStatus();
}
