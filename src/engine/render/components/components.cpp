/*
 * Implements mesh renderers, lights, cameras and render textures, plus the free function that
 * copies one render texture into another. Renderers, lights and cameras enter the RenderSystem's
 * lists when enabled and leave them when disabled, and the static camera queries read that list.
 * The materials to draw come from laying the edits of each layer over the shared or instanced
 * materials, with the results kept until something they depend on changes. Cameras turn their
 * fields into matrices and a ViewInfo, and leave the drawing itself to the RenderSystem. Render
 * textures make their GPU target on first use, so their fields can be set before that.
 */
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"

namespace Engine {

// Mesh filter and renderer

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) {
    type.Field("mesh", &MeshFilter::mesh);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    // "materials" is written through SetSharedMaterials instead of straight into the member, so
    // that setting the field also drops the instances cloned from the old list.
    type.Requires<MeshFilter>()
        .Field("materials", &MeshRenderer::sharedMaterials, &MeshRenderer::SetSharedMaterials)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("lightmapIndex", &MeshRenderer::lightmapIndex)
        .Field("lightmapScaleOffset", &MeshRenderer::lightmapScaleOffset)
        .Field("sortingOrder", &MeshRenderer::sortingOrder)
        .Field("highlight", &MeshRenderer::highlight)
        .Field("highlightThrough", &MeshRenderer::highlightThrough);
}

// Drops the clones with the old list, so the next call of Materials clones the new one. Changes
// made to the earlier instances do not carry over.
void MeshRenderer::SetSharedMaterials(std::vector<Asset<Material>> materials) {
    sharedMaterials = std::move(materials);
    instances.clear();
    instanced = false;
}

// Clones the shared materials on the first call and hands out the same clones until
// SetSharedMaterials, so that changes made through them leave the shared assets alone. An empty
// slot stays null, which keeps the slot numbers equal in both lists.
const std::vector<Asset<Material>>& MeshRenderer::Materials() {
    if (!instanced) {
        instances.clear();
        for (const Asset<Material>& shared : sharedMaterials) instances.push_back(shared ? shared->Clone() : nullptr);
        instanced = true;
    }
    return instances;
}

// The layer is given the address of this renderer's revision counter, the number by which
// DrawnMaterials tells that its copies are out of date. It goes to the end of the list, so its
// edits come after those of the layers already there.
MaterialLayerHandle MeshRenderer::AddMaterialLayer() {
    layers.push_back(std::unique_ptr<MaterialLayer>(new MaterialLayer(&layersRevision)));
    ++layersRevision;
    return MaterialLayerHandle(*this, *layers.back());
}

// Finds the layer by its address. The counter rises even when none matched, which costs no more
// than one rebuild of the copies.
void MeshRenderer::RemoveMaterialLayer(const MaterialLayer& layer) {
    std::erase_if(layers, [&](const auto& candidate) { return candidate.get() == &layer; });
    ++layersRevision;
}

// Walks the layers in the order they were added and stops at the given one, so the last
// replacement beneath it wins, or the base material when there is none. Values set by those layers
// are not applied to the result. A slot past the end gives null.
Asset<Material> MeshRenderer::MaterialBelow(const MaterialLayer& layer, std::size_t slot) const {
    const auto& base = Base();
    if (slot >= base.size()) return nullptr;
    Asset<Material> below = base[slot];
    for (const auto& candidate : layers) {
        if (candidate.get() == &layer) break;
        if (const MaterialEdits* edits = candidate->Find(slot); edits && edits->Replacement()) below = edits->Replacement();
    }
    return below;
}

