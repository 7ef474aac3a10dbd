#include "engine/render/components/image_effects.h"

#include "engine/render/components/render_system.h"

namespace Engine {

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
        .Field("bloomLevels", &EffectProfile::bloomLevels);
}

void ImageEffects::Describe(TypeBuilder<ImageEffects>& type) {
    type.Requires<Camera>().Field("profile", &ImageEffects::profile).Field("own", &ImageEffects::own);
}

const EffectProfile& ImageEffects::Settings() {
    if (profile) return *profile;
    if (!own) own = MakeAsset<EffectProfile>("Effects");
    return *own;
}

void ImageEffects::OnEnable() {
    Require<Camera>().imageHook = [this](RenderTexture& source, RenderTexture* destination) {
        Apply(source, destination);
    };
}

void ImageEffects::OnDisable() {
    if (auto* camera = Get<Camera>()) camera->imageHook = nullptr;
}

void ImageEffects::Apply(RenderTexture& source, RenderTexture* destination) {
    RenderSystem& system = *RenderSystem::Find();
    Renderer& renderer = system.GetRenderer();
    RenderTarget& into = destination ? destination->Target() : system.ScreenTarget().Target();
    const EffectProfile& settings = Settings();
    const std::shared_ptr<GpuTexture>& picture = source.Target().Color();
    if (!renderer.Quality().effects || (!settings.grading && !settings.bloom)) {
        renderer.Blit(picture, &into);
        return;
    }
    const auto texel = [](IVec2 size) { return Vec4(1.0f / size.x, 1.0f / size.y, 0, 0); };
    static const PropertyId texelSize = PropertyToId("_TexelSize");
    std::shared_ptr<GpuTexture> bloom;
    std::vector<Asset<RenderTexture>> levels;
    if (settings.bloom && settings.bloomIntensity > 0) {
        // Down a chain of halves, then back up, each level added onto the one above.
        IVec2 size = glm::max(source.size / 2, IVec2(1));
        MaterialData prefilter(&Shaders().Get("Hidden/BloomPrefilter"));
        prefilter.SetVector(texelSize, texel(source.size));
        prefilter.SetFloat(PropertyToId("_Threshold"), settings.bloomThreshold);
        levels.push_back(RenderTexture::GetTemporary(size));
        renderer.Blit(picture, &levels.back()->Target(), &prefilter);
        MaterialData down(&Shaders().Get("Hidden/BloomDown"));
        for (int level = 1; level < std::clamp(settings.bloomLevels, 1, 8) && size.x > 2 && size.y > 2; ++level) {
            down.SetVector(texelSize, texel(size));
            size = glm::max(size / 2, IVec2(1));
            levels.push_back(RenderTexture::GetTemporary(size));
            renderer.Blit(levels[levels.size() - 2]->Target().Color(), &levels.back()->Target(), &down);
        }
        MaterialData up(&Shaders().Get("Hidden/BloomDown"));
        up.SetFloat(Properties::SrcBlend(), 1);
        up.SetFloat(Properties::DstBlend(), 1);
        for (std::size_t level = levels.size() - 1; level > 0; --level) {
            up.SetVector(texelSize, texel(levels[level]->size) * 0.5f);
            renderer.Blit(levels[level]->Target().Color(), &levels[level - 1]->Target(), &up);
        }
        bloom = levels.front()->Target().Color();
    }
    MaterialData grade(&Shaders().Get("Hidden/Grade"));
    grade.SetVector(texelSize, texel(source.size));
    grade.SetTexture(PropertyToId("_BloomTex"), bloom);
    grade.SetFloat(PropertyToId("_BloomIntensity"), bloom ? settings.bloomIntensity : 0);
    if (settings.grading) {
        grade.SetFloat(PropertyToId("_Exposure"), settings.exposure);
        grade.SetFloat(PropertyToId("_Contrast"), settings.contrast);
        grade.SetFloat(PropertyToId("_Saturation"), settings.saturation);
        grade.SetFloat(PropertyToId("_Temperature"), settings.temperature);
        grade.SetColor(PropertyToId("_Filter"), settings.filter);
    }
    renderer.Blit(picture, &into, &grade);
    for (const auto& level : levels) RenderTexture::ReleaseTemporary(level);
}

ENGINE_REGISTER(EffectProfile, ImageEffects);

}  // namespace Engine
