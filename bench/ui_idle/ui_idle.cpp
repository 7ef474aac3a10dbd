// A screen of 2,000 rectangles that does not change, against rebuilding all of it: an unchanged frame rebuilds no
// layout, mesh or text, and a fade changes no mesh.

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/scene/template.h"
#include "engine/platform/window.h"
#include "engine/ui/label.h"
#include "support/comparison.h"

namespace {

using namespace Engine;

/// 200 cards in a grid, each of a background, an image, a bar, a title, a figure and four more shapes.
std::string ScreenText() {
    // The cards are joined as text and put into the screen's list of children at the end. Braces
    // are doubled where the JSON needs one, because the text is also a format string.
    std::string cards;
    for (int card = 0; card < 200; ++card) {
        cards +=
            fmt::format(R"({}{{"name": "Card{}", "rect": {{}}, "components": [{{"type": "Image", "color": "#FFFFFF"}},
            {{"type": "VerticalLayout", "padding": {{"left": 4, "right": 4, "top": 4, "bottom": 4}}, "spacing": 2}}],
            "children": [
              {{"name": "Picture", "rect": {{}}, "components": [{{"type": "Image", "color": "#C8D0D0"}}]}},
              {{"name": "Bar", "rect": {{}}, "components": [{{"type": "Image", "color": "#2F6F73"}}]}},
              {{"name": "Title", "rect": {{}}, "components": [{{"type": "Label", "text": "Room {}", "fontSize": 12}}]}},
              {{"name": "Figure", "rect": {{}}, "components": [{{"type": "Label", "text": "{} m²", "fontSize": 10}}]}},
              {{"name": "A", "rect": {{}}, "components": [{{"type": "Image"}}]}},
              {{"name": "B", "rect": {{}}, "components": [{{"type": "Circle"}}]}},
              {{"name": "C", "rect": {{}}, "components": [{{"type": "Image"}}]}},
              {{"name": "D", "rect": {{}}, "components": [{{"type": "Image"}}]}},
              {{"name": "E", "rect": {{}}, "components": [{{"type": "Image"}}]}}]}})",
                        card ? "," : "", card, card + 1, 12 + card % 40);
    }
    // Twenty columns make ten rows of the 200 cards. With gaps of 4 they take 1,876 by 1,036,
    // which fits the screen of 1,920 by 1,080.
    return fmt::format(R"({{"name": "Screen", "rect": {{"position": [960, 540], "size": [1920, 1080]}},
        "components": [{{"type": "Canvas"}}],
        "children": [{{"name": "Fade", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
            "components": [{{"type": "CanvasGroup"}},
                           {{"type": "GridLayout", "cellSize": [90, 100], "spacing": [4, 4], "constraint": "FixedColumnCount",
                             "constraintCount": 20}}],
            "children": [{}]}}]}})",
                       cards);
}

}  // namespace

int main() {
    Log::SetPrintedLevel(Log::Level::Warning);
    // A context for the meshes; nothing is drawn, so that only our own code is timed.
    const auto window = OpenWindow({.title = "ui-idle", .size = {64, 64}, .headless = true});
    auto clock = std::make_shared<ManualClock>();
    // Declared outside the block, since it is still read after the runtime has gone.
    int status = 0;
    {
        Runtime runtime(clock);
        // Time moves only here, by a sixtieth of a second a frame, so the frames are the same
        // however fast the machine is.
        auto frame = [&] {
            clock->Advance(1.0 / 60);
            runtime.RunFrame();
        };
        SceneObject& screen = Instantiate(ValueReader::Parse(ScreenText(), "the benchmark screen"));
        // These frames do the first build of the new screen. They must come before the counters
        // are read, or that work would look like rebuilding in an idle frame.
        frame();
        frame();
        int rectangles = 0;
        // The text gives 200 cards of ten rectangles each, plus the screen and the fade, 2,002 in
        // all.
        screen.ForEachInTree(Inactive::Skip, [&](SceneObject& object) { rectangles += object.Get<UiRect>() ? 1 : 0; });

        auto& canvas = screen.Require<Canvas>();
        auto& pass = Service<UiPass>();
        const auto graphics = screen.FindAllInChildren<Graphic>();
        // Sums the builds of all graphics. A count only matters against an earlier one, so any
        // graphic that was built again shows up as a difference.
        auto graphicBuilds = [&] {
            int total = 0;
            for (Graphic* graphic : graphics) total += graphic->BuildCount();
            return total;
        };
        // Only marks things as out of date; the frame that follows does the work. It is passed as
        // the preparation step, so the marking itself isn't timed.
        auto rebuildAll = [&] {
            for (Graphic* graphic : graphics) graphic->SetVerticesDirty();
            if (auto* label = dynamic_cast<Label*>(graphics.front())) label->SetText(label->Text() + " ");
            MarkLayoutForRebuild(screen.Child(0).Require<UiRect>());
            // Each card has a layout of its own inside the grid, so marking the grid's rectangle
            // is followed by marking every card.
            for (SceneObject* card : screen.Child(0).Children()) MarkLayoutForRebuild(card->Require<UiRect>());
        };

        // The counts before the idle frames. The checks after the fade compare with them too, so
        // anything rebuilt in the idle frames is reported there again.
        const int layouts = LayoutRebuildCount();
        const int canvasBuilds = canvas.BuildCount();
        const int meshes = graphicBuilds();
        const int uploads = pass.meshUploads;
        const double idle = Bench::Fastest(frame, 50);
        // Reports a difference and carries on, so that one run shows every counter that moved, and
        // the program still fails at the end.
        auto check = [&status](std::string_view what, int before, int after) {
            if (before == after) return;
            std::fprintf(stderr, "%.*s: %d rebuilt where nothing changed\n", static_cast<int>(what.size()), what.data(),
                         after - before);
            status = 1;
        };
        check("layouts", layouts, LayoutRebuildCount());
        check("canvas draws", canvasBuilds, canvas.BuildCount());
        check("graphic meshes and texts", meshes, graphicBuilds());
        check("mesh uploads", uploads, pass.meshUploads);

        auto& fade = screen.Child(0).Require<CanvasGroup>();
        float alpha = 1;
        const double fading = Bench::Fastest(
            [&] {
                // Switches between 0.2 and 0.9, starting from 1, so the alpha really changes in
                // each of the 50 frames. Setting the same value again might test nothing.
                alpha = alpha > 0.5f ? 0.2f : 0.9f;
                fade.SetAlpha(alpha);
                frame();
            },
            50);
        check("meshes during a fade", uploads, pass.meshUploads);
        check("canvas draws during a fade", canvasBuilds, canvas.BuildCount());

        const double full = Bench::Fastest(frame, 5, rebuildAll);
        // Guards the baseline: if the marked frames had rebuilt nothing, the comparisons below
        // would measure one idle frame against another.
        if (LayoutRebuildCount() == layouts || canvas.BuildCount() == canvasBuilds) {
            std::fprintf(stderr, "The full rebuild rebuilt nothing: the baseline is wrong.\n");
            status = 1;
        }
        Bench::Report("ui-idle rectangles", rectangles, "");
        // The limit is a twentieth: when a full rebuild takes 10 ms, an idle frame may take 0.5
        // ms.
        Bench::Compare("ui-idle vs full rebuild", idle, full, 0.05);
        Bench::Compare("ui-idle fade vs full rebuild", fading, full, 0.05);
    }
    // Fails if either a counter moved or a time limit was missed.
    return std::max(status, Bench::ExitStatus());
}
