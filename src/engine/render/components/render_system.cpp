#include "engine/render/components/render_system.h"

#include "engine/render/components/camera.h"
#include "engine/render/components/reflection_probe.h"
#include "engine/render/components/renderers.h"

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
    // The window's events come first in every frame; its close button ends the run.
    system.events = Runtime::Current().AddStep(Phase::Begin, [&window] {
        window.PumpEvents();
        if (window.CloseRequested()) Runtime::Current().RequestQuit();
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

    RenderTexture& destination = into ? *into : camera.target ? *camera.target : ScreenTarget();
    if (camera.imageHook && !destination.cube) {
        // The camera draws into a picture of its own, which the hook then brings to the destination.
        const Asset<RenderTexture> source = RenderTexture::GetTemporary(destination.size, destination.samples);
        ViewInfo view = camera.View(source->size);
        renderer->Render(view, items, lightInfos, environment, &source->Target());
        source->Target().Resolve();
        camera.imageHook(*source, into || camera.target ? &destination : nullptr);
        RenderTexture::ReleaseTemporary(source);
    } else {
        const ViewInfo view = camera.View(destination.size);
        renderer->Render(view, items, lightInfos, environment, &destination.Target());
    }
    if (&destination != &ScreenTarget()) onCameraDrewIntoTarget.Raise(camera, destination);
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

void RenderSystem::DrawFrame(bool present) {
    // Global textures go to video memory now, as a render texture's may have been made anew.
    for (auto& [id, asset] : globalTextures) {
        std::shared_ptr<GpuTexture> gpu;
        if (auto* texture = dynamic_cast<Texture*>(asset.Get())) gpu = texture->Gpu();
        if (auto* target = dynamic_cast<RenderTexture*>(asset.Get())) gpu = target->Target().Color();
        if (renderer->Globals().GetTexture(id).texture != gpu) renderer->Globals().SetTexture(id, gpu);
    }
    RenderTexture& screenTarget = ScreenTarget();
    // By rising depth, those of equal depth as they were enabled; sorted in place, which allocates nothing.
    ordered.assign(cameras.begin(), cameras.end());
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        for (std::size_t j = i; j > 0 && ordered[j - 1]->depth > ordered[j]->depth; --j)
            std::swap(ordered[j - 1], ordered[j]);
    }
    bool drewScreen = false;
    for (Camera* camera : ordered) {
        RenderCamera(*camera);
        drewScreen |= !camera->target;
    }
    if (!drewScreen) {
        // No camera drew the screen: it shows black rather than the last frame.
        static const std::vector<DrawItem> nothing;
        ViewInfo empty;
        empty.clear = ClearFlags::Color;
        empty.background = Colors::Black;
        renderer->Render(empty, nothing, {}, environment, &screenTarget.Target());
    }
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
