#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/maths/random.h"
#include "engine/render/components/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "media/panorama/panorama_info.h"

class BackgroundRawImageFader;

/// A background of pictures for menus and loading screens: the slides cross-fade into one another in a new
/// random order each cycle, and a cycle never starts with the slide that ended the one before. The fader shows
/// them; the most recently loaded textures stay in a small cache. A slide is skipped while a cross-fade still runs.
class BackgroundDiaporama : public Engine::Behaviour {
public:
    struct BackgroundDiaporamaItemInfo {
        static void Describe(Engine::TypeBuilder<BackgroundDiaporamaItemInfo>& type);
        std::string imagePath;  ///< A texture of the content, "backgrounds/Street".
        int width = 1;          ///< The picture's proportions: width / height.
        int height = 1;
    };

    static void Describe(Engine::TypeBuilder<BackgroundDiaporama>& type);

    Engine::Handle<BackgroundRawImageFader> fader;
    std::vector<BackgroundDiaporamaItemInfo> imageList;
    float fadeTime = 1;    ///< Seconds of each cross-fade.
    float changeRate = 2;  ///< Seconds from the start of one cross-fade to the next slide.
    int cacheSize = 10;    ///< Textures kept.
    std::uint64_t seed = 0;  ///< The order of the slides follows from it; 0 for an order that differs each run.

    /// Starts another slideshow beside the one that enabling started.
    void SwapBackground();
    /// The next cycle: the slides shuffled, with the one that ended the last cycle moved to the end.
    void InitQueue();
    bool hasCached(const std::string& path) const;
    /// The texture of the first entry for that path; none when it has none.
    Engine::Asset<Engine::Texture> GetCached(const std::string& path) const;
    /// Puts the entry first, in place of any other for that path, and drops those beyond the cache's size.
    void AddCached(const std::string& path, Engine::Asset<Engine::Texture> texture);

    const std::deque<std::size_t>& QueueList() const { return queueList; }
    std::optional<std::size_t> LastBackground() const { return lastBackground; }
    /// Paths, newest first.
    std::vector<std::string> CachedPaths() const;
    /// For tests: the shuffles follow from the seed.
    void SetSeed(std::uint64_t value) { random.Seed(value); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine SwapBackgroundRoutine();

    std::deque<std::size_t> queueList;          ///< Indexes into imageList: what is left of this cycle.
    std::optional<std::size_t> lastBackground;  ///< The slide that ends the current cycle.
    Panorama::NewestFirstCache<Engine::Asset<Engine::Texture>> cachedTexture;
    Engine::Random random = Engine::Random::Unpredictable();
};

/// Cross-fades two full-screen raw images: the front one fades in over the back one, which then goes, and the two
/// swap roles. One cross-fade at a time.
class BackgroundRawImageFader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BackgroundRawImageFader>& type);

    Engine::Handle<Engine::RawImage> background1, background2;

    /// Fades the texture in over `seconds` of scaled time, proportioned width / height, then calls `done`. False,
    /// doing nothing, while a cross-fade runs.
    bool Fade(Engine::Asset<Engine::Texture> texture, float seconds, int width, int height,
              std::function<void()> done = {});
    bool IsFading() const { return currentRoutine.IsRunning(); }
    Engine::RawImage* Front() const { return bFront.Get(); }
    Engine::RawImage* Back() const { return bBack.Get(); }

private:
    void OnCreate() override;
    void OnDisable() override;
    Engine::Routine FadeRoutine(Engine::Asset<Engine::Texture> texture, float seconds, int width, int height,
                                std::function<void()> done);

    Engine::Handle<Engine::RawImage> bFront, bBack;
    Engine::RoutineHandle currentRoutine;
};

/// Sizes a picture to cover or fit its parent, and lets it drift slowly from one of nine anchor points to another
/// (the corners, the middles of the edges and the centre, as chosen). Each drift ends by disabling the component;
/// StartRandomMove starts the next.
class RandowUiSideMove : public Engine::Behaviour {
public:
    enum class AspectMode { None, FitInParent, EnvelopeParent };

    struct MovePoints {
        static void Describe(Engine::TypeBuilder<MovePoints>& type);
        bool topLeft = true, topCenter = true, topRight = true;
        bool middleLeft = true, middleCenter = false, middleRight = true;
        bool lowerLeft = true, lowerCenter = true, lowerRight = true;

        /// The chosen points as unit offsets, in reading order: top left is (-1, 1).
        std::vector<Engine::Vec2> GetPointList() const;
    };

    static void Describe(Engine::TypeBuilder<RandowUiSideMove>& type);

    MovePoints movePoints;
    Engine::Vec2 moveExtantSize{25, 25};  ///< Half the drift, in the rectangle's local units.
    float moveTime = 5;                   ///< Seconds of one drift.
    std::uint64_t seed = 0;               ///< The drifts follow from it; 0 for drifts that differ each run.

    AspectMode aspectMode() const { return m_AspectMode; }
    void SetAspectMode(AspectMode mode);
    /// Width / height of the picture.
    float aspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float ratio);

    void StartRandomMove();
    void UpdateRect(bool setPosition);
    Engine::Vec2 GetParentSize() const;
    /// The size delta that gives the rectangle that size along the axis (0 across, 1 up) under its anchors.
    float GetSizeDeltaToProduceSize(float size, int axis) const;

    const std::vector<Engine::Vec2>& AvailableMovePoints() const { return availableMovePoints; }
    int StartPoint() const { return startPoint; }
    int EndPoint() const { return endPoint; }
    void SetSeed(std::uint64_t value) { random.Seed(value); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    bool Init();
    void PlaceAt(Engine::Vec2 point);
    Engine::UiRect& Rect();

    bool isInit = false;
    std::vector<Engine::Vec2> availableMovePoints;
    float currentTime = 0;
    int startPoint = 0, endPoint = 0;
    AspectMode m_AspectMode = AspectMode::None;
    float m_AspectRatio = 1;
    Engine::UiRect* m_Rect = nullptr;
    Engine::Random random = Engine::Random::Unpredictable();
};
