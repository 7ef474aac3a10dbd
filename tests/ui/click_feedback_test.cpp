// Feedback on clicks: flashes over skins, gradient runs, and colours that follow a button's state.

#include "foundation/data/variables.h"
#include "support/engine_test.h"
#include "ui/widgets/click_feedback.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// The two theme colours are written before a test makes its objects, because the components refer
// to them by path. White is the colour at rest and black the flash, which makes the red channel a
// measure of how far a flash has got.
class ClickFeedback : public EngineTest {
protected:
    ClickFeedback() {
        WriteContent("theme/Paper.json", R"({"type": "ColorVariable", "defaultValue": "#FFFFFF"})");
        WriteContent("theme/Flash.json", R"({"type": "ColorVariable", "defaultValue": "#000000"})");
    }
};

TEST_F(ClickFeedback, AFlashPausesTheSkinRunsThereAndBackAndIgnoresAClickMeanwhile) {
    Make(R"({"name": "Tile", "components": [{"type": "Image"}, {"type": "Button"},
             {"type": "SkinUiGraphics", "mBindingData": "theme/Paper"},
             {"type": "ColorGraphicClickAnimation", "items": [{"mBindingTarget": "./:Image", "mBindingData": "theme/Flash"}]}]})");
    auto& flash = At<ColorGraphicClickAnimation>("/Tile");
    auto& image = At<Image>("/Tile");
    int starts = 0, ends = 0;
    // The subscriptions are held in named locals so that they last for the whole test, and the
    // counters they refer to are declared before them and outlive them.
    const Subscription a = flash.onStart.Subscribe([&] { ++starts; });
    const Subscription b = flash.onEnd.Subscribe([&] { ++ends; });
    flash.OnSubmit();
    // Halfway through the flash the image should be close to black, hence a red value under 0.2 on
    // the way from 1 to 0 and back.
    RunFor(0.15);
    EXPECT_LT(image.GetColor().r, 0.2f) << "near the flash colour halfway";
    EXPECT_FALSE(At<Skin::SkinUiGraphics>("/Tile").IsEnabled()) << "the skin waits";
    // The second click comes at 0.15 s and the run is over by 0.4 s. Had it started another run,
    // the counts of starts and ends would not both be one.
    flash.OnSubmit();
    RunFor(0.25);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(At<Skin::SkinUiGraphics>("/Tile").IsEnabled());
    EXPECT_EQ(image.GetColor(), Colors::White);

    // A button that cannot be used also blocks its feedback: the submit leaves the state off.
    At<Button>("/Tile").SetInteractable(false);
    flash.OnSubmit();
    EXPECT_FALSE(flash.State());
}

TEST_F(ClickFeedback, AGradientRunShowsItsEndStateWhenCutOff) {
    WriteContent("theme/Pulse.json", R"({"type": "GradientVariable", "defaultValue": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}]}})");
    Make(R"({"name": "Dot", "components": [{"type": "Image"},
             {"type": "GradientGraphicClickAnimation", "mBindingData": "theme/Pulse"}]})");
    auto& pulse = At<GradientGraphicClickAnimation>("/Dot");
    EXPECT_EQ(At<Image>("/Dot").GetColor(), Color(1, 0, 0, 1)) << "at rest, the gradient's start";
    pulse.OnSubmit();
    RunFor(0.1);
    std::vector<bool> states;
    // Subscribed after the run began, so the change to true is not recorded and the list holds
    // just the false that ends it.
    const Subscription heard = pulse.onStateChange.Subscribe([&](bool on) { states.push_back(on); });
    // Cut off at 0.1 s, the image jumps to the last key, blue, instead of keeping the mixture it
    // had reached.
    pulse.SetEnabled(false);
    EXPECT_EQ(At<Image>("/Dot").GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(states, (std::vector<bool>{false}));
}

TEST_F(ClickFeedback, ARunOfNoLengthEndsAtOnceAndLeavesTheControlReadyForTheNextClick) {
    WriteContent("theme/Pulse.json", R"({"type": "GradientVariable", "defaultValue": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}]}})");
    // Zero and a negative length must behave alike, with start and end both inside OnSubmit().
    for (const float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        auto& dot = Make(fmt::format(R"({{"name": "Dot", "components": [{{"type": "Image"}},
                 {{"type": "GradientGraphicClickAnimation", "mBindingData": "theme/Pulse", "duration": {0}}}]}})", seconds));
        auto& tile = Make(fmt::format(R"({{"name": "Tile", "components": [{{"type": "Image"}},
                 {{"type": "SkinUiGraphics", "mBindingData": "theme/Paper"}},
                 {{"type": "ColorGraphicClickAnimation", "duration": {0},
                   "items": [{{"mBindingTarget": "./:Image", "mBindingData": "theme/Flash"}}]}}]}})", seconds));
        auto& pulse = dot.Require<GradientGraphicClickAnimation>();
        auto& flash = tile.Require<ColorGraphicClickAnimation>();
        int ends = 0;
        const Subscription a = pulse.onEnd.Subscribe([&] { ++ends; });
        const Subscription b = flash.onEnd.Subscribe([&] { ++ends; });
        for (int click = 1; click <= 2; ++click) {
            pulse.OnSubmit();
            flash.OnSubmit();
            // Two components end once per click, so the shared counter reads 2 after the first
            // click and 4 after the second, before a frame has run.
            EXPECT_EQ(ends, 2 * click) << "both ended inside the click";
            EXPECT_FALSE(pulse.State());
            EXPECT_FALSE(flash.State());
            // NaN is unequal to everything, itself included, so this comparison would also fail
            // for a colour spoilt by a division by a zero length.
            EXPECT_EQ(dot.Require<Image>().GetColor(), Color(0, 0, 1, 1)) << "the gradient's end, a real colour";
            EXPECT_TRUE(tile.Require<Skin::SkinUiGraphics>().IsEnabled()) << "the skin is not left paused";
            EXPECT_EQ(tile.Require<Image>().GetColor(), Colors::White);
            RunFrames(1);
        }
        // The next length makes its own Dot and Tile. The references taken above are dead from
        // here on, while the two subscriptions are released afterwards, at the end of the loop
        // body.
        DestroyNow(dot);
        DestroyNow(tile);
    }
}

}  // namespace
}  // namespace Testing
