// Loading a scene file against merely parsing the same JSON, and how the cost grows with the size of the scene.

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets/content.h"
#include "engine/core/behaviour.h"
#include "engine/core/json.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

using namespace Engine;

/// Turns its object a little every frame.
class Turntable : public Behaviour {
public:
    // The names given here are the keys that SceneText writes for this component, so the two must
    // change together.
    static void Describe(TypeBuilder<Turntable>& type) {
        type.Field("speed", &Turntable::speed).Field("axis", &Turntable::axis);
    }

    float speed = 10;
    Vec3 axis{0, 1, 0};

private:
    // Scaling by the frame's time makes the turn depend on elapsed time and not on the number of
    // frames: a speed of 10 over half a second turns by 5.
    void OnUpdate() override { Owner().Turn(AngleAxis(speed * Time::Delta(), axis)); }
};

/// Lights what it points at.
class Spotlight : public Component {
public:
    static void Describe(TypeBuilder<Spotlight>& type) {
        type.Field("intensity", &Spotlight::intensity).Field("color", &Spotlight::color).Field("aim", &Spotlight::aim);
    }

    float intensity = 1;
    Color color;
    // The scene text gives this as a relative path: "." on the group object itself and ".." on its
    // children, so both lead to the group.
    Handle<SceneObject> aim;
};

ENGINE_REGISTER(Turntable, Spotlight);

/// A scene of groups of ten objects, each with a turntable and a spotlight aimed at its group.
std::string SceneText(int objects) {
    std::string text = R"({"objects": [)";
    // Whole groups only: a count of 25 would give two groups, 20 objects.
    for (int group = 0; group < objects / 10; ++group) {
        // Leaves the object's closing brace out, so that the caller can add children first. The
        // values vary with the index; group 123, for example, stands at x 23 and z 1.
        auto object = [&](int index, std::string_view aim) {
            return fmt::format(R"({{"name": "Item{}", "position": [{}, 0, {}], "rotation": [0, {}, 0], "tag": "Shelf",)"
                               R"( "components": [{{"type": "Turntable", "speed": {}, "axis": [0, 1, 0]}},)"
                               R"( {{"type": "Spotlight", "intensity": 0.{}, "color": "#ffcc{:02x}", "aim": "{}"}}])",
                               index, group % 100, group / 100, index % 360, index % 7 + 1, index % 9 + 1, index % 256,
                               aim);
        };
        text += fmt::format("{}{}, \"children\": [", group ? ", " : "", object(group * 10, "."));
        // The group object is number 0 of its ten, so nine children follow, and each gets its
        // missing brace here.
        for (int child = 1; child < 10; ++child)
            text += (child > 1 ? ", " : "") + object(group * 10 + child, "..") + "}";
        text += "]}";
    }
    return text + "]}";
}

}  // namespace

int main() {
    Log::SetPrintedLevel(Log::Level::Warning);
    Testing::TempFolder folder;
    Runtime runtime(std::make_shared<ManualClock>());
    auto& scenes = Service<Scenes>();
    auto& content = Service<Content>();

    const std::string small = SceneText(5'000);
    const std::string large = SceneText(50'000);
    folder.Write("scenes/Small.json", small);
    folder.Write("scenes/Large.json", large);
    folder.Write("scenes/Empty.json", R"({"objects": []})");
    content.MountFolder(folder.Path());

    // Throws on failure, since a load that gave up early would otherwise count as a fast one.
    auto load = [&scenes](const char* name) {
        if (!scenes.Load(name)) throw Error("The benchmark scene {} did not load.", name);
    };
    // Runs untimed before each measured load, so that every run starts from the empty scene and
    // not from the big one of the run before.
    auto empty = [&] { load("Empty"); };

    // Parses the text already in memory, so no file access is part of this baseline.
    const double parsing = Bench::Fastest([&] { static_cast<void>(ParseJson(small, "scenes/Small.json")); });
    const double smallLoad = Bench::Fastest([&] { load("Small"); }, 5, empty);
    const double largeLoad = Bench::Fastest([&] { load("Large"); }, 3, empty);
    empty();

    Bench::Compare("scene-load 5,000 vs parsing", smallLoad, parsing, 3);
    // Ten times the objects may take up to twenty times as long, which leaves room for the cost
    // per object to double.
    Bench::Compare("scene-load 50,000 vs 5,000", largeLoad, smallLoad, 20);
    return Bench::ExitStatus();
}
