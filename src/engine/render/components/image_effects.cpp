/*
 * Takes a camera's picture through an optional change of resolution, bloom and colour grading on
 * its way to the destination. While enabled, ImageEffects lends its camera two functions: one
 * draws the effects, the other digests the settings so that a change of them can be noticed. The
 * settings come from an assigned profile or from the component's own. For each picture the
 * downscale part is first bound to the current model and size, and then asked whether to act and
 * by what factor. Intermediate pictures are borrowed from the RenderTexture pool and given back
 * before Apply returns.
 */
#include "engine/render/components/image_effects.h"

#include "engine/render/components/render_system.h"
#include "engine/render/frame_digest.h"

namespace Engine {

// The geometric mean of the two ratios of target to current, computed through logarithms so that
// width and height weigh the same. From 1920x1080 to 960x540 both logarithms are 1, giving 0.5;
// ratios of 4 and 1 give 2 and 0, and again 0.5. Both sizes must be above zero.
float GetScaleForMatch(Vec2 current, Vec2 target) {
    return std::pow(2.0f, -(std::log2(current.x / target.x) + std::log2(current.y / target.y)) / 2);
}

float ConstantDownscale(Vec2 current, float scale, std::optional<Vec2> least, std::optional<Vec2> largest) {
    if (least) scale = std::max(scale, GetScaleForMatch(current, *least));
    if (largest) scale = std::min(scale, GetScaleForMatch(current, *largest));
    return scale;
}

void DownscaleModel::Settings::Describe(TypeBuilder<Settings>& type) {
    type.Field("mode", &Settings::mode)
        .Field("scale", &Settings::scale)
        .Field("checkMinResolution", &Settings::checkMinResolution)
        .Field("minReferenceResolutionWidth", &Settings::minReferenceResolutionWidth)
        .Field("minReferenceResolutionHeight", &Settings::minReferenceResolutionHeight)
        .Field("checkMaxResolution", &Settings::checkMaxResolution)
        .Field("maxReferenceResolutionWidth", &Settings::maxReferenceResolutionWidth)
        .Field("maxReferenceResolutionHeight", &Settings::maxReferenceResolutionHeight)
        .Field("referenceResolutionWidth", &Settings::referenceResolutionWidth)
        .Field("referenceResolutionHeight", &Settings::referenceResolutionHeight)
        .Field("onlyDoScaleDown", &Settings::onlyDoScaleDown);
}

void DownscaleModel::Describe(TypeBuilder<DownscaleModel>& type) {
    type.Field("enabled", &DownscaleModel::enabled).Field("settings", &DownscaleModel::m_Settings);
}

// Keeps a pointer to the model and not a copy, so the model must live for as long as the questions
// below are asked. Apply binds again for each picture.
void DownscaleComponent::Bind(const DownscaleModel& bound, IVec2 cameraPixels, bool stackInterrupted) {
    model = &bound;
    current = Vec2(cameraPixels);
    interrupted = stackInterrupted;
}

float DownscaleComponent::CalculateConstanteScale() const {
    const DownscaleModel::Settings& s = model->settings();
    // A limit that is switched off is passed as no value, which leaves the scale alone on that
    // side.
    const auto least = s.checkMinResolution ? std::optional<Vec2>(Vec2(s.minReferenceResolutionWidth, s.minReferenceResolutionHeight))
                                            : std::nullopt;
    const auto largest = s.checkMaxResolution ? std::optional<Vec2>(Vec2(s.maxReferenceResolutionWidth, s.maxReferenceResolutionHeight))
                                              : std::nullopt;
    return ConstantDownscale(current, s.scale, least, largest);
}

float DownscaleComponent::CalculateReferenceResolution() const {
    const DownscaleModel::Settings& s = model->settings();
    return GetScaleForMatch(current, Vec2(s.referenceResolutionWidth, s.referenceResolutionHeight));
}

float DownscaleComponent::GetScaleFactor() const {
    // Nothing bound or an empty picture means no change, and keeps zero sizes away from the
    // logarithms.
    if (!model || current.x <= 0 || current.y <= 0) return 1;
    float scale = 1;
    switch (model->settings().mode) {
        case DownscaleModel::DownscaleMode::ConstantScale: scale = CalculateConstanteScale(); break;
        case DownscaleModel::DownscaleMode::ReferenceResolution: scale = CalculateReferenceResolution(); break;
    }
    // With `onlyDoScaleDown`, a picture smaller than the reference keeps its size instead of being
    // enlarged.
    return model->settings().onlyDoScaleDown ? std::min(1.0f, scale) : scale;
}

bool DownscaleComponent::active() const {
    // A factor of exactly 1 would only add a copy of the same size, so it counts as inactive;
    // factors above 1 still count.
    return model && model->enabled && !interrupted && GetScaleFactor() != 1;
}

void EffectProfile::Describe(TypeBuilder<EffectProfile>& type) {
    type.Field("grading", &EffectProfile::grading)
        .Field("exposure", &EffectProfile::exposure)
        .Field("contrast", &EffectProfile::contrast)
        .Field("saturation", &EffectProfile::saturation)
        .Field("temperature", &EffectProfile::temperature)
        .Field("filter", &EffectProfile::filter)
        .Field("bloom", &EffectProfile::bloom)
        .Field("bloomThreshold", &EffectProfile::bloomThreshold)
        .Field("bloomIntensity", &EffectProfile::bloomIntensity)
        .Field("bloomLevels", &EffectProfile::bloomLevels)
        .Field("downscaler", &EffectProfile::downscaler);
}

void ImageEffects::Describe(TypeBuilder<ImageEffects>& type) {
    type.Requires<Camera>().Field("profile", &ImageEffects::profile).Field("own", &ImageEffects::own);
}

// An assigned profile wins. The component's own is made on first need, so the returned reference
// always has something to refer to.
const EffectProfile& ImageEffects::Settings() {
    if (profile) return *profile;
    if (!own) own = MakeAsset<EffectProfile>("Effects");
    return *own;
}

void ImageEffects::OnEnable() {
    Camera& camera = Require<Camera>();
    // Both functions capture this component by pointer, so OnDisable has to take them off the
    // camera again.
    camera.imageHook = [this](RenderTexture& source, RenderTexture* destination) { Apply(source, destination); };
    camera.imageHookDigest = [this] {
        const EffectProfile& settings = Settings();
        FrameDigest digest;
        // The pointer goes in ahead of the values, so the digest follows which profile is in use
        // too. A new setting that Apply reads has to be added here as well, or a change of it
        // would go unnoticed while the rest of the view stands still.
        digest.Add(&settings);
        digest.Add(settings.grading), digest.Add(settings.exposure), digest.Add(settings.contrast);
        digest.Add(settings.saturation), digest.Add(settings.temperature), digest.Add(settings.filter);
        digest.Add(settings.bloom), digest.Add(settings.bloomThreshold), digest.Add(settings.bloomIntensity);
        digest.Add(settings.bloomLevels);
        const DownscaleModel::Settings& reduce = settings.downscaler.settings();
        digest.Add(settings.downscaler.enabled), digest.Add(static_cast<int>(reduce.mode)), digest.Add(reduce.scale);
        digest.Add(reduce.checkMinResolution), digest.Add(reduce.minReferenceResolutionWidth);
        digest.Add(reduce.minReferenceResolutionHeight), digest.Add(reduce.checkMaxResolution);
        digest.Add(reduce.maxReferenceResolutionWidth), digest.Add(reduce.maxReferenceResolutionHeight);
        digest.Add(reduce.referenceResolutionWidth), digest.Add(reduce.referenceResolutionHeight);
        digest.Add(reduce.onlyDoScaleDown);
        return digest.Value();
    };
}

void ImageEffects::OnDisable() {
    // The camera is looked up leniently here, since it may be missing by the time this component
    // is disabled.
    if (auto* camera = Get<Camera>()) {
        camera->imageHook = nullptr;
        camera->imageHookDigest = nullptr;
    }
}

void ImageEffects::Apply(RenderTexture& source, RenderTexture* destination) {
    RenderSystem& system = *RenderSystem::Find();
    Renderer& renderer = system.GetRenderer();
    RenderTarget& into = destination ? destination->Target() : system.ViewTarget().Target();
    const EffectProfile& settings = Settings();
    downscale.Bind(settings.downscaler, source.size, !renderer.Quality().effects);
    std::shared_ptr<GpuTexture> picture = source.Target().Color();
    // When the quality level leaves effects out, the picture still has to reach the destination,
    // so it is copied unchanged.
    if (!renderer.Quality().effects) {
        renderer.Blit(picture, &into);
        return;
    }
    // The reduced picture stands in for the camera's from here on; the last pass stretches it over the destination.
    Asset<RenderTexture> reduced;
    if (downscale.active()) {
        const float factor = downscale.GetScaleFactor();
        // 1920x1080 at a factor of 0.5 gives 960x540. Each side keeps at least one pixel however
        // small the factor.
        const IVec2 size = glm::max(IVec2(RoundToInt(factor * static_cast<float>(source.size.x)),
                                          RoundToInt(factor * static_cast<float>(source.size.y))),
                                    IVec2(1));
        reduced = RenderTexture::GetTemporary(size);
        renderer.Blit(picture, &reduced->Target());
        picture = reduced->Target().Color();
    }
    // The later passes step by texels of the picture they read, so they need the reduced size when
    // there is one.
    const IVec2 sourceSize = reduced ? reduced->size : source.size;
    if (!settings.grading && !settings.bloom) {
        renderer.Blit(picture, &into);
        if (reduced) RenderTexture::ReleaseTemporary(reduced);
        return;
    }
    const auto texel = [](IVec2 size) { return Vec4(1.0f / size.x, 1.0f / size.y, 0, 0); };
    static const PropertyId texelSize = PropertyToId("_TexelSize");
    std::shared_ptr<GpuTexture> bloom;
    std::vector<Asset<RenderTexture>> levels;
    // Without any intensity the chain is skipped and `bloom` stays null, which the last pass
    // handles.
    if (settings.bloom && settings.bloomIntensity > 0) {
        // Down a chain of halves, then back up, each level added onto the one above.
        IVec2 size = glm::max(sourceSize / 2, IVec2(1));
        MaterialData prefilter(&Shaders().Get("Hidden/BloomPrefilter"));
        prefilter.SetVector(texelSize, texel(sourceSize));
        prefilter.SetFloat(PropertyToId("_Threshold"), settings.bloomThreshold);
        levels.push_back(RenderTexture::GetTemporary(size));
        // The first level does two things at once: it applies the threshold and halves the
        // picture.
        renderer.Blit(picture, &levels.back()->Target(), &prefilter);
        MaterialData down(&Shaders().Get("Hidden/BloomDown"));
        // Starting from 64x64 with 8 levels asked for, the chain is 32, 16, 8, 4 and 2 and stops
        // there, because a side of 2 is not halved again. One level asked for leaves only the
        // prefiltered picture.
        for (int level = 1; level < std::clamp(settings.bloomLevels, 1, 8) && size.x > 2 && size.y > 2; ++level) {
            // Set before `size` is halved, because the pass samples the larger level.
            down.SetVector(texelSize, texel(size));
            size = glm::max(size / 2, IVec2(1));
            levels.push_back(RenderTexture::GetTemporary(size));
            renderer.Blit(levels[levels.size() - 2]->Target().Color(), &levels.back()->Target(), &down);
        }
        MaterialData up(&Shaders().Get("Hidden/BloomDown"));
        // With both blend factors at 1, a pass adds to what the larger level already holds from
        // the way down.
        up.SetFloat(Properties::SrcBlend(), 1);
        up.SetFloat(Properties::DstBlend(), 1);
        // Runs from the smallest level to the largest and stops at 1, as each step writes into the
        // level before it. The list has at least one entry here, so the subtraction cannot wrap.
        for (std::size_t level = levels.size() - 1; level > 0; --level) {
            // Half a texel of the smaller level is about one texel of the level being written: for
            // 16 into 32 pixels, 1/16 halves to 1/32.
            up.SetVector(texelSize, texel(levels[level]->size) * 0.5f);
            renderer.Blit(levels[level]->Target().Color(), &levels[level - 1]->Target(), &up);
        }
        bloom = levels.front()->Target().Color();
    }
    MaterialData grade(&Shaders().Get("Hidden/Grade"));
    grade.SetVector(texelSize, texel(sourceSize));
    grade.SetTexture(PropertyToId("_BloomTex"), bloom);
    // An intensity of 0 goes with the null texture, so the pass can run for grading alone.
    grade.SetFloat(PropertyToId("_BloomIntensity"), bloom ? settings.bloomIntensity : 0);
    // With bloom alone the same pass still runs to combine the pictures, and these properties are
    // left unset.
    if (settings.grading) {
        grade.SetFloat(PropertyToId("_Exposure"), settings.exposure);
        grade.SetFloat(PropertyToId("_Contrast"), settings.contrast);
        grade.SetFloat(PropertyToId("_Saturation"), settings.saturation);
        grade.SetFloat(PropertyToId("_Temperature"), settings.temperature);
        grade.SetColor(PropertyToId("_Filter"), settings.filter);
    }
    renderer.Blit(picture, &into, &grade);
    // Given back only after the last pass, which still reads the first level as its bloom texture
    // and the reduced picture as its source.
    for (const auto& level : levels) RenderTexture::ReleaseTemporary(level);
    if (reduced) RenderTexture::ReleaseTemporary(reduced);
}

ENGINE_REGISTER(EffectProfile, ImageEffects);

}  // namespace Engine
