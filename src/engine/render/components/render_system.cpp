#include "engine/render/components/render_system.h"

#include "engine/render/components/camera.h"
#include "engine/render/components/reflection_probe.h"
#include "engine/render/components/renderers.h"

#include <bit>

#include "engine/core/loop/time.h"
#include "engine/render/frame_digest.h"
#include "engine/render/gpu_mesh.h"

namespace Engine {

RenderSystem& RenderSystem::Start(Window& window) {
    if (RenderSystem* running = Find()) return *running;
    RenderSystem& system = ProvideService<RenderSystem>(std::make_shared<RenderSystem>(window));
    // Late in the phase, so that other steps of the Render phase can add to the frame first.
    system.step = Runtime::Current().AddStep(
        Phase::Render,
        [&system] {
            if (system.drawsEveryFrame || !system.captures.empty()) system.DrawFrame(true);
        },
        1000);
    // The window's events come first in every frame; its close button ends the run. A window that went to the
    // background without leave to run there holds the frame until it comes back, so nothing moves on meanwhile.
    system.events = Runtime::Current().AddStep(Phase::Begin, [&window] {
        Runtime& run = Runtime::Current();
        window.PumpEvents();
        if (window.HoldsTheRun() && !window.CloseRequested()) {
            run.SetPaused(true);
            while (window.HoldsTheRun() && !window.CloseRequested()) {
                window.WaitForEvents(250);
                window.PumpEvents();
            }
            run.SetPaused(false);
        }
        if (window.CloseRequested()) run.RequestQuit();
    });
    return system;
}

RenderSystem* RenderSystem::Find() {
    return Runtime::Exists() ? FindService<RenderSystem>() : nullptr;
}

RenderSystem::RenderSystem(Window& shown) : window(shown), renderer(std::make_unique<Renderer>()) {
    itemsByDepth.resize(4);
    for (auto& items : itemsByDepth) items.reserve(1024);
    lightInfos.reserve(16);
}

RenderSystem::~RenderSystem() = default;

IVec2 RenderSystem::ScreenSize() const {
    return window.Size();
}

RenderTexture& RenderSystem::ViewTarget() {
    const IVec2 full = glm::max(ScreenSize(), IVec2(1));
    const IVec2 size = renderScale >= 1 ? full : glm::max(IVec2(glm::round(Vec2(full) * renderScale)), IVec2(1));
    if (!viewPicture || viewPicture->size != size || viewPicture->samples != viewSamples) {
        viewPicture = RenderTexture::Make(size, viewSamples);
        viewPicture->SetName("View");
    }
    return *viewPicture;
}

RenderTexture& RenderSystem::ScreenTarget() {
    const IVec2 size = glm::max(ScreenSize(), IVec2(1));
    const int samples = renderer->Quality().samples;
    if (!screen || screen->size != size || screen->samples != samples) {
        screen = RenderTexture::Make(size, samples);
        screen->SetName("Screen");
    }
    return *screen;
}

void RenderSystem::Collect(const Camera* camera, LayerMask mask, std::vector<DrawItem>& items) {
    items.clear();
    for (MeshRenderer* meshRenderer : renderers) {
        if (!mask.Contains(meshRenderer->Owner().Layer())) continue;
        const MeshFilter* filter = meshRenderer->Get<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        Mesh& mesh = *filter->mesh;
        const GpuMesh& gpu = mesh.Gpu();
        const SceneObject& owner = meshRenderer->Owner();
        const Mat4& matrix = owner.WorldMatrix();
        const Bounds bounds = mesh.LocalBounds().Transformed(matrix);
        const auto& materials = meshRenderer->DrawnMaterials();
        if (materials.empty()) continue;
        for (int sub = 0; sub < gpu.SubMeshCount(); ++sub) {
            const Asset<Material>& material = materials[std::min<std::size_t>(sub, materials.size() - 1)];
            if (!material) continue;
            DrawItem item;
            item.mesh = &gpu;
            item.subMesh = sub;
            item.material = &material->Prepared();
            item.objectToWorld = matrix;
            item.worldBounds = gpu.SubMeshCount() > 1 ? gpu.SubMeshBounds(sub).Transformed(matrix) : bounds;
            item.layer = owner.Layer();
            item.castShadows = meshRenderer->castShadows;
            item.receiveShadows = meshRenderer->receiveShadows;
            item.lightmapIndex = meshRenderer->lightmapIndex;
            item.lightmapScaleOffset = meshRenderer->lightmapScaleOffset;
            item.probe = meshRenderer->probe ? &*meshRenderer->probe : nullptr;
            const Color h = meshRenderer->highlight;
            item.highlight = {h.r, h.g, h.b, h.a};
            item.drawThrough = meshRenderer->highlightThrough;
            item.order = meshRenderer->sortingOrder;
            // The smallest probe box around the renderer gives its reflection; none while a probe draws.
            if (!drawingProbe) {
                float smallest = std::numeric_limits<float>::infinity();
                for (ReflectionProbe* probe : probes) {
                    const Bounds box = probe->WorldBox();
                    const float volume = box.size.x * box.size.y * box.size.z;
                    if (probe->Cube() && box.Contains(bounds.center) && volume < smallest) {
                        smallest = volume;
                        item.reflection = probe->Cube();
                    }
                }
            }
            items.push_back(item);
        }
    }
    if (!camera) return;
    for (const Camera::OnceDraw& once : camera->drawOnce) {
        DrawItem item;
        item.mesh = &once.mesh->Gpu();
        item.material = &once.material->Prepared();
        item.objectToWorld = once.objectToWorld;
        item.worldBounds = once.mesh->LocalBounds().Transformed(once.objectToWorld);
        item.layer = once.layer;
        items.push_back(item);
    }
}

std::vector<DrawItem>& RenderSystem::ItemsOfThisLevel() {
    if (depth >= static_cast<int>(itemsByDepth.size())) itemsByDepth.resize(static_cast<std::size_t>(depth + 1));
    return itemsByDepth[static_cast<std::size_t>(depth)];
}

void RenderSystem::CollectLights(LayerMask mask) {
    lightInfos.clear();
    for (const Light* light : lights) {
        if (light->cullingMask.bits & mask.bits) lightInfos.push_back(light->Info());
    }
    // The sun first, so that it is the one that casts the shadow map; the others keep their order.
    const auto sun = std::find_if(lightInfos.begin(), lightInfos.end(), [](const LightInfo& light) {
        return light.kind == LightKind::Directional && light.shadows != ShadowKind::None;
    });
    if (sun != lightInfos.end()) std::rotate(lightInfos.begin(), sun, sun + 1);
}

void RenderSystem::RenderCube(Vec3 position, float nearPlane, float farPlane, LayerMask mask, RenderTexture& cube,
                              int faceMask, ClearFlags clear, Color background) {
    if (!cube.cube) throw Error("Only a cube target takes the faces of a cube.");
    std::vector<DrawItem>& items = ItemsOfThisLevel();
    ++depth;
    struct Leave {
        int& level;
        ~Leave() { --level; }
    } leave{depth};
    Collect(nullptr, mask, items);
    CollectLights(mask);
    // Each face looks along an axis, with a square view of 90 degrees, as cube lookups by direction expect. These
    // views do not turn the world round, so fronts are counter-clockwise on them.
    static const Vec3 forward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const Vec3 up[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
    ViewInfo view;
    view.mirrored = true;
    view.position = position;
    view.clear = clear;
    view.background = background;
    view.nearPlane = nearPlane;
    view.farPlane = farPlane;
    view.cullingMask = mask.bits;
    view.projection = glm::perspective(glm::radians(90.0f), 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face) {
        if (!(faceMask & (1 << face))) continue;
        view.worldToView = glm::lookAt(position, position + forward[face], up[face]);
        renderer->Render(view, items, lightInfos, environment, &cube.Target(), {}, face);
    }
    cube.Target().Resolve();
}

void RenderSystem::RenderCamera(Camera& camera, RenderTexture* into, int face) {
    std::vector<DrawItem>& items = ItemsOfThisLevel();
    camera.onAboutToRender.Raise(camera);
    if (into && into->cube) {
        // A camera's faces are cleared as its own pictures are.
        const ViewInfo own = camera.View(into->size);
        RenderCube(camera.Owner().Position(), camera.nearPlane, camera.farPlane, camera.cullingMask, *into, 1 << face,
                   own.clear, own.background);
        return;
    }
    ++depth;
    struct Leave {
        int& level;
        ~Leave() { --level; }
    } leave{depth};
    Collect(&camera, camera.cullingMask, items);
    camera.drawOnce.clear();
    CollectLights(camera.cullingMask);
    // Drawn outside the frame's order, the 3D view no longer holds the picture that the frame's digest stands for.
    if (!into && !camera.target) lastSignature = 0;
    Draw(camera, items, lightInfos, into);
}

void RenderSystem::Draw(Camera& camera, std::vector<DrawItem>& items, std::span<const LightInfo> seenLights,
                        RenderTexture* into) {
    RenderTexture& destination = into ? *into : camera.target ? *camera.target : ViewTarget();
    if (camera.imageHook && !destination.cube) {
        // The camera draws into a picture of its own, which the hook then brings to the destination.
        const Asset<RenderTexture> source = RenderTexture::GetTemporary(destination.size, destination.samples);
        ViewInfo view = camera.View(source->size);
        renderer->Render(view, items, seenLights, environment, &source->Target());
        source->Target().Resolve();
        camera.imageHook(*source, into || camera.target ? &destination : nullptr);
        RenderTexture::ReleaseTemporary(source);
    } else {
        const ViewInfo view = camera.View(destination.size);
        renderer->Render(view, items, seenLights, environment, &destination.Target());
    }
    onCameraDrewIntoTarget.Raise(camera, destination);
}

void RenderSystem::SetGlobalFloat(std::string_view name, float value) {
    renderer->Globals().SetFloat(PropertyToId(name), value);
}

void RenderSystem::SetGlobalTexture(std::string_view name, Asset<DataAsset> texture) {
    const PropertyId id = PropertyToId(name);
    std::erase_if(globalTextures, [id](const auto& entry) { return entry.first == id; });
    if (texture) globalTextures.emplace_back(id, std::move(texture));
    renderer->Globals().SetTexture(id, nullptr);
}

std::uint64_t RenderSystem::FrameSignature(IVec2 viewSize, int samples, std::size_t cameraCount) const {
    FrameDigest digest;
    digest.Add(ScreenSize());
    digest.Add(viewSize);
    digest.Add(samples);
    digest.Add(renderer->QualityLevelIndex());
    digest.Add(renderer->Globals().Version());
    digest.Add(GpuTexture::PictureChanges());
    for (const auto& [id, texture] : globalTextures) {
        digest.Add(id);
        digest.Add(texture.Get());
    }
    digest.Add(environment);
    if (viewHoldsUi) digest.Add(Time::Frame());
    for (std::size_t index = 0; index < cameraCount; ++index) {
        const CameraWork& each = work[index];
        const Camera& camera = *each.camera;
        digest.Add(camera.target.Get());
        digest.Add(camera.View(camera.target ? camera.target->size : viewSize));
        // An effect's picture follows its settings too; one that cannot tell them draws in every frame.
        if (camera.imageHook) digest.Add(camera.imageHookDigest ? camera.imageHookDigest() : Time::Frame());
        for (const LightInfo& light : each.lights) digest.Add(light);
        const Harmonics* probe = nullptr;
        for (const DrawItem& item : each.items) {
            digest.Add(item);
            if (item.mesh) digest.Add(item.mesh->Generation());
            if (item.material) digest.Add(item.material->Version());
            if (item.probe && item.probe != probe) {
                probe = item.probe;
                for (float coefficient : *probe) digest.Add(coefficient);
            }
        }
    }
    return digest.Value();
}

void RenderSystem::ChooseScale(bool moving) {
    const int full = renderer->Quality().samples;
    if (!moving || !scaling.adaptive || !drawsEveryFrame) {
        renderScale = 1;
        viewSamples = full;
        return;
    }
    float scale = lastFrameMoved ? renderScale : movingScale;
    if (lastFrameMoved && lastFrameTime > 0) {
        // The pixels drawn follow the square of the scale; the frame's other work is taken as part of them, so
        // the scale comes down as far as the last frame asks and goes back up a little at a time.
        const float budget = std::max(scaling.frameBudget, 1e-3f);
        const float took = static_cast<float>(lastFrameTime);
        if (took > budget) {
            scale = renderScale * std::sqrt(budget / took);
        } else if (took < budget * 0.7f) {
            scale = renderScale * 1.1f;
        }
    }
    // In steps of a sixteenth, so that the view's target is not made anew in every frame.
    const float least = std::clamp(scaling.minimumScale, 0.0625f, 1.0f);
    scale = std::clamp(std::round(scale * 16) / 16, least, 1.0f);
    renderScale = scale;
    movingScale = scale;
    viewSamples = scale < 1 ? 1 : full;
}

void RenderSystem::DrawFrame(bool present) {
    // Global textures go to video memory now, as a render texture's may have been made anew.
    for (auto& [id, asset] : globalTextures) {
        std::shared_ptr<GpuTexture> gpu;
        if (auto* texture = dynamic_cast<Texture*>(asset.Get())) gpu = texture->Gpu();
        if (auto* target = dynamic_cast<RenderTexture*>(asset.Get())) gpu = target->Target().Color();
        if (renderer->Globals().GetTexture(id).texture != gpu) renderer->Globals().SetTexture(id, gpu);
    }
    // How long the frame before took, from its start to this one's, when it was the one just before.
    if (present) {
        const double now = Time::Real();
        lastFrameTime = lastFrameDrawn == Time::Frame() - 1 ? now - lastFrameStart : 0;
        lastFrameStart = now;
        lastFrameDrawn = Time::Frame();
        if (lastFrameTime > 0) {
            if (lastFrameDrewFull) {
                lastFullDrawTime = lastFrameTime;
                // The next movement starts at the scale that the cost of a full picture asks for.
                const float budget = std::max(scaling.frameBudget, 1e-3f);
                if (lastFrameTime > budget)
                    movingScale = std::min(movingScale, std::sqrt(budget / static_cast<float>(lastFrameTime)));
            }
        }
    }
    const bool heldLong = present && drawsEveryFrame && lastFrameTime > busyAfter;
    // By rising depth, those of equal depth as they were enabled; sorted in place, which allocates nothing.
    ordered.assign(cameras.begin(), cameras.end());
    if (viewCovered) {
        // The 3D view is hidden whole: what its cameras were asked to draw once is dropped with the frame.
        for (Camera* camera : ordered)
            if (!camera->target) camera->drawOnce.clear();
        std::erase_if(ordered, [](const Camera* camera) { return !camera->target; });
    }
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        for (std::size_t j = i; j > 0 && ordered[j - 1]->depth > ordered[j]->depth; --j)
            std::swap(ordered[j - 1], ordered[j]);
    }
    // What every camera will draw, gathered first: when none of it changed, none draws.
    if (work.size() < ordered.size()) work.resize(ordered.size());
    for (std::size_t index = 0; index < ordered.size(); ++index) {
        Camera& camera = *ordered[index];
        CameraWork& each = work[index];
        each.camera = &camera;
        camera.onAboutToRender.Raise(camera);
        Collect(&camera, camera.cullingMask, each.items);
        camera.drawOnce.clear();
        CollectLights(camera.cullingMask);
        each.lights.assign(lightInfos.begin(), lightInfos.end());
    }
    const std::size_t cameraCount = ordered.size();
    const int fullSamples = renderer->Quality().samples;
    const IVec2 fullSize = glm::max(ScreenSize(), IVec2(1));
    const std::uint64_t signature = FrameSignature(fullSize, fullSamples, cameraCount);
    const bool unchanged = reuseUnchangedViews && viewPicture && signature == lastSignature;
    // A full picture that held the main thread the last time will hold it again. The busy sign goes up first and
    // the picture waits until a frame has shown it, so that it is on the screen while the thread is held.
    const bool fullAhead =
        unchanged && !lastDrawnAtFullQuality && present && drawsEveryFrame && lastFullDrawTime > busyAfter;
    if (present) SetBusy(heldLong || fullAhead);
    const bool holdFullPicture = fullAhead && Time::Frame() < busySince + 2;
    if (viewCovered) {
        for (std::size_t index = 0; index < cameraCount; ++index) {
            CameraWork& each = work[index];
            Draw(*each.camera, each.items, each.lights, nullptr);
        }
        lastFrameMoved = false;
        if (present) lastFrameDrewFull = false;
    } else if (!(unchanged && (lastDrawnAtFullQuality || holdFullPicture))) {
        ChooseScale(!unchanged);
        lastFrameMoved = !unchanged;
        ++viewsDrawn;
        const bool full = renderScale >= 1 && viewSamples == fullSamples;
        renderer->SetReducedShadows(!full);
        // A capture between frames does not stand for the frame's own cost.
        if (present) lastFrameDrewFull = full;
        RenderTexture& viewTarget = ViewTarget();
        ++depth;
        struct Leave {
            int& level;
            ~Leave() { --level; }
        } leave{depth};
        bool drewScreen = false;
        for (std::size_t index = 0; index < cameraCount; ++index) {
            CameraWork& each = work[index];
            Draw(*each.camera, each.items, each.lights, nullptr);
            drewScreen |= !each.camera->target;
        }
        if (!drewScreen) {
            // No camera drew the screen: it shows black rather than the last frame.
            static const std::vector<DrawItem> nothing;
            ViewInfo empty;
            empty.clear = ClearFlags::Color;
            empty.background = Colors::Black;
            renderer->Render(empty, nothing, {}, environment, &viewTarget.Target());
        }
        renderer->SetReducedShadows(false);
        viewTarget.Target().Resolve();
        lastSignature = signature;
        lastDrawnAtFullQuality = renderScale >= 1 && viewSamples == fullSamples;
    } else {
        lastFrameMoved = false;
        if (present) lastFrameDrewFull = false;
        // At rest the programs that the next movement may meet are made, one a frame, before it meets them.
        if (present && lastDrawnAtFullQuality) {
            for (std::size_t index = 0; index < cameraCount; ++index) {
                const CameraWork& each = work[index];
                if (renderer->PreparePrograms(each.items, each.lights, environment, 1) > 0) break;
            }
        }
    }

    // The 3D view stretched over the screen, and the UI over it at the screen's own size.
    RenderTexture& screenTarget = ScreenTarget();
    renderer->Blit(ViewTarget().Target().Color(), &screenTarget.Target());
    screenTarget.Target().Bind();
    renderer->ResetState();
    onDrawOverScreen.Raise();
    if (!captures.empty()) {
        const Picture picture = screenTarget.Read();
        auto waiting = std::move(captures);
        captures.clear();
        for (const auto& done : waiting) done(picture);
    }
    if (present) {
        screenTarget.Target().CopyTo(0, window.Size());
        window.Present();
    }
}

void RenderSystem::SetBusy(bool now) {
    if (busy == now) return;
    busy = now;
    if (now) busySince = Time::Frame();
    window.ShowBusy(now);
    onBusyChanged.Raise(now);
}

void RenderSystem::CaptureScreen(std::function<void(const Picture&)> done) {
    captures.push_back(std::move(done));
}

Picture RenderSystem::CaptureNow() {
    Picture captured;
    CaptureScreen([&captured](const Picture& picture) { captured = picture; });
    DrawFrame(false);
    return captured;
}

}  // namespace Engine
