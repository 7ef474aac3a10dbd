/*
 * Turns encoded picture bytes into a clamped texture, and wraps a texture in a new UI object
 * placed under a given parent.
 */
#include "export/print/textures.h"

#include "engine/io/picture_codecs.h"
#include "engine/ui/layout.h"

namespace Morvane {

using namespace Engine;

Asset<Texture> DecodeJpegTexture(const std::vector<std::uint8_t>& bytes, std::string_view name) {
    if (bytes.empty()) return {};
    // DecodePicture takes characters, so the same memory is passed on as a character view, without
    // a copy of the bytes.
    DecodedPicture decoded = DecodePicture({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!decoded) return {};
    return MakeAsset<Texture>(std::string(name), [&](Texture& texture) {
        texture.mipmaps = false;
        texture.wrap = TextureWrap::Clamp;
        texture.SetPixels(std::move(decoded.picture));
    });
}

RawImage& MakePicture(SceneObject& parent, std::string name, Asset<Texture> texture) {
    SceneObject& object = SceneObject::Create(std::move(name), &parent);
    object.Add<UiRect>();
    return object.Add<RawImage>([&](RawImage& made) { made.texture = std::move(texture); });
}

}  // namespace Morvane
