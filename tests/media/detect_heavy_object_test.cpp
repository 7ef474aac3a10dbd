/*
 * Runs the heavy-object detector over a small building and checks three things: which object is
 * hidden at each moment, what the label counts, and what the results file holds once it is shared.
 * The fixture loads the scene, then swaps a recording plugin into the document behaviour, so the
 * share that ends the run lands in a vector. The main test samples the scene part of the way
 * through each object's turn, waits for the share, then reads the file back from the shared path.
 * The other tests use the same scene for the label's translation and for the ancestor paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/ranges.h>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "media/diagnostics/detect_heavy_object.h"
#include "media/documents/document_behaviour.h"
#include "media_test.h"

namespace {

using testing::ElementsAre;

/// Writes down the files that it is asked to share.
struct SharePlugin : VornPlugins::VornDocumentStandalonePlugin {
    // Returns an empty routine and never calls the result callback, so the path is noted during
    // the call itself.
    Engine::Routine ShareDocument(std::string filePath, std::string, std::string, VornPlugins::BoolResult) override {
        shared.push_back(filePath);
        return {};
    }
    std::vector<std::string> shared;
};

// Two floors of a building, each with one room; the second floor's room is hidden to begin with.
constexpr std::string_view kBuilding = R"([
  {"name": "Site", "children": [
    {"name": "Building", "children": [
      {"name": "Floor1", "children": [{"name": "Room1"}]},
      {"name": "Floor2", "children": [{"name": "Room2", "active": false}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "rect": {}, "components": [{"type": "Label"}]}]},
  {"name": "Tester", "components": [
    {"type": "VornDocumentBehaviour"},
    {"type": "DetectHeavyObject", "root": "/Site/Building", "fpsTestDuration": 0.25, "routineLeftLabel": "/Canvas/Left",
     "vornDocumentBehaviour": "."}]}])";

class DetectHeavyObjectTest : public Testing::MediaTest {
protected:
    DetectHeavyObjectTest() {
        plugin = std::make_shared<SharePlugin>();
        LoadScene(kBuilding);
        // Comes after LoadScene, because the behaviour that receives the plugin exists only once
        // the scene is loaded.
        At<VornDocumentBehaviour>("/Tester").doc = plugin;
    }

    DetectHeavyObject& Tester() const { return At<DetectHeavyObject>("/Tester"); }
    /// The objects of the building that are hidden now, by name.
    std::vector<std::string> Hidden() const {
        std::vector<std::string> hidden;
        for (const char* path : {"/Site/Building", "/Site/Building/Floor1", "/Site/Building/Floor2",
                                 "/Site/Building/Floor1/Room1", "/Site/Building/Floor2/Room2"}) {
            // IsActive reads the object's own flag: while Building is hidden, its floors still
            // count as shown, which is why the first sample is "Building+Room2" alone.
            if (!ObjectAt(path).IsActive()) hidden.push_back(ObjectAt(path).Name());
        }
        return hidden;
    }

    std::shared_ptr<SharePlugin> plugin;
};

TEST_F(DetectHeavyObjectTest, EachObjectIsHiddenInTurnBreadthFirstAndTheResultsAreShared) {
    // Each test hides its object for 1.25 s; half way through, what is hidden and what the label shows.
    std::vector<std::string> hidden;
    std::vector<std::string> left;
    RunFrames(2);
    for (int test = 0; test < 5; ++test) {
        // 0.6 + 0.65 = 1.25 s, one whole turn per pass, so the sampling point does not drift from
        // one object to the next.
        RunFor(0.6);
        const std::vector<std::string> now = Hidden();
        hidden.push_back(now.empty() ? "-" : fmt::format("{}", fmt::join(now, "+")));
        left.push_back(At<Engine::Label>("/Canvas/Left").Text());
        RunFor(0.65);
    }
    // The second floor's room is hidden throughout.
    EXPECT_THAT(hidden, ElementsAre("Building+Room2", "Floor1+Room2", "Floor2+Room2", "Room1+Room2", "Room2"));
    // The count fits a breadth-first queue that grows as it is walked: the current object plus
    // those waiting. Building has 2 floors behind it (3), Floor1 has Floor2 and Room1 (3), Floor2
    // has two rooms (3), Room1 has Room2 (2), and Room2 has none (1).
    EXPECT_THAT(left, ElementsAre("3 left", "3 left", "3 left", "2 left", "1 left"));

    ASSERT_TRUE(RunUntil([&] { return !plugin->shared.empty(); }));
    EXPECT_THAT(Hidden(), ElementsAre("Room2")) << "A hidden object stays hidden after its test.";
    const std::string path = DetectHeavyObject::ResultPath();
    EXPECT_THAT(plugin->shared, ElementsAre(path));
    EXPECT_TRUE(log.Contains("+++++++++ SAVE DATA"));
    EXPECT_TRUE(log.Contains("+++++++++ OPEN DOC"));

    const Engine::Json results = Engine::Json::parse(Engine::ReadFile(path));
    const Engine::Json& objects = results.at("objectDatas");
    ASSERT_EQ(objects.size(), 5U);
    std::vector<std::string> names, parents;
    for (const Engine::Json& object : objects) {
        names.push_back(object.at("name"));
        parents.push_back(object.at("parentName"));
        // The clock runs at 64 frames a second: every sample reads 64, below the minimum's start of 100.
        EXPECT_EQ(object.at("fpsAverage"), 64);
        EXPECT_EQ(object.at("fpsMin"), 64);
        EXPECT_EQ(object.at("fpsMax"), 64);
    }
    EXPECT_THAT(names, ElementsAre("Building", "Floor1", "Floor2", "Room1", "Room2"));
    EXPECT_THAT(parents, ElementsAre("Site/", "Site/Building/", "Site/Building/", "Site/Building/Floor1/",
                                     "Site/Building/Floor2/"));
    EXPECT_EQ(results.begin().key(), "objectDatas");
    // In alphabetical order "fpsAverage" would come first, so this checks that the keys stay in
    // the order they were written.
    EXPECT_EQ(objects[0].begin().key(), "name");
}

TEST_F(DetectHeavyObjectTest, TheTestsLeftAreCountedInTheVisitorsLanguage) {
    // %%NUMBER is the placeholder that the count replaces: "%%NUMBER left" is shown as "3 left".
    Engine::Service<Engine::Localisation>().LoadTable(
        "Studio", R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
                      "terms": {"LEFT": {"en": "%%NUMBER left", "fr": "%%NUMBER à mesurer"}}})",
        "a test");
    struct Case {
        const char* term;
        const char* language;
        const char* shown;
    };
    // An unknown term and an empty one both fall back to the English wording, even when the
    // language is French.
    const Case cases[] = {{"Studio/LEFT", "fr", "3 à mesurer"}, {"Studio/LEFT", "en", "3 left"},
                          {"Studio/MISSING", "fr", "3 left"}, {"", "fr", "3 left"}};
    for (const Case& c : cases) {
        Engine::Service<Engine::Localisation>().SetLanguage(c.language);
        Tester().routineLeftTerm = c.term;
        // One frame is enough for a changed term or language to show, and so few frames pass that
        // the first object is still being tested, which keeps the number at 3.
        RunFrames(1);
        EXPECT_EQ(At<Engine::Label>("/Canvas/Left").Text(), c.shown) << c.term << " in " << c.language;
    }
}

TEST_F(DetectHeavyObjectTest, AnObjectWithoutAParentHasNoAncestors) {
    EXPECT_EQ(DetectHeavyObject::GetParents(ObjectAt("/Site")), "");
    // The path starts without a slash and ends with one, and it leaves out the object itself.
    EXPECT_EQ(DetectHeavyObject::GetParents(ObjectAt("/Site/Building/Floor2/Room2")), "Site/Building/Floor2/");
}

}  // namespace
