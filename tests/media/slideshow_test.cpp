/*
 * Puts a two-picture cross-fader, the slideshow that feeds it and the side move of its pictures
 * through a small scene loaded from text. The slideshow draws a queue of indices into its image
 * list, keeps loaded textures in a bounded cache and hands one slide at a time to the fader.
 * Slides are told apart by the width of their picture. Tests change the list or the timing first
 * and then switch the Slides object off and on, which starts the show anew.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "media/slideshow/background_slideshow.h"
#include "media_test.h"

namespace {

using testing::ElementsAre;

// A 1000 x 800 frame with the two pictures of a cross-fader, each sized and moved by a side move.
constexpr std::string_view kBackground = R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Frame", "rect": {"size": [1000, 800]}, "children": [
      {"name": "One", "active": false, "rect": {},
       "components": [{"type": "RawImage"}, {"type": "RandowUiSideMove", "m_AspectMode": "EnvelopeParent"}]},
      {"name": "Two", "active": false, "rect": {},
       "components": [{"type": "RawImage"}, {"type": "RandowUiSideMove", "m_AspectMode": "EnvelopeParent"}]}]},
    {"name": "Slides", "components": [
      {"type": "BackgroundRawImageFader", "background1": "/Canvas/Frame/One", "background2": "/Canvas/Frame/Two"},
      {"type": "BackgroundDiaporama", "fader": ".", "fadeTime": 1, "changeRate": 2}]}]}])";

/// The lower right point alone, or with the top left one.
RandowUiSideMove::MovePoints LowerRightAnd(bool topLeft) {
    // lowerRight isn't written here, so it has to be on by default: the drift test needs two
    // points from LowerRightAnd(true). A further point that is on by default would have to be
    // cleared here too.
    RandowUiSideMove::MovePoints points;
    points.topCenter = points.topRight = points.middleLeft = points.middleRight = false;
    points.lowerLeft = points.lowerCenter = false;
    points.topLeft = topLeft;
    return points;
}

class SlideshowTest : public Testing::MediaTest {
protected:
    SlideshowTest() {
        // Each width is unique: Slide0 is 4 pixels wide, Slide7 is 11 and Slide11 is 15.
        // FrontSlide takes the 4 off again, so change both together.
        for (int i = 0; i < 12; ++i) WritePicture(fmt::format("content/backgrounds/Slide{}.png", i), 4 + i, 2);
        LoadScene(kBackground);
        Slides().SetSeed(7);
    }

    BackgroundDiaporama& Slides() const { return At<BackgroundDiaporama>("/Canvas/Slides"); }
    BackgroundRawImageFader& Fader() const { return At<BackgroundRawImageFader>("/Canvas/Slides"); }
    /// The slides 0 to count - 1, wide twice as high.
    void UseSlides(int count) {
        Slides().imageList.clear();
        for (int i = 0; i < count; ++i) Slides().imageList.push_back({fmt::format("backgrounds/Slide{}", i), 2, 1});
    }
    /// The slide shown in front, by the width of its picture; -1 for none.
    int FrontSlide() const {
        const Engine::RawImage* front = Fader().Back();  // the roles swap once a fade has ended
        return front && front->texture ? front->texture->Width() - 4 : -1;
    }
};

TEST_F(SlideshowTest, NoCycleStartsWithTheSlideThatEndedTheOneBefore) {
    UseSlides(3);
    std::optional<std::size_t> previousLast;
    // With three slides a plain shuffle would open with the previous last one about once in three
    // cycles, so 200 cycles leave it practically no chance to pass by luck.
    for (int cycle = 0; cycle < 200; ++cycle) {
        Slides().InitQueue();
        const auto& queue = Slides().QueueList();
        ASSERT_EQ(queue.size(), 3U);
        if (previousLast) EXPECT_NE(queue.front(), *previousLast) << "cycle " << cycle;
        EXPECT_EQ(Slides().LastBackground(), queue.back());
        previousLast = queue.back();
    }
    // A lone slide has to repeat, so here the rule gives way and the queue still holds index 0.
    UseSlides(1);
    Slides().InitQueue();
    EXPECT_THAT(Slides().QueueList(), ElementsAre(0U));
    UseSlides(0);
    Slides().InitQueue();
    EXPECT_TRUE(Slides().QueueList().empty());
}

TEST_F(SlideshowTest, TheCacheKeepsTheNewestTexturesAndALookupMovesNone) {
    Slides().cacheSize = 3;
    for (const char* path : {"a", "b", "c"}) Slides().AddCached(path, {});
    // Looking up a doesn't renew it: when d arrives as the fourth entry, a is still the oldest and
    // is dropped, leaving d, c, b.
    EXPECT_TRUE(Slides().hasCached("a"));
    Slides().AddCached("d", {});
    EXPECT_THAT(Slides().CachedPaths(), ElementsAre("d", "c", "b"));
    // Adding a path already held moves it to the front instead of storing it twice, so nothing is
    // pushed out: d, c, b becomes b, d, c.
    Slides().AddCached("b", {});
    EXPECT_THAT(Slides().CachedPaths(), ElementsAre("b", "d", "c"));
    EXPECT_FALSE(Slides().GetCached("a"));
}

TEST_F(SlideshowTest, TwelveSlidesPassThroughACacheOfTenAndEachCrossFadeShowsTheNext) {
    UseSlides(12);
    ObjectAt("/Canvas/Slides").SetActive(false);
    ObjectAt("/Canvas/Slides").SetActive(true);
    std::vector<int> shown;
    for (int slide = 0; slide < 12; ++slide) {
        // Both waits are needed, in this order. Waiting for the end alone would succeed at once
        // between two fades, and the same slide would be read twice.
        ASSERT_TRUE(RunUntil([&] { return Fader().IsFading(); }));
        ASSERT_TRUE(RunUntil([&] { return !Fader().IsFading(); }));
        shown.push_back(FrontSlide());
        EXPECT_FALSE(Fader().Front()->Owner().IsActive()) << "The picture beneath goes once the fade has ended.";
    }
    // The whole cycle was shown, each slide once; the cache holds the ten loaded last.
    std::vector<int> sorted = shown;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const std::vector<std::string> cached = Slides().CachedPaths();
    ASSERT_EQ(cached.size(), 10U);
    // The cache lists the newest first and shown the oldest first, so cached[0] is compared with
    // shown[11] and cached[9] with shown[2]; shown[0] and shown[1] have been pushed out.
    for (std::size_t i = 0; i < cached.size(); ++i)
        EXPECT_EQ(cached[i], fmt::format("backgrounds/Slide{}", shown[11 - i]));

    // Disabled, it lets go of its textures and both pictures.
    ObjectAt("/Canvas/Slides").SetActive(false);
    EXPECT_TRUE(Slides().CachedPaths().empty());
    EXPECT_FALSE(At<Engine::RawImage>("/Canvas/Frame/One").texture);
    EXPECT_FALSE(At<Engine::RawImage>("/Canvas/Frame/Two").texture);
}

TEST_F(SlideshowTest, ASlideIsSkippedWhileTheFaderIsStillBusy) {
    UseSlides(1);
    Slides().fadeTime = 3;
    ObjectAt("/Canvas/Slides").SetActive(false);
    ObjectAt("/Canvas/Slides").SetActive(true);
    // Fades start at 0 s and 4 s; the slide due at 2 s finds the first still running and is skipped.
    ASSERT_TRUE(RunUntil([&] { return Fader().IsFading(); }));
    std::vector<bool> fading;
    for (int i = 0; i < 8; ++i) {
        // The first short step puts the samples at 0.25 s, 0.75 s and so on to 3.75 s, clear of
        // the changes at 3 s and 4 s. Six fall within the 3 s fade, the last two in the pause
        // after it.
        RunFor(i == 0 ? 0.25 : 0.5);
        fading.push_back(Fader().IsFading());
    }
    EXPECT_THAT(fading, ElementsAre(true, true, true, true, true, true, false, false));
    RunFor(0.5);
    EXPECT_TRUE(Fader().IsFading()) << "The slide due at 4 s fades in.";
    EXPECT_FALSE(Fader().Fade({}, 1, 1, 1));
}

TEST_F(SlideshowTest, APictureCoversOrFitsItsParentByItsProportions) {
    struct Case {
        RandowUiSideMove::AspectMode mode;
        float ratio;
        Engine::Vec2 size;
    };
    using Mode = RandowUiSideMove::AspectMode;
    Engine::SceneObject& one = ObjectAt("/Canvas/Frame/One");
    one.SetActive(true);
    auto& move = one.Require<RandowUiSideMove>();
    // The frame is 1000 x 800. At ratio 2 its full width gives a height of 500, which fits inside;
    // to cover the frame the height must be 800 and so the width 1600. At 0.5 the full width would
    // need a height of 2000, so fitting goes by the height.
    for (const Case& c : {Case{Mode::EnvelopeParent, 2, {1600, 800}}, Case{Mode::FitInParent, 2, {1000, 500}},
                          Case{Mode::EnvelopeParent, 1, {1000, 1000}}, Case{Mode::FitInParent, 1, {800, 800}},
                          Case{Mode::FitInParent, 0.5f, {400, 800}}}) {
        move.SetAspectMode(c.mode);
        move.SetAspectRatio(c.ratio);
        const Engine::Vec2 size = one.Require<Engine::UiRect>().Size();
        EXPECT_FLOAT_EQ(size.x, c.size.x) << static_cast<int>(c.mode) << " " << c.ratio;
        EXPECT_FLOAT_EQ(size.y, c.size.y) << static_cast<int>(c.mode) << " " << c.ratio;
    }
}

TEST_F(SlideshowTest, APictureDriftsBetweenTwoOfItsPointsAndThenRests) {
    Engine::SceneObject& one = ObjectAt("/Canvas/Frame/One");
    auto& move = one.Require<RandowUiSideMove>();
    // Set while the object is inactive, because activating it already starts a drift from the
    // points chosen then.
    move.movePoints = LowerRightAnd(true);
    one.SetActive(true);
    move.StartRandomMove();
    ASSERT_TRUE(move.IsEnabled());
    const Engine::Vec2 from = move.AvailableMovePoints()[move.StartPoint()] * 25.0f;
    const Engine::Vec2 to = move.AvailableMovePoints()[move.EndPoint()] * 25.0f;
    EXPECT_EQ(std::abs(from.x), 25);
    EXPECT_EQ(from, -to) << "The drift goes from one corner to the other.";
    auto& rect = one.Require<Engine::UiRect>();
    // About halfway through a drift of roughly 5 s the picture crosses the centre. The second run
    // goes past the end, where the position must equal the point exactly and the move switches
    // itself off.
    RunFor(2.5);
    EXPECT_NEAR(rect.LocalPosition().x, 0, 0.5f);
    EXPECT_TRUE(move.IsEnabled());
    RunFor(2.7);
    EXPECT_EQ(rect.LocalPosition(), to);
    EXPECT_FALSE(move.IsEnabled());
}

TEST_F(SlideshowTest, ASeedInTheSceneGivesTheSameOrderAndDriftsOnEveryLoad) {
    // What one load shows: the order of three cycles of six slides, then the points of five drifts.
    const auto play = [&](int slideSeed, int driftSeed) {
        std::string scene(kBackground);
        // The seed is spliced into the scene text, so this key must stay spelled as it is in
        // kBackground: if it isn't found, replace throws std::out_of_range.
        scene.replace(scene.find(R"("changeRate": 2)"), 0, fmt::format(R"("seed": {}, )", slideSeed));
        const std::string move = R"({"type": "RandowUiSideMove", )";
        // find stops at the first match, so One alone gets the drift seed.
        scene.replace(scene.find(move) + move.size(), 0, fmt::format(R"("seed": {}, )", driftSeed));
        LoadScene(scene);
        UseSlides(6);
        std::vector<int> seen;
        for (int cycle = 0; cycle < 3; ++cycle) {
            Slides().InitQueue();
            for (std::size_t slide : Slides().QueueList()) seen.push_back(static_cast<int>(slide));
        }
        ObjectAt("/Canvas/Frame/One").SetActive(true);
        auto& side = At<RandowUiSideMove>("/Canvas/Frame/One");
        for (int drift = 0; drift < 5; ++drift) {
            side.StartRandomMove();
            seen.insert(seen.end(), {side.StartPoint(), side.EndPoint()});
        }
        return seen;
    };
    const std::vector<int> first = play(3, 4);
    EXPECT_EQ(play(3, 4), first);
    EXPECT_NE(play(3, 5), first) << "The side move follows its own seed.";
    EXPECT_NE(play(9, 4), first) << "The order follows the slideshow's seed.";
}

TEST_F(SlideshowTest, ASideMoveWithFewerThanTwoPointsSaysSoAndStops) {
    auto& move = At<RandowUiSideMove>("/Canvas/Frame/One");
    move.movePoints = LowerRightAnd(false);
    ObjectAt("/Canvas/Frame/One").SetActive(true);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Not enought points set")));
    EXPECT_FALSE(move.IsEnabled());
    move.StartRandomMove();
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Not enought points set")));
    EXPECT_FALSE(move.IsEnabled());
}

}  // namespace
