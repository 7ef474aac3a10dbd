/*
 * Decides whether the conditions of "until" and "expect" hold, and reads the values that steps
 * remember. Check takes a condition apart by its keys: fields go through ReadObjectField or
 * ReadAssetField to Compare, pictures to CompareWithScreenshot, live counts to CheckLive, and what
 * no key claims is taken as a target on the screen. No value returned means that the condition
 * holds; a text says why it does not, and "until" may try again. Fail is for conditions that
 * cannot be judged and ends the step at once.
 */
#include "engine/journey/journey_state.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <regex>

#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/world.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "engine/render/gpu_counts.h"

namespace Engine {

using namespace JourneyPlay;

namespace {

/// The pixels of a region given in fractions from the bottom left: first column and row, and past the last.
std::array<int, 4> RegionPixels(const Picture& picture, const Json& region) {
    // Width and height are at least one pixel, and the result is cut to the picture. In a picture
    // of 200 x 100, [0.5, 0.25, 0.25, 0.001] gives {100, 25, 150, 26}: the height of 0.1 becomes
    // 1. A region wholly outside comes out with its end before its start, so that loops over it do
    // not run.
    const Vec2 size(picture.Width(), picture.Height());
    const int x = static_cast<int>(region[0].get<float>() * size.x);
    const int y = static_cast<int>(region[1].get<float>() * size.y);
    const int w = std::max(1, static_cast<int>(region[2].get<float>() * size.x));
    const int h = std::max(1, static_cast<int>(region[3].get<float>() * size.y));
    return {std::max(0, x), std::max(0, y), std::min(picture.Width(), x + w), std::min(picture.Height(), y + h)};
}

// Averages each channel on the scale of the pixels, without bringing it to 0..1. An empty region
// gives zero instead of a division by zero.
Vec4 MeanColor(const Picture& picture, const Json& region) {
    const auto [x0, y0, x1, y1] = RegionPixels(picture, region);
    Vec4 sum(0);
    int count = 0;
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            const Pixel p = picture.At(column, row);
            sum += Vec4(p.r, p.g, p.b, p.a);
            ++count;
        }
    }
    return count ? sum / static_cast<float>(count) : Vec4(0);
}

// These are the Rec. 709 weights; they add up to 1, so the result stays on the scale of the
// colour: 255 in all three channels gives 255.
float Brightness(Vec4 color) {
    return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
}

/// The mean difference of the colour channels of two pictures of one size, over a region of the first and a
/// region of the same size in the second.
float MeanDifference(const Picture& a, const Picture& b, const Json& region, const Json& there) {
    const auto [x0, y0, x1, y1] = RegionPixels(a, region);
    const auto [u0, v0, u1, v1] = RegionPixels(b, there);
    // The regions are compared after they were cut to their pictures, so one that sticks out over
    // an edge no longer matches its partner and the pixels could not be paired.
    if (u1 - u0 != x1 - x0 || v1 - v0 != y1 - y0) Fail("the two regions compared must lie whole on the screen");
    double sum = 0;
    long count = 0;
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            // Moves the pixel's place from the first region to the second: with x0 = 100 and u0 =
            // 20, column 105 is compared with column 25.
            const Pixel p = a.At(column, row), q = b.At(column - x0 + u0, row - y0 + v0);
            // Alpha is left out, and each pixel counts as three values: a single pixel that is off
            // by 30 in red alone gives a mean of 10.
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            count += 3;
        }
    }
    return count ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

// The tolerance reaches numbers within nested lists, so [1, 2.0005] is near [1, 2] within 0.001.
// Lists of different length are never near, and texts, booleans and objects have to be equal.
bool Near(const Json& a, const Json& b, double within) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= within;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!Near(a[i], b[i], within)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