// Without layers this returns the base list itself; otherwise it fills and returns a member that
// the next call overwrites, so callers should not keep the reference.
const std::vector<Asset<Material>>& MeshRenderer::DrawnMaterials() {
    const auto& base = Base();
    if (layers.empty()) return base;
    drawn.resize(base.size());
    resolved.resize(base.size());
    for (std::size_t slot = 0; slot < base.size(); ++slot) {
        const Asset<Material>* material = &base[slot];
        bool valued = false;
        for (const auto& layer : layers) {
            const MaterialEdits* edits = layer->Find(slot);
            if (!edits) continue;
            // The last replacement wins, but `valued` stays set once any layer has values. If the
            // first layer sets values and the second replaces the material, the copy is made from
            // the replacement and still receives the first layer's values.
            if (edits->Replacement()) material = &edits->Replacement();
            valued = valued || edits->HasValues();
        }
        // Only a slot with values needs a private copy. A slot that is merely replaced draws the
        // replacement itself, and an empty one stays null.
        if (!valued || !*material) {
            drawn[slot] = *material;
            continue;
        }
        Resolved& copy = resolved[slot];
        const Material& source = **material;
        // The copy is kept between calls and rebuilt only when the slot starts from another
        // material, when that material's data has a new version, or when the layers' revision has
        // moved. Anything else that affects the result has to move one of these.
        if (!copy.copy || copy.from != *material || copy.fromVersion != source.Data().Version() ||
            copy.revision != layersRevision) {
            // Refilling the copy from the source wipes the values of the previous round before the
            // layers are applied again, and keeps the same material object in use.
            if (copy.copy) {
                copy.copy->CopyFrom(source);
            } else {
                copy.copy = source.Clone();
            }
            for (const auto& layer : layers)
                if (const MaterialEdits* edits = layer->Find(slot)) edits->ApplyTo(*copy.copy);
            copy.from = *material;
            copy.fromVersion = source.Data().Version();
            copy.revision = layersRevision;
        }
        drawn[slot] = copy.copy;
    }
    return drawn;
}

// Without a filter or a mesh the bounds shrink to the owner's position, so callers still get a
// place instead of an error.
Bounds MeshRenderer::WorldBounds() const {
    const MeshFilter* filter = Get<MeshFilter>();
    if (!filter || !filter->mesh) return {Owner().Position(), Vec3(0)};
    return filter->mesh->LocalBounds().Transformed(Owner().WorldMatrix());
}

void MeshRenderer::OnEnable() {
    if (RenderSystem* system = RenderSystem::Find()) system->renderers.push_back(this);
}

// The system's list holds plain pointers, so the entry has to go before this component does.
void MeshRenderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) std::erase(system->renderers, this);
}

// Light

void Light::Describe(TypeBuilder<Light>& type) {
    type.Field("kind", &Light::kind)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias)
        .Field("baked", &Light::baked)
        .Field("cullingMask", &Light::cullingMask);
}

// A snapshot by value, with the position and direction that the owner has at the time of the call.
LightInfo Light::Info() const {
    return {.kind = kind,
            .position = Owner().Position(),
            .direction = Owner().Forward(),
            .color = color,
            .intensity = intensity,
            .range = range,
            .spotAngle = spotAngle,
            .shadows = shadows,
            .shadowStrength = shadowStrength,
            .shadowBias = shadowBias,
            .baked = baked};
}

void Light::OnEnable() {
    if (RenderSystem* system = RenderSystem::Find()) system->lights.push_back(this);
}

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) std::erase(system->lights, this);
}

// Render textures

void RenderTexture::Describe(TypeBuilder<RenderTexture>& type) {
    type.Field("size", &RenderTexture::size)
        .Field("samples", &RenderTexture::samples)
        .Field("cube", &RenderTexture::cube)
        .Field("filter", &RenderTexture::filter);
}

// The size is limited here, so (0, 300) becomes (1, 300), while the sample count is stored as
// asked and only limited in Target, where the device can be queried.
Asset<RenderTexture> RenderTexture::Make(IVec2 size, int samples, bool cube) {
    return MakeAsset<RenderTexture>({}, [&](RenderTexture& texture) {
        texture.size = glm::clamp(size, IVec2(1), IVec2(kMaxTargetSide));
        texture.samples = samples;
        texture.cube = cube;
    });
}

namespace {
// Holds the textures that were given back and wait for reuse; one that is on loan is not in the
// list.
struct TemporaryPool {
    std::vector<Asset<RenderTexture>> free;
};
}  // namespace

