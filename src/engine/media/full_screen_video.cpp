/*
 * Shows a film over the scene in an overlay that is built once, then shown and hidden. Play
 * applies the current look, hides the previous picture and starts the VideoPlayer; its onPrepared
 * event then supplies the texture and sizes the picture. The film's end, an error, the close
 * button, the leaving keys and disabling the component all lead to Close, which raises onClosed.
 * While the overlay shows, OnUpdate repeats the layout each frame, so it follows changes of the
 * screen and its safe area.
 */
#include "engine/media/full_screen_video.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"

namespace Engine {

namespace {

// Glyphs of the icon font.
constexpr const char* kCloseIcon = "\xee\x97\x8d";  // U+E5CD
constexpr const char* kPlayIcon = "\xee\x80\xb7";   // U+E037
constexpr const char* kPauseIcon = "\xee\x80\xb4";  // U+E034

constexpr float kButtonSize = 96;
constexpr float kMargin = 24;
constexpr float kWaitingSize = 96;
constexpr double kWaitingTurnsPerSecond = 0.75;

// Adds a child with its rectangle set. Where the anchors coincide, `size` is the size itself;
// where they lie apart, it is added to the span between them, so anchors 0 to 1 with size 0 fill
// the parent.
SceneObject& Element(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    SceneObject& object = parent.AddChild(std::move(name));
    auto& rect = object.Add<UiRect>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

Image& Panel(SceneObject& object, Color color) {
    return object.Add<Image>([color](Image& image) { image.SetColor(color); });
}

Label& Icon(SceneObject& button, const char* glyph) {
    SceneObject& holder = Element(button, "Icon", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    return holder.Add<Label>([glyph](Label& label) {
        label.font = LoadAsset<Font>("fonts/MaterialIcons-Regular.ttf");
        label.fontSize = 48;
        label.alignment = Alignment::MiddleCenter;
        // The glyph covers the whole button, so it must let presses through to it.
        label.raycastTarget = false;
        label.SetText(glyph);
    });
}

}  // namespace

void FullScreenVideo::Describe(TypeBuilder<FullScreenVideo>& type) {
    type.Field("backgroundColor", &FullScreenVideo::backgroundColor)
        .Field("controlMode", &FullScreenVideo::controlMode)
        .Field("scalingMode", &FullScreenVideo::scalingMode)
        .Field("sortingOrder", &FullScreenVideo::sortingOrder)
        .Field("referenceResolution", &FullScreenVideo::referenceResolution)
        .Field("onClosed", &FullScreenVideo::onClosed)
        .Property("showing", &FullScreenVideo::IsShowing)
        .Operation("Play", &FullScreenVideo::Play)
        .Operation("Close", &FullScreenVideo::Close);
}

bool FullScreenVideo::IsShowing() const {
    return overlay && overlay->IsActive();
}

void FullScreenVideo::Build() {
    SceneObject& root = Owner().AddChild("Film overlay");
    // Stays inactive while its parts are put together; Play switches it on.
    root.SetActive(false);
    overlay = root;
    root.Add<UiRect>();
    // Made through its description: the canvas's own file is the one place that instantiates it.
    root.Add(*FindType(typeid(Canvas)), [this](Component& made) {
        auto& drawn = static_cast<Canvas&>(made);
        drawn.mode = CanvasMode::Overlay;
        drawn.sortingOrder = sortingOrder;
        canvas = drawn;
    });
    SceneObject& behind = Element(root, "Background", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    background = Panel(behind, backgroundColor);

    // Has no size until Place knows the film's dimensions.
    SceneObject& shown = Element(root, "Picture", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(0));
    picture = shown.Require<UiRect>();
    auto& image = shown.Add<RawImage>([](RawImage& raw) { raw.raycastTarget = false; });
    SceneObject& sign = Element(root, "Waiting", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(kWaitingSize));
    waiting = sign;
    sign.Add<Circle>([](Circle& arc) {
        arc.fill = false;
        arc.thickness = 8;
        arc.fillPercent = 25;
        arc.raycastTarget = false;
        arc.SetColor(Color{1, 1, 1, 0.85f});
    });
    // A film starts through Play, not through the overlay becoming active.
    player = root.Add<VideoPlayer>([](VideoPlayer& made) { made.playOnAwake = false; });
    // The end and an error both go through Close, so onClosed is raised for either.
    ended = player->onEndReached.Subscribe([this] { Close(); });
    failed = player->onError.Subscribe([this] { Close(); });
    // The image is captured as a handle and checked, since it can be destroyed separately from
    // this component.
    prepared = player->onPrepared.Subscribe([this, raw = Handle<RawImage>(image)] {
        if (raw) raw->texture = player->OutputTexture();
        if (raw) raw->SetMaterialDirty();
        if (waiting) waiting->SetActive(false);
        Place();
    });

    // Every control is made once; each film shows those of its own caller's mode (ApplyLook).
    const Color shade{0, 0, 0, 0.45f};
    {
        SceneObject& close =
            Element(root, "Close", Vec2(1), Vec2(1), Vec2(1), Vec2(-kMargin, -kMargin), Vec2(kButtonSize));
        closeRect = close.Require<UiRect>();
        Panel(close, shade);
        WhileAlive(close.Add<Button>().onClick.Subscribe([this] { Close(); }));
        Icon(close, kCloseIcon);
    }
    {
        SceneObject& play = Element(root, "Play", Vec2(0), Vec2(0), Vec2(0), Vec2(kMargin), Vec2(kButtonSize));
        playRect = play.Require<UiRect>();
        Panel(play, shade);
        WhileAlive(
            play.Add<Button>().onClick.Subscribe([this] { player->IsPlaying() ? player->Pause() : player->Play(); }));
        playIcon = Icon(play, kPauseIcon);

        // With a margin of 24 and a button of 96, the bar starts at 144, right of the play button,
        // and its width is the parent's less 168, which ends it 24 before the right edge. Its
        // bottom at 60 and height of 24 centre it on the button, at 72.
        SceneObject& bar = Element(root, "Position", Vec2(0, 0), Vec2(1, 0), Vec2(0, 0),
                                   Vec2(2 * kMargin + kButtonSize, kMargin + kButtonSize / 2 - 12),
                                   Vec2(-(3 * kMargin + kButtonSize), 24));
        positionRect = bar.Require<UiRect>();
        // A light track: a dark one vanishes on the background beside a film that does not fill the screen.
        Panel(bar, Color{1, 1, 1, 0.3f});
        SceneObject& fill = Element(bar, "Fill", Vec2(0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), Vec2(0));
        Panel(fill, Color{1, 1, 1, 0.9f});
        auto& slider = bar.Add<Slider>([&](Slider& made) { made.fillRect = fill.Require<UiRect>(); });
        position = slider;
        WhileAlive(slider.onValueChanged.Subscribe([this](float value) {
            // Seeks only for a real jump. In a film of 100 s at 40 s, a value of 0.4003 is 0.03 s
            // away and ignored, while 0.5 seeks to 50 s. An unknown length of 0 allows no seeking.
            if (player && player->Length() > 0 && std::abs(value * player->Length() - player->Time()) > 0.05)
                player->SetTime(value * player->Length());
        }));
    }
}

// Runs on each Play because the controls are built once but the settings may differ from film to
// film. CancelOnInput and Hidden match neither condition, so they show no control.
void FullScreenVideo::ApplyLook() {
    if (background) background->SetColor(backgroundColor);
    const bool closing = controlMode == FullScreenControls::Full || controlMode == FullScreenControls::Minimal;
    const bool playing = controlMode == FullScreenControls::Full;
    if (closeRect) closeRect->Owner().SetActive(closing);
    if (playRect) playRect->Owner().SetActive(playing);
    if (positionRect) positionRect->Owner().SetActive(playing);
}

void FullScreenVideo::Play(std::string url) {
    if (!overlay) Build();
    ApplyLook();
    overlay->SetActive(true);
    // The last picture of the film shown before stays out of sight until this one's first is decoded.
    picture->SetSizeDelta(Vec2(0));
    waiting->SetActive(true);
    player->SetUrl(std::move(url));
    player->Play();
    // Places the controls at once; the picture follows when the player is prepared.
    Place();
}

void FullScreenVideo::Close() {
    // Makes a repeated Close harmless: onClosed is raised once for each showing, even when
    // OnDisable follows a close by the user.
    if (!IsShowing()) return;
    player->Stop();
    // Hidden before the listeners run, so one that calls Play again keeps its newly shown overlay.
    overlay->SetActive(false);
    onClosed.Raise();
}

void FullScreenVideo::OnDisable() {
    Close();
}

void FullScreenVideo::OnDestroy() {
    // The overlay it built goes with it.
    Destroy(overlay);
}

void FullScreenVideo::PlaceControls() {
    const Screen* screen = FindService<Screen>();
    const auto* screenRect = overlay ? overlay->Get<UiRect>() : nullptr;
    // Both widths are needed for the unit conversion below, and the screen's is a divisor.
    if (!screen || !screenRect || screen->Width() <= 0 || screenRect->Size().x <= 0) return;
    if (canvas && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const Vec2 ratios = Vec2(screen->Size()) / referenceResolution;
        // The geometric mean of both ratios: against 1280 by 720, a screen of 2560 by 1440 gives
        // 2, and one of 2560 by 720 gives the root of 2, about 1.41.
        const float scale = std::sqrt(ratios.x * ratios.y);
        if (canvas->scaleFactor != scale) canvas->scaleFactor = scale;
    }
    // The safe area is in pixels from the bottom left; the canvas may count in other units.
    const float units = screenRect->Size().x / static_cast<float>(screen->Width());
    const Rect safe = screen->SafeArea();
    // `low` is the inset at the left and bottom, `high` the one at the right and top. On a screen
    // 2000 pixels wide with a canvas of 1000 units, a safe area from 80 to 1920 gives 40 units on
    // either side.
    const Vec2 low = Vec2(safe.x, safe.y) * units;
    const Vec2 high = (Vec2(screen->Size()) - Vec2(safe.x + safe.width, safe.y + safe.height)) * units;
    if (closeRect) closeRect->SetAnchoredPosition(Vec2(-kMargin) - high);
    if (playRect) playRect->SetAnchoredPosition(Vec2(kMargin) + low);
    if (positionRect) {
        positionRect->SetAnchoredPosition(Vec2(2 * kMargin + kButtonSize, kMargin + kButtonSize / 2 - 12) + low);
        // The bar has moved right by low.x, so its width gives up both insets to keep its right
        // end a margin inside the safe area.
        positionRect->SetSizeDelta(Vec2(-(3 * kMargin + kButtonSize) - low.x - high.x, 24));
    }
}

void FullScreenVideo::Place() {
    PlaceControls();
    // Before the film is prepared its size is not known, and the picture keeps the zero size Play
    // gave it.
    if (!picture || !player || !player->IsPrepared()) return;
    const auto* screenRect = overlay->Get<UiRect>();
    Vec2 screen = screenRect ? screenRect->Size() : Vec2(0);
    // Falls back on the renderer's screen size while the overlay's rectangle has no extent, as a
    // zero there would shrink the picture to nothing.
    if (const RenderSystem* system = RenderSystem::Find(); system && (screen.x <= 0 || screen.y <= 0)) {
        screen = Vec2(system->ScreenSize());
    }
    const Vec2 film(static_cast<float>(player->Width()), static_cast<float>(player->Height()));
    Vec2 size = film;
    switch (scalingMode) {
        case FullScreenScaling::None:
            break;
        case FullScreenScaling::AspectFit:
            // The smaller ratio fits both sides: 1920 by 1080 on 1000 by 1000 becomes 1000 by
            // 562.5.
            size = film * std::min(screen.x / film.x, screen.y / film.y);
            break;
        case FullScreenScaling::AspectFill:
            // The larger ratio covers both sides: the same film becomes about 1778 by 1000, and
            // the width overflows.
            size = film * std::max(screen.x / film.x, screen.y / film.y);
            break;
        case FullScreenScaling::Fill:
            size = screen;
            break;
    }
    picture->SetSizeDelta(size);
}

void FullScreenVideo::OnUpdate() {
    if (!IsShowing()) return;
    Place();
    const Input& input = Service<Input>();
    bool leave = input.WasPressed(Key::Escape);
    // Besides Escape, this mode leaves on Space, Return or a press of any pointer's first button.
    if (controlMode == FullScreenControls::CancelOnInput) {
        leave = leave || input.WasPressed(Key::Space) || input.WasPressed(Key::Return);
        for (const Pointer& pointer : input.Pointers()) leave = leave || pointer.buttons[0].pressed;
    }
    if (leave) {
        Close();
        // The film is stopped and the overlay hidden, so the rest of the frame's updates no longer
        // apply.
        return;
    }
    if (waiting && waiting->IsActive()) {
        // Unscaled time keeps the arc turning whatever the time scale. Only the fraction of a turn
        // is kept, so the angle stays small: after 2 s, 1.5 turns leave 0.5, or -180 degrees. The
        // minus makes it clockwise.
        const double turn = std::fmod(Time::Unscaled() * kWaitingTurnsPerSecond, 1.0);
        waiting->SetLocalRotation(AngleAxis(static_cast<float>(-360 * turn), Vec3(0, 0, 1)));
    }
    if (position && position->IsActiveAndEnabled() && player->Length() > 0) {
        // Set silently, because onValueChanged is the user's way to seek and following playback
        // must not trigger it.
        position->SetValueSilently(static_cast<float>(player->Time() / player->Length()));
    }
    if (playIcon) {
        // A film still being prepared shows the pause icon, as it has already been told to play.
        const char* wanted = player->IsPlaying() || !player->IsPrepared() ? kPauseIcon : kPlayIcon;
        if (playIcon->Text() != wanted) playIcon->SetText(wanted);
    }
}

ENGINE_REGISTER(FullScreenVideo);

}  // namespace Engine