// Reads one field of a component when the condition names one, and of the object itself otherwise.
// What cannot be found fails the step, so "until" does not wait for an object to appear here.
Json JourneyPlayer::State::ReadObjectField(const Json& condition) {
    SceneObject* object = FindObject(condition["object"].get<std::string>());
    if (!object) {
        // The second search takes in inactive objects, so that a condition can also ask about one
        // that is switched off.
        object = Engine::FindObject(condition["object"].get<std::string>(), Inactive::Include);
    }
    if (!object) Fail("there is no object " + Shown(condition["object"]));
    const std::string field = condition.value("field", "active");
    Json fields;
    if (condition.contains("component")) {
        const TypeInfo* type = FindType(condition["component"].get<std::string>());
        if (!type) Fail("there is no type " + Shown(condition["component"]));
        Component* component = object->Get(*type);
        if (!component) Fail(object->Path() + " has no " + type->name);
        fields = FieldsOf(*component);
    } else {
        fields = FieldsOf(*object);
        // These entries are added to the object's own fields, or replace them where the names are
        // the same. "active" takes the parents into account: an active child of an inactive parent
        // reads false. "position" and "rotation" are the object's own in the world, while
        // "localPosition" and "scale" are relative to its parent.
        fields["active"] = object->IsActiveInHierarchy();
        const Vec3 p = object->Position(), local = object->LocalPosition(), scale = object->LocalScale();
        const Vec3 turned = ToEuler(object->Rotation());
        fields["position"] = {p.x, p.y, p.z};
        fields["localPosition"] = {local.x, local.y, local.z};
        fields["rotation"] = {turned.x, turned.y, turned.z};
        fields["scale"] = {scale.x, scale.y, scale.z};
    }
    const auto value = Member(fields, field);
    if (!value) Fail(fmt::format("{} has no field \"{}\"", object->Path(), field));
    return *value;
}

Json JourneyPlayer::State::ReadAssetField(const Json& condition) {
    auto asset = FindAsset(condition["asset"].get<std::string>());
    if (!asset) Fail("there is no asset " + Shown(condition["asset"]));
    // The field "value" is read when the condition names none.
    const auto value = Member(FieldsOf(*asset), condition.value("field", "value"));
    if (!value) Fail("the asset has no field " + Shown(condition["field"]));
    return *value;
}

// The tests present in the condition all have to hold, and the first that does not returns the
// value as text. With no test at all the result is that it holds, so a condition with just a field
// asks only that the field exists.
std::optional<std::string> JourneyPlayer::State::Compare(const Json& value, const Json& condition) {
    const double within = condition.value("within", 0.001);
    if (condition.contains("is") && !Near(value, condition["is"], within)) return Shown(value);
    // A bound is a number, or the name of a remembered one.
    const auto bound = [&](const char* name) {
        const Json& given = condition[name];
        // A name that was never remembered finds null here and so fails as no number.
        const Json& number = given.is_string() ? remembered[given.get<std::string>()] : given;
        if (!number.is_number()) Fail(fmt::format("\"{}\" is no number: {}", name, Shown(number)));
        return number.get<double>();
    };
    // The bound itself does not count as above. A value that is no number makes the test not hold
    // instead of failing the step, and the bound is then not looked up.
    if (condition.contains("above") && !(value.is_number() && value.get<double>() > bound("above")))
        return Shown(value);
    if (condition.contains("below") && !(value.is_number() && value.get<double>() < bound("below")))
        return Shown(value);
    if (condition.contains("contains")) {
        const std::string part = condition["contains"].get<std::string>();
        // A value that is no text is searched in its JSON form, so "1,2" is found in the list
        // [1,2].
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (text.find(part) == std::string::npos) return Shown(value);
    }
    // Compared exactly, without the tolerance that "is" has.
    if (condition.contains("sameAs") && value != remembered[condition["sameAs"].get<std::string>()])
        return Shown(value);
    if (condition.contains("differsFrom") && value == remembered[condition["differsFrom"].get<std::string>()])
        return Shown(value);
    return std::nullopt;
}

Picture JourneyPlayer::State::SavedScreenshot(const std::string& name) const {
    const std::filesystem::path file = settings.out / (name + ".png");
    if (!std::filesystem::exists(file)) Fail(fmt::format("there is no screenshot \"{}\" to compare with", name));
    DecodedPicture decoded = DecodePicture(ReadFile(file));
    if (!decoded) Fail(fmt::format("the screenshot {} cannot be read: {}", file.string(), decoded.error));
    // A member of a local variable is not moved by a plain return, so the move is written out to
    // spare a copy of the pixels.
    return std::move(decoded.picture);
}

