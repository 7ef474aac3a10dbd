// A scene file of any bytes: it loads or is refused with an error, and the next load starts clean.

#include <cstdint>
#include <string>

#include "engine/core/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/scenes.h"

namespace {

/// The one scene file under test, and nothing else.
class OneScene : public Engine::ContentSource {
public:
    std::string text;

    const std::filesystem::path& Location() const override { return location; }
    bool Has(std::string_view path) const override { return path == kPath; }
    std::string Read(std::string_view path) const override {
        if (path != kPath) throw Engine::Error("There is no \"{}\".", path);
        return text;
    }
    std::vector<std::string> List(std::string_view folder) const override {
        // The path is listed for the root and for its own folder, with or without the closing
        // slash; other folders are empty.
        if (folder.empty() || folder == "scenes" || folder == "scenes/") return {std::string(kPath)};
        return {};
    }

private:
    static constexpr std::string_view kPath = "scenes/Input.json";
    std::filesystem::path location = "input";
};

// Members are built from top to bottom: the clock before the runtime that takes it, and both
// before the constructor's body looks up the content service.
struct Run {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Runtime runtime{clock};
    std::shared_ptr<OneScene> source = std::make_shared<OneScene>();

    Run() { Engine::Service<Engine::Content>().Mount(source); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first call and kept for the whole process, so each input loads into the runtime
    // the inputs before it have used.
    static Run* run = new Run;
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    run->source->text.assign(reinterpret_cast<const char*>(data), size);
    if (Engine::Service<Engine::Scenes>().Load("Input")) {
        // The clock moves only by hand: three frames advance it by 0.05 s in all, however long
        // they take to run.
        for (int frame = 0; frame < 3; ++frame) {
            run->clock->Advance(1.0 / 60);
            run->runtime.RunFrame();
        }
    }
    return 0;
}