// Takes the first free texture whose size and sample count both match exactly, else makes one. A
// reused texture still has the picture and the filter that its last user left, so draw over all of
// it before reading.
Asset<RenderTexture> RenderTexture::GetTemporary(IVec2 size, int samples) {
    auto& pool = Service<TemporaryPool>().free;
    for (auto at = pool.begin(); at != pool.end(); ++at) {
        if ((*at)->size == size && (*at)->samples == samples) {
            // The counted handle is copied first, because erasing the entry ends the one in the
            // list.
            Asset<RenderTexture> found = *at;
            pool.erase(at);
            return found;
        }
    }
    return Make(size, samples);
}

// Give each texture back once: a second release would list it twice, and two later callers would
// then draw into the same pixels. Null is ignored.
void RenderTexture::ReleaseTemporary(const Asset<RenderTexture>& texture) {
    if (texture) Service<TemporaryPool>().free.push_back(texture);
}

// Compares the wanted size and samples with the existing target and replaces it when they differ,
// so the returned reference holds only until such a call. A cube takes its side from the width
// alone. The sample count is compared after limiting, so asking for 8 where the device offers 4
// does not look like a change on every call. The filter is read when a target is made.
RenderTarget& RenderTexture::Target() {
    const IVec2 wanted = glm::clamp(size, IVec2(1), IVec2(kMaxTargetSide));
    if (!target || target->Size() != (cube ? IVec2(wanted.x) : wanted) ||
        target->Samples() != std::clamp(samples, 1, RenderTarget::MaxSamples())) {
        target = std::make_unique<RenderTarget>(
            TargetSettings{.size = wanted,
                           .samples = samples,
                           .cube = cube,
                           .mipmaps = filter == TextureFilter::Trilinear,
                           .sampling = {.wrap = TextureWrap::Clamp, .filter = filter, .anisotropy = 1}});
        // A texture handed out earlier is pointed at the new colour, so materials that hold it go
        // on showing this target.
        if (texture) texture->SetGpu(target->Color());
    }
    return *target;
}

// Makes the texture once and returns the same one afterwards. The first call also makes the
// target, so it needs the OpenGL context.
Asset<Texture> RenderTexture::AsTexture() {
    if (!texture) {
        texture = MakeAsset<Texture>(Name(), [this](Texture& made) {
            made.SetGpu(Target().Color());
            made.readBack = [this] { return Read(); };
        });
    }
    return texture;
}

RenderTexture::~RenderTexture() {
    // The texture may outlive the target that it showed.
    if (texture) texture->readBack = nullptr;
}

// Camera

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("viewport", &Camera::viewport)
        .Field("clear", &Camera::clear)
        .Field("background", &Camera::background)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("fitAspect", &Camera::fitAspect)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearPlane", &Camera::nearPlane)
        .Field("farPlane", &Camera::farPlane)
        .Field("target", &Camera::target)
        .Operation("Render", &Camera::Render);
}

// New cameras go to the end, so the list is in the order of enabling, which settles ties of depth
// in the queries below.
void Camera::OnEnable() {
    if (RenderSystem* system = RenderSystem::Find()) system->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) std::erase(system->cameras, this);
}

// Reads the size field without making the target. The fixed size at the end lets matrices be
// computed before there is a RenderSystem.
IVec2 Camera::TargetSize() const {
    if (target) return target->cube ? IVec2(target->size.x) : target->size;
    RenderSystem* system = RenderSystem::Find();
    return system ? system->ScreenSize() : IVec2(1280, 720);
}

Rect Camera::PixelRect() const {
    const Vec2 size(TargetSize());
    return {viewport.x * size.x, viewport.y * size.y, viewport.width * size.x, viewport.height * size.y};
}

// A view without height counts as square, which avoids a division by zero.
float Camera::Aspect() const {
    const Rect pixels = PixelRect();
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

// Widens the tangent of the half angle by the ratio of the two shapes, which keeps the horizontal
// extent. With `fieldOfView` 60, `fitAspect` 2 and a square view, tan(30°) = 0.577 doubles to
// 1.155, whose arc tangent is 49.1°, so the result is about 98.2°. A view of no width comes out at
// 180°, which ProjectionMatrix limits to 179.
float Camera::VerticalFieldOfView() const {
    const float aspect = Aspect();
    if (!(fitAspect > 0) || aspect >= fitAspect) return fieldOfView;
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) / 2) * fitAspect / aspect;
    return glm::degrees(2 * std::atan(halfHeight));
}