// Needs "pixels" to be a list of four, which Check makes sure of before it calls. A picture of
// another size fails the step, because the same fractions would then cover other pixels.
std::optional<std::string> JourneyPlayer::State::CompareWithScreenshot(const Picture& now,
                                                                       const Json& condition) const {
    const Json& region = condition["pixels"];
    // In steps of the pixels' scale. The same key is read again for "color" in Check with another
    // default, so a "within" that is written out serves both.
    const float within = condition.value("within", 2.0f);
    for (const char* kind : {"differsFrom", "sameAs"}) {
        if (!condition.contains(kind)) continue;
        const Picture before = SavedScreenshot(condition[kind].get<std::string>());
        if (before.Width() != now.Width() || before.Height() != now.Height()) {
            Fail(fmt::format("the screenshot {} is {}x{}, the screen {}x{}", Shown(condition[kind]), before.Width(),
                             before.Height(), now.Width(), now.Height()));
        }
        // With "at", the region is compared with one of its size at that place of the screenshot.
        Json there = region;
        if (condition.contains("at")) {
            const Json& at = condition["at"];
            if (!at.is_array() || at.size() != 2) Fail("\"at\" takes [x, y] as fractions");
            there = Json::array({at[0], at[1], region[2], region[3]});
        }
        const float difference = MeanDifference(now, before, region, there);
        const bool differs = difference > within;
        // One test serves both kinds: with a difference of 5 and a tolerance of 2 differs is true,
        // so "differsFrom" holds and "sameAs" returns the reason. The string_view compares the
        // text and not the pointers.
        if (differs != (std::string_view(kind) == "differsFrom"))
            return fmt::format("it differs from it by {:.1f} on average", difference);
    }
    for (const char* kind : {"brighterThan", "darkerThan"}) {
        if (!condition.contains(kind)) continue;
        const Picture before = SavedScreenshot(condition[kind].get<std::string>());
        const float then = Brightness(MeanColor(before, region)), seen = Brightness(MeanColor(now, region));
        // The change has to exceed the tolerance: from 100, with 2 allowed, 101.5 is not yet
        // brighter and 97 is darker. "at" plays no part here; both pictures are read at the same
        // region.
        const bool holds = std::string_view(kind) == "brighterThan" ? seen > then + within : seen < then - within;
        if (!holds) return fmt::format("its brightness is {:.1f}, and was {:.1f}", seen, then);
    }
    return std::nullopt;
}

// Counts only once no work is pending, since loads under way would shift the numbers. The waiting
// runs frames, so a "memory" condition can move the application on even under "expect". The minute
// is real time.
Json JourneyPlayer::State::LiveNow() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PendingWork::Any()) {
        if (std::chrono::steady_clock::now() > giveUp)
            Fail("work was still pending after a minute: nothing was counted");
        Frame();
    }
    const LiveCounts counts = Runtime::Current().Counts();
    return {{"objects", counts.objects},
            {"components", counts.components},
            {"assets", counts.assets},
            {"subscriptions", counts.subscriptions},
            {"routines", counts.routines},
            {"graphics resources", LiveGpuResources()},
            {"referable objects", Object::LiveCount()}};
}

std::optional<std::string> JourneyPlayer::State::CheckLive(const Json& condition) {
    const std::string name = condition["memory"].get<std::string>();
    const auto was = remembered.find(name);
    // This key marks a value that LiveNow made; a field remembered under the same name is refused.
    if (was == remembered.end() || !was->second.contains("referable objects")) {
        Fail("no live counts were remembered as " + Shown(name));
    }
    const Json now = LiveNow();
    std::vector<std::string> grown;
    for (const auto& [what, count] : now.items()) {
        // Only growth counts, and fewer than before is fine: 120 objects remembered and 123 now
        // give "3 more objects".
        const int more = count.get<int>() - was->second[what].get<int>();
        if (more > 0) grown.push_back(fmt::format("{} more {}", more, what));
    }
    if (grown.empty()) return std::nullopt;
    return fmt::format("{} than at \"{}\"", fmt::join(grown, ", "), name);
}

