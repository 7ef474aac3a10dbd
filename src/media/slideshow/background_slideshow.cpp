/*
 * Runs an endless slideshow in three cooperating behaviours. A looping routine takes slide indexes
 * from a shuffled queue, loads each texture through a small cache and hands it to the fader. The
 * fader brings the picture in on its front image, hides the back image, and swaps the two handles
 * so that the next picture uses the other one. If the front image's object also carries the
 * drifting behaviour, each fade passes it the slide's proportions and starts a new drift. The
 * drift runs in its own update and disables itself at the end, so it waits there until the next
 * fade starts it again.
 */
#include "media/slideshow/background_slideshow.h"

#include <algorithm>

#include "engine/core/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/scene/world.h"
#include "engine/ui/layout.h"

void BackgroundDiaporama::BackgroundDiaporamaItemInfo::Describe(
    Engine::TypeBuilder<BackgroundDiaporamaItemInfo>& type) {
    type.Field("imagePath", &BackgroundDiaporamaItemInfo::imagePath)
        .Field("width", &BackgroundDiaporamaItemInfo::width)
        .Field("height", &BackgroundDiaporamaItemInfo::height);
}

void BackgroundDiaporama::Describe(Engine::TypeBuilder<BackgroundDiaporama>& type) {
    type.Field("fader", &BackgroundDiaporama::fader)
        .Field("imageList", &BackgroundDiaporama::imageList)
        .Field("fadeTime", &BackgroundDiaporama::fadeTime)
        .Field("changeRate", &BackgroundDiaporama::changeRate)
        .Field("cacheSize", &BackgroundDiaporama::cacheSize)
        .Field("seed", &BackgroundDiaporama::seed)
        .Operation("SwapBackground", &BackgroundDiaporama::SwapBackground);
}

void BackgroundDiaporama::OnCreate() {
    // Zero leaves the generator as it was built, with its unpredictable start.
    if (seed != 0) random.Seed(seed);
}

void BackgroundDiaporama::OnEnable() {
    StartRoutine(SwapBackgroundRoutine());
}

// Only the routines and textures go. The queue and lastBackground stay, so enabling again carries
// on with the rest of the interrupted cycle.
void BackgroundDiaporama::OnDisable() {
    StopAllRoutines();
    // The cache lets go of its textures before the release is requested; while it held them they
    // would still count as used.
    cachedTexture.Clear();
    Engine::World::Get().ReleaseUnusedAssetsSoon();
}

void BackgroundDiaporama::SwapBackground() {
    // Every loop started here pops from the same queueList, so the loops share one cycle between
    // them rather than each showing all the slides.
    StartRoutine(SwapBackgroundRoutine());
}

void BackgroundDiaporama::InitQueue() {
    std::vector<std::size_t> order(imageList.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    random.Shuffle(order);
    // Shuffling alone could show one slide twice running across the border of two cycles. With 2
    // as the last slide, an order of 2, 0, 1 is rotated to 0, 1, 2. A single slide has nothing to
    // trade places with and simply repeats.
    if (lastBackground && order.size() >= 2 && order.front() == *lastBackground) {
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    // Read after the rotation, since that can change which slide ends the cycle.
    lastBackground = order.empty() ? std::nullopt : std::optional(order.back());
    queueList.assign(order.begin(), order.end());
}

Engine::Routine BackgroundDiaporama::SwapBackgroundRoutine() {
    while (IsActiveAndEnabled()) {
        if (queueList.empty()) InitQueue();
        if (queueList.empty()) co_return;  // no slides: nothing to show
        const std::size_t index = queueList.front();
        queueList.pop_front();
        // Indexes were queued for the list as it stood when the cycle began. If imageList has
        // shrunk since, the stale ones are dropped without a wait, until a valid one turns up or
        // the queue is refilled.
        if (index >= imageList.size()) continue;
        // A copy, because the routine is suspended while the texture loads and imageList may be
        // changed in the meantime; a reference could then dangle.
        const BackgroundDiaporamaItemInfo slide = imageList[index];
        if (!hasCached(slide.imagePath)) {
            Engine::Asset<Engine::Texture> texture;
            try {
                texture = co_await Engine::LoadAssetAsync<Engine::Texture>(slide.imagePath);
            } catch (const std::exception& error) {
                Engine::Log::Warning("The slide {} cannot be shown: {}", slide.imagePath, error.what());
            }
            // A failed load is stored too, as an empty texture. While that entry stays in the
            // cache, the path counts as cached and is not loaded again.
            AddCached(slide.imagePath, std::move(texture));
        }
        // The result is ignored: a slide refused by a busy fader has already left the queue and
        // waits for a later cycle. With fadeTime 3 and changeRate 2, the slide due at 2 seconds is
        // refused and the one due at 4 is shown, loading times aside.
        if (fader) fader->Fade(GetCached(slide.imagePath), fadeTime, slide.width, slide.height);
        co_await Engine::Seconds(changeRate);
    }
}

bool BackgroundDiaporama::hasCached(const std::string& path) const {
    return cachedTexture.Has(path);
}

// An empty result means either that the path has no entry or that its load failed. Returning by
// value spares callers a pointer into a cache whose entries come and go.
Engine::Asset<Engine::Texture> BackgroundDiaporama::GetCached(const std::string& path) const {
    const Engine::Asset<Engine::Texture>* found = cachedTexture.Find(path);
    return found ? *found : Engine::Asset<Engine::Texture>{};
}

void BackgroundDiaporama::AddCached(const std::string& path, Engine::Asset<Engine::Texture> texture) {
    // Set on each addition, so a changed cacheSize takes effect with the next texture. A negative
    // size is raised to 0 first, as the cast would turn it into a huge capacity.
    cachedTexture.capacity = static_cast<std::size_t>(std::max(0, cacheSize));
    cachedTexture.Add(path, std::move(texture));
}

std::vector<std::string> BackgroundDiaporama::CachedPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, texture] : cachedTexture.Entries()) paths.push_back(path);
    return paths;
}