Mat4 Camera::ProjectionMatrix() const {
    if (customProjection) return *customProjection;
    // Keeps the near plane above zero and the far plane beyond it, as the projections divide by
    // their distance: planes of 0 and 0 become 0.001 and 0.002.
    const float nearest = std::max(nearPlane, 0.001f), farthest = std::max(farPlane, nearest + 0.001f);
    if (orthographic) {
        // A size of 5 at an aspect of 1.6 shows 10 metres of height and 16 of width.
        const float h = orthographicSize, w = h * Aspect();
        return glm::ortho(-w, w, -h, h, nearest, farthest);
    }
    return glm::perspective(glm::radians(std::clamp(VerticalFieldOfView(), 0.01f, 179.0f)), Aspect(), nearest,
                            farthest);
}

Mat4 Camera::WorldToViewMatrix() const {
    // Unscaled: a camera under a scaled parent still sees the world in metres.
    const Mat4 pose = glm::translate(Mat4(1), Owner().Position()) * glm::mat4_cast(Owner().Rotation());
    return ViewMatrixOf(pose);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 clip = ProjectionMatrix() * WorldToViewMatrix() * Vec4(world, 1);
    // A point in the camera's own plane has a w near 0, which is replaced by a tiny value to avoid
    // dividing by zero. Behind a perspective camera w is negative and x and y come out mirrored,
    // so callers should look at the sign of z first.
    const Vec3 ndc = Vec3(clip) / (std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f);
    // z: the distance along the camera's forward axis, negative behind it.
    const float along = Dot(world - Owner().Position(), Owner().Forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, along};
}

