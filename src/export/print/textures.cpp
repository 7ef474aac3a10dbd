#include "export/print/textures.h"

#include "engine/io/picture_codecs.h"
#include "engine/ui/layout.h"

namespace Morvane {

using namespace Engine;

Asset<Texture> DecodeJpegTexture(const std::vector<std::uint8_t>& bytes, std::string_view name) {
    if (bytes.empty()) return {};
    DecodedPicture decoded = DecodePicture({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!decoded) return {};
    return MakeAsset<Texture>(std::string(name), [&](Texture& texture) {
        texture.mipmaps = false;
        texture.wrap = TextureWrap::Clamp;
        texture.SetPixels(std::move(decoded.picture));
    });
}

void ShowTexture(RawImage& image, Asset<Texture> texture, bool fitAspect) {
    image.texture = texture;
    image.SetMaterialDirty();
    if (!fitAspect || !texture || texture->Height() <= 0) return;
    if (auto* fitter = image.Owner().Get<AspectFitter>()) {
        fitter->aspectRatio = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
        fitter->Fit();
    }
}

RawImage& MakePicture(SceneObject& parent, std::string name, Asset<Texture> texture) {
    SceneObject& object = SceneObject::Create(std::move(name), &parent);
    object.Add<UiRect>();
    return object.Add<RawImage>([&](RawImage& made) { made.texture = std::move(texture); });
}

}  // namespace Morvane