// ----------------------------------------------------------------------------------------------------------------

void BackgroundRawImageFader::Describe(Engine::TypeBuilder<BackgroundRawImageFader>& type) {
    type.Field("background1", &BackgroundRawImageFader::background1)
        .Field("background2", &BackgroundRawImageFader::background2)
        .Property("fading", &BackgroundRawImageFader::IsFading);
}

void BackgroundRawImageFader::OnCreate() {
    // The first fade therefore appears on background2, over background1.
    bFront = background2;
    bBack = background1;
}

void BackgroundRawImageFader::OnDisable() {
    if (background1) background1->texture = {};
    if (background2) background2->texture = {};
    for (const auto& image : {background1, background2}) {
        if (image) image->SetMaterialDirty();
    }
    // A fade stopped midway never reaches its swap or its done callback, so the next one starts on
    // the same front image.
    currentRoutine.Stop();
    currentRoutine = {};
}

bool BackgroundRawImageFader::Fade(Engine::Asset<Engine::Texture> texture, float seconds, int width, int height,
                                   std::function<void()> done) {
    if (currentRoutine.IsRunning()) return false;
    currentRoutine = StartRoutine(FadeRoutine(std::move(texture), seconds, width, height, std::move(done)));
    return true;
}

Engine::Routine BackgroundRawImageFader::FadeRoutine(Engine::Asset<Engine::Texture> texture, float seconds, int width,
                                                     int height, std::function<void()> done) {
    // Without a front image the routine ends here, and done is not called.
    Engine::RawImage* front = bFront.Get();
    if (!front) co_return;
    Engine::Color colour = front->GetColor();
    // Made transparent before the new texture is set and the object activated, so the picture
    // cannot flash up at full strength before its fade.
    colour.a = 0;
    front->SetColor(colour);
    front->texture = texture;
    if (texture) {
        front->Owner().Require<Engine::UiRect>().SetSizeDelta(
            Engine::Vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    }
    front->Owner().SetActive(true);
    // The two images trade roles after each fade, so their order among the siblings has to be set
    // anew each time.
    front->Owner().MoveToLast();
    // The proportions come from the slide's own width and height, not from the texture: 16 and 9
    // give about 1.78. A height of 0 counts as square.
    const float ratio = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (auto* fitter = front->Owner().Get<Engine::AspectFitter>()) {
        fitter->aspectRatio = ratio;
        fitter->Fit();
    }
    if (auto* move = front->Owner().Get<RandowUiSideMove>()) {
        move->SetAspectRatio(ratio);
        move->StartRandomMove();
    }
    front->SetMaterialDirty();

    float elapsed = 0;
    // A duration of 0 or less skips the loop, and the picture goes straight to full alpha below.
    while (elapsed < seconds) {
        co_await Engine::EndOfFrame();
        elapsed += Engine::Time::Delta();
        // The image may have been destroyed during the wait, so the handle is tested again after
        // each frame.
        if (!bFront) co_return;
        colour.a = std::clamp(seconds > 0 ? elapsed / seconds : 1.0f, 0.0f, 1.0f);
        bFront->SetColor(colour);
    }
    colour.a = 1;
    if (bFront) bFront->SetColor(colour);
    // The opaque front gets a frame of its own before the back is hidden, so no gap shows between
    // the two pictures.
    co_await Engine::NextFrame();
    if (bBack) {
        bBack->Owner().SetActive(false);
        bBack->texture = {};
        bBack->SetMaterialDirty();
    }
    co_await Engine::NextFrame();
    // The handle is cleared and the roles swapped before done is called, so that done may itself
    // call Fade: it is not refused as busy, and it fades in on the image that has just been
    // hidden.
    currentRoutine = {};
    std::swap(bFront, bBack);
    if (done) done();
}

// ----------------------------------------------------------------------------------------------------------------

void RandowUiSideMove::MovePoints::Describe(Engine::TypeBuilder<MovePoints>& type) {
    type.Field("topLeft", &MovePoints::topLeft)
        .Field("topCenter", &MovePoints::topCenter)
        .Field("topRight", &MovePoints::topRight)
        .Field("middleLeft", &MovePoints::middleLeft)
        .Field("middleCenter", &MovePoints::middleCenter)
        .Field("middleRight", &MovePoints::middleRight)
        .Field("lowerLeft", &MovePoints::lowerLeft)
        .Field("lowerCenter", &MovePoints::lowerCenter)
        .Field("lowerRight", &MovePoints::lowerRight);
}

std::vector<Engine::Vec2> RandowUiSideMove::MovePoints::GetPointList() const {
    const std::pair<bool, Engine::Vec2> all[] = {
        {topLeft, {-1, 1}},    {topCenter, {0, 1}},    {topRight, {1, 1}},
        {middleLeft, {-1, 0}}, {middleCenter, {0, 0}}, {middleRight, {1, 0}},
        {lowerLeft, {-1, -1}}, {lowerCenter, {0, -1}}, {lowerRight, {1, -1}},
    };
    std::vector<Engine::Vec2> points;
    for (const auto& [on, point] : all) {
        if (on) points.push_back(point);
    }
    return points;
}

void RandowUiSideMove::Describe(Engine::TypeBuilder<RandowUiSideMove>& type) {
    // The mode and ratio are listed twice: the m_ fields reach the stored values directly, while
    // the properties go through the setters, which also resize the rectangle.
    type.Field("movePoints", &RandowUiSideMove::movePoints)
        .Field("moveExtantSize", &RandowUiSideMove::moveExtantSize)
        .Field("moveTime", &RandowUiSideMove::moveTime)
        .Field("seed", &RandowUiSideMove::seed)
        .Field("m_AspectMode", &RandowUiSideMove::m_AspectMode)
        .Field("m_AspectRatio", &RandowUiSideMove::m_AspectRatio)
        .Property("aspectMode", &RandowUiSideMove::aspectMode, &RandowUiSideMove::SetAspectMode)
        .Property("aspectRatio", &RandowUiSideMove::aspectRatio, &RandowUiSideMove::SetAspectRatio)
        .Operation("StartRandomMove", &RandowUiSideMove::StartRandomMove);
}

Engine::UiRect& RandowUiSideMove::Rect() {
    if (!m_Rect) m_Rect = &Require<Engine::UiRect>();
    return *m_Rect;
}

void RandowUiSideMove::SetAspectMode(AspectMode mode) {
    if (mode == m_AspectMode) return;
    m_AspectMode = mode;
    // Before creation the value is only stored; OnEnable applies it later.
    if (WasCreated()) UpdateRect(true);
}

void RandowUiSideMove::SetAspectRatio(float ratio) {
    if (ratio == m_AspectRatio) return;
    m_AspectRatio = ratio;
    if (WasCreated()) UpdateRect(true);
}

void RandowUiSideMove::OnCreate() {
    if (seed != 0) random.Seed(seed);
}

void RandowUiSideMove::OnEnable() {
    Init();
    UpdateRect(true);
    // Resizes pass false, so they correct the size without throwing a running drift back to the
    // centre.
    WhileEnabled(Rect().onResized.Subscribe([this] { UpdateRect(false); }));
    if (Engine::UiRect* parent = Rect().ParentRect()) {
        WhileEnabled(parent->onResized.Subscribe([this] { UpdateRect(false); }));
    }
}

// Builds the point list once; after a success, later changes to movePoints have no effect. After a
// failure isInit stays false, so the next call reads the choices again.
bool RandowUiSideMove::Init() {
    if (isInit) return true;
    availableMovePoints = movePoints.GetPointList();
    // A drift needs two different ends. With fewer points, the loop in StartRandomMove that looks
    // for a second one would never finish.
    if (availableMovePoints.size() < 2) {
        Engine::Log::Error("Not enought points set");
        SetEnabled(false);
        return false;
    }
    isInit = true;
    return true;
}

void RandowUiSideMove::StartRandomMove() {
    if (!Init()) return;
    const int count = static_cast<int>(availableMovePoints.size());
    startPoint = random.Range(0, count);
    do {
        endPoint = random.Range(0, count);
    } while (endPoint == startPoint);
    currentTime = 0;
    // Enabling comes last, once the ends and the clock are set, because each finished drift has
    // left the component disabled.
    SetEnabled(true);
}

void RandowUiSideMove::PlaceAt(Engine::Vec2 point) {
    Rect().SetLocalPosition(point * moveExtantSize);
}

// Moves in a straight line at constant speed. From (-1, 1) to (1, 1) in 5 seconds, 2.5 seconds
// give t = 0.5 and the point (0, 1), which PlaceAt turns into (0, 25) with the default extent.
void RandowUiSideMove::OnUpdate() {
    if (availableMovePoints.empty()) return;
    const auto at = [&](int index) {
        return availableMovePoints[static_cast<std::size_t>(
            std::clamp(index, 0, static_cast<int>(availableMovePoints.size()) - 1))];
    };
    if (currentTime > moveTime) {
        currentTime = 0;
        // Frames seldom land exactly on moveTime, so the last step puts the picture right on its
        // end point.
        PlaceAt(at(endPoint));
        SetEnabled(false);
        return;
    }
    const float t = moveTime > 0 ? currentTime / moveTime : 1.0f;
    PlaceAt(at(startPoint) + (at(endPoint) - at(startPoint)) * t);
    // Advanced after placing, so the first frame of a drift shows the start point itself.
    currentTime += Engine::Time::PropDelta();
}

// Being const, this cannot call Rect() to fill m_Rect, so it looks the rectangle up when none is
// stored yet. Without a parent the size is zero.
Engine::Vec2 RandowUiSideMove::GetParentSize() const {
    const Engine::UiRect* parent = m_Rect ? m_Rect->ParentRect() : nullptr;
    if (!parent) {
        if (const auto* own = Owner().Get<Engine::UiRect>()) parent = own->ParentRect();
    }
    return parent ? parent->Size() : Engine::Vec2(0);
}

float RandowUiSideMove::GetSizeDeltaToProduceSize(float size, int axis) const {
    const Engine::UiRect* own = Owner().Get<Engine::UiRect>();
    if (!own) return size;
    const float parent = GetParentSize()[axis];
    // The anchors already give the rectangle their span's share of the parent, and the delta adds
    // the rest. Stretched from 0 to 1 in a parent 1080 high, a height of 1440 needs 360; with both
    // anchors at one point the delta is the full size.
    return size - parent * (own->AnchorMax()[axis] - own->AnchorMin()[axis]);
}

void RandowUiSideMove::UpdateRect(bool setPosition) {
    if (m_AspectMode == AspectMode::None) return;
    Engine::UiRect& rect = Rect();
    // Stretching the anchors over the whole parent makes a size delta of 0 mean "as large as the
    // parent", which both branches below rely on for the side they leave alone.
    if (setPosition) {
        rect.SetAnchors(Engine::Vec2(0), Engine::Vec2(1));
        rect.SetAnchoredPosition(Engine::Vec2(0));
    }
    const Engine::Vec2 parent = GetParentSize();
    const float r = m_AspectRatio;
    if (r <= 0) return;
    // The first test asks whether the picture, at the parent's height, is narrower than the
    // parent. For a ratio of 4:3 in 1920 x 1080 it is, at 1440. EnvelopeParent then keeps the full
    // width and grows the height to 1440, a delta of 360; FitInParent keeps the full height and
    // narrows the width to 1440, a delta of -480.
    if ((parent.y * r < parent.x) != (m_AspectMode == AspectMode::FitInParent)) {
        rect.SetSizeDelta(Engine::Vec2(0, GetSizeDeltaToProduceSize(parent.x / r, 1)));
    } else {
        rect.SetSizeDelta(Engine::Vec2(GetSizeDeltaToProduceSize(parent.y * r, 0), 0));
    }
}

ENGINE_REGISTER(BackgroundDiaporama, BackgroundRawImageFader, RandowUiSideMove);
