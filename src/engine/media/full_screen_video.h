#pragma once

#include "engine/core/behaviour.h"
#include "engine/media/video_player.h"

namespace Engine {

class Button;
class Canvas;
class Image;
class Label;
class Slider;
class UiRect;

/// Which controls the full-screen player offers. In every mode the Escape key (a phone's back button) leaves.
enum class FullScreenControls {
    Full,           ///< Play and pause, a position slider and a close button.
    Minimal,        ///< A close button.
    CancelOnInput,  ///< No controls: any tap or key leaves.
    Hidden,         ///< No controls; the film's end leaves.
};

/// How the picture fills the screen.
enum class FullScreenScaling {
    None,        ///< At its own size in pixels, centred.
    AspectFit,   ///< As large as fits whole, centred; the background shows beside it.
    AspectFill,  ///< As small as covers the screen, centred; the overflow is cut.
    Fill,        ///< Stretched to the screen.
};

/// Plays a film over everything else, on a background colour, and goes away at its end or when the user leaves.
/// It builds its own overlay canvas below its object on first use: the background, the picture (through a
/// VideoPlayer, the same decoder as in a scene), a turning arc in the picture's place until the first picture is
/// decoded, and the controls of the mode set before each Play, which keep inside the screen's safe area.
///
///   {"type": "FullScreenVideo", "controlMode": "Minimal", "scalingMode": "AspectFill"}
class FullScreenVideo : public Behaviour {
public:
    static void Describe(TypeBuilder<FullScreenVideo>& type);

    Color backgroundColor = Colors::Black;
    FullScreenControls controlMode = FullScreenControls::Full;
    FullScreenScaling scalingMode = FullScreenScaling::AspectFit;
    int sortingOrder = 1000;  ///< Of its canvas, above the application's own.
    /// The screen, in pixels, at which its controls have their own size; on another screen they scale with the
    /// mean of its width's and height's ratios to it, as the application's interface does. 0 keeps them in pixels.
    Vec2 referenceResolution{1280, 720};

    /// Shows the film at `url` (a local file or an http or https address) and plays it.
    void Play(std::string url);
    /// Stops the film and takes the player away.
    void Close();
    bool IsShowing() const;

    /// The player inside; null before the first Play.
    VideoPlayer* Player() const { return player.Get(); }

    DesignerEvent<> onClosed;

private:
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Build();
    /// Takes the background colour and the controls of the current settings, which each caller sets before Play.
    void ApplyLook();
    void Place();
    /// Keeps the controls clear of a notch and of rounded corners: inside the screen's safe area.
    void PlaceControls();

    Handle<SceneObject> overlay;
    Handle<Canvas> canvas;
    Handle<Image> background;
    Handle<VideoPlayer> player;
    Handle<UiRect> picture;
    Handle<SceneObject> waiting;
    Handle<Slider> position;
    Handle<Label> playIcon;
    Handle<UiRect> closeRect;
    Handle<UiRect> playRect;
    Handle<UiRect> positionRect;
    Subscription ended;
    Subscription failed;
    Subscription prepared;
};

}  // namespace Engine