// Takes the viewport point back to the near and far planes, at depths -1 and 1 of OpenGL's range,
// and then moves along the line between them. Working from the inverse matrix lets perspective,
// orthographic and custom projections share the same steps; a custom one has to be invertible.
Vec3 Camera::ViewportToWorldPoint(Vec3 point) const {
    const Mat4 inverse = glm::inverse(ProjectionMatrix() * WorldToViewMatrix());
    const Vec2 ndc{point.x * 2 - 1, point.y * 2 - 1};
    const Vec4 nearPoint = inverse * Vec4(ndc, -1, 1), farPoint = inverse * Vec4(ndc, 1, 1);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    // The point of that ray at the asked distance along the forward axis.
    const Vec3 forward = Owner().Forward();
    const float da = Dot(a - Owner().Position(), forward), db = Dot(b - Owner().Position(), forward);
    // With the ends at distances 1 and 101, asking for 11 gives t = 0.1. It is not limited to 0 to
    // 1, so distances outside the planes continue the same line. Ends at equal distance give the
    // near point.
    const float t = std::abs(db - da) > 1e-12f ? (point.z - da) / (db - da) : 0;
    return a + (b - a) * t;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Rect pixels = PixelRect();
    return {pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Rect pixels = PixelRect();
    // Undoes the mapping of WorldToScreenPoint. The floor of one pixel keeps an empty viewport
    // from dividing by zero.
    return ViewportToWorldPoint({(screen.x - pixels.x) / std::max(pixels.width, 1.0f),
                                 (screen.y - pixels.y) / std::max(pixels.height, 1.0f), screen.z});
}

// Starts at the near distance, not at the camera, and aims at the same viewport point at the far
// distance. For an orthographic camera this makes the rays parallel.
Ray Camera::ViewportPointToRay(Vec2 point) const {
    const Vec3 from = ViewportToWorldPoint({point, nearPlane});
    const Vec3 to = ViewportToWorldPoint({point, farPlane});
    return {from, Normalized(to - from)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Rect pixels = PixelRect();
    return ViewportPointToRay(
        {(screen.x - pixels.x) / std::max(pixels.width, 1.0f), (screen.y - pixels.y) / std::max(pixels.height, 1.0f)});
}

// `size` only places the viewport in pixels; the projection takes its shape from TargetSize.
ViewInfo Camera::View(IVec2 size) const {
    ViewInfo view;
    view.worldToView = WorldToViewMatrix();
    view.projection = ProjectionMatrix();
    view.position = Owner().Position();
    const Vec2 full(size);
    view.viewportOrigin = IVec2(glm::round(Vec2(viewport.x, viewport.y) * full));
    // At least one pixel remains: a width of 0.001 on a target of 320 rounds from 0.32 to 0 and is
    // raised to 1.
    view.viewportSize = glm::max(IVec2(glm::round(Vec2(viewport.width, viewport.height) * full)), IVec2(1));
    view.clear = clear == CameraClear::Skybox       ? ClearFlags::Sky
                 : clear == CameraClear::SolidColor ? ClearFlags::Color
                 : clear == CameraClear::Depth      ? ClearFlags::Depth
                                                    : ClearFlags::Nothing;
    view.background = background;
    view.cullingMask = cullingMask.bits;
    view.nearPlane = nearPlane;
    view.farPlane = farPlane;
    view.orthographic = orthographic;
    return view;
}

void Camera::Render() {
    RenderSystem* system = RenderSystem::Find();
    // The queries fall back to a default without a RenderSystem, but a drawing that cannot happen
    // is reported.
    if (!system) throw Error("Camera \"{}\" cannot draw before the renderer has started.", Name());
    system->RenderCamera(*this);
}

void Camera::RenderToCube(RenderTexture& cube, int faceMask) {
    RenderSystem* system = RenderSystem::Find();
    if (!system) throw Error("Camera \"{}\" cannot draw before the renderer has started.", Name());
    if (!cube.cube) throw Error("Camera \"{}\" can only draw faces into a cube target.", Name());
    for (int face = 0; face < 6; ++face) {
        // Bit n stands for face n, so a mask of 5 draws faces 0 and 2, which are +x and +y. Higher
        // bits are ignored.
        if (faceMask & (1 << face)) system->RenderCamera(*this, &cube, face);
    }
}

void Camera::DrawMeshOnce(const Asset<Mesh>& mesh, const Asset<Material>& material, const Mat4& objectToWorld,
                          int layer) {
    // An entry without a mesh or a material is dropped silently. The queue holds counted handles,
    // so the caller may let go of its own before the frame is drawn.
    if (mesh && material) drawOnce.push_back({mesh, material, objectToWorld, layer});
}

std::vector<Camera*> Camera::AllCameras() {
    RenderSystem* system = RenderSystem::Find();
    std::vector<Camera*> all = system ? system->cameras : std::vector<Camera*>{};
    // Sorts a copy, which leaves the system's list in the order of enabling; the stable sort keeps
    // that order among equal depths.
    std::stable_sort(all.begin(), all.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return all;
}

// Both walk the enabled cameras as AllCameras orders them, without making the list: canvases ask every frame.
Camera* Camera::Main() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : system->cameras) {
        // The strict comparison keeps the earliest enabled camera among equal depths, the one that
        // AllCameras would list first.
        if (camera->Owner().Tag() == "MainCamera" && (!first || camera->depth < first->depth)) first = camera;
    }
    return first;
}

Camera* Camera::OnScreen() {
    if (Camera* main = Main()) return main;
    RenderSystem* system = RenderSystem::Find();
    if (!system) return nullptr;
    Camera* shown = nullptr;
    for (Camera* camera : system->cameras) {
        // Here equal depths go to the later camera, since it draws last and its picture ends on
        // top: of depths 0, 1 and 1 the third is taken.
        if (!camera->target && (!shown || camera->depth >= shown->depth)) shown = camera;
    }
    return shown;
}

void Blit(RenderTexture& source, RenderTexture* destination, Material* material, Rect viewport) {
    RenderSystem* system = RenderSystem::Find();
    if (!system) throw Error("Nothing can be drawn before the renderer has started.");
    RenderTexture& into = destination ? *destination : system->ViewTarget();
    // Resolving comes before the colour is read, so that a multisampled picture has reached the
    // texture that the copy samples.
    source.Target().Resolve();
    system->GetRenderer().Blit(source.Target().Color(), &into.Target(), material ? &material->Prepared() : nullptr,
                               viewport);
}

ENGINE_REGISTER(MeshFilter, MeshRenderer, Light, Camera, RenderTexture);

}  // namespace Engine