std::optional<std::string> JourneyPlayer::State::Check(const Json& condition) {
    // Two entries that start with a number are a point on the screen and go on to the target test
    // at the end. Other lists hold when their parts all do, and stop at the first that does not;
    // an empty list holds.
    if (condition.is_array() && !(condition.size() == 2 && condition[0].is_number())) {
        for (const Json& part : condition) {
            if (auto why = Check(part)) return why;
        }
        return std::nullopt;
    }
    if (condition.is_object() && condition.contains("not")) {
        // Turns the answer round, but not a Fail, which still ends the step from inside a "not".
        if (Check(condition["not"])) return std::nullopt;
        return "it holds: " + Shown(condition["not"]);
    }
    if (condition.is_object() && condition.contains("memory")) return CheckLive(condition);
    if (condition.is_object() && condition.contains("scene")) {
        if (Service<Scenes>().FindLoaded(condition["scene"].get<std::string>())) return std::nullopt;
        return "the scene is not loaded";
    }
    // Without "field" an object is not read here but taken as a target further down.
    if (condition.is_object() && condition.contains("object") && condition.contains("field")) {
        const Json value = ReadObjectField(condition);
        if (auto was = Compare(value, condition)) return "it is " + *was;
        return std::nullopt;
    }
    if (condition.is_object() && condition.contains("asset")) {
        const Json value = ReadAssetField(condition);
        if (auto was = Compare(value, condition)) return "it is " + *was;
        return std::nullopt;
    }
    if (condition.is_object() && condition.contains("log")) {
        if (log.Contains(Expand(condition["log"].get<std::string>()))) return std::nullopt;
        return "no line says so";
    }
    if (condition.is_object() && condition.contains("file")) {
        const std::filesystem::path pattern = Expand(condition["file"].get<std::string>());
        std::regex glob(std::regex_replace(pattern.filename().string(), std::regex(R"(\*)"), ".*"));
        std::error_code error;
        // A folder that does not exist yet yields no entries and no exception, so "until" can wait
        // for it as for the file.
        for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error)) {
            if (!std::regex_match(entry.path().filename().string(), glob)) continue;
            // With "contains" the search goes on until one of the matching files holds the text;
            // without it the first match is enough.
            if (!condition.contains("contains")) return std::nullopt;
            if (ReadFile(entry.path()).find(condition["contains"].get<std::string>()) != std::string::npos)
                return std::nullopt;
        }
        return "there is no such file";
    }
    if (condition.is_object() && condition.contains("opened")) {
        const std::string part = condition["opened"].get<std::string>();
        if (std::ranges::any_of(opener->opened, [&](const std::string& url) { return url.find(part) != url.npos; }))
            return std::nullopt;
        return opener->opened.empty() ? "nothing was opened" : "only " + Shown(opener->opened) + " was opened";
    }
    if (condition.is_object() && condition.contains("pixels")) {
        RenderSystem* system = RenderSystem::Find();
        // A returned reason and not a Fail, so "until" can wait for the first drawing.
        if (!system) return "nothing is drawn";
        const Picture picture = system->CaptureNow();
        const Json& region = condition["pixels"];
        if (!region.is_array() || region.size() != 4) Fail("\"pixels\" takes [x, y, width, height] as fractions");
        if (auto why = CompareWithScreenshot(picture, condition)) return why;
        const Vec4 mean = MeanColor(picture, region);
        if (condition.contains("color")) {
            const auto wanted = ParseHtmlColor(condition["color"].get<std::string>());
            if (!wanted) Fail("the colour " + Shown(condition["color"]) + " is not one");
            // The parsed colour is brought to the 0..255 scale of the mean. The channels are
            // judged one by one: with the default of 16, a red of 210 passes for a wanted 200 and
            // one of 217 does not. Alpha is not compared.
            const Vec4 expected = Vec4(wanted->r, wanted->g, wanted->b, 1) * 255.0f;
            const float within = condition.value("within", 16.0f);
            const Vec3 difference = glm::abs(Vec3(mean) - Vec3(expected));
            if (difference.x > within || difference.y > within || difference.z > within) {
                return fmt::format("its mean colour is ({:.0f}, {:.0f}, {:.0f})", mean.x, mean.y, mean.z);
            }
        }
        return std::nullopt;
    }
    // A target: it is on the screen.
    const Aim aim = Resolve(condition);
    // Being on the screen is not enough: the target must also be uncovered at the aimed point. The
    // raycast is made only to name what lies over it.
    if (!aim.onScreen) return "it is not on the screen";
    if (!Uncovered(aim)) {
        const auto hit = Service<PointerEvents>().Raycast(aim.point);
        return hit ? "it is covered by " + hit->graphic->Owner().Path() : std::string("it is covered");
    }
    return std::nullopt;
}

}  // namespace Engine
