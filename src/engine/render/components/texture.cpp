/*
 * Keeps a picture in main memory and brings its video copy up to date only when that copy is asked
 * for. SetPixels and SwapPixels merely mark the copy stale; the next Gpu() uploads and clears the
 * mark. A file is decoded first, and the step this returns then makes the asset from the shared
 * pixels.
 */
#include "engine/render/components/texture.h"

#include "engine/io/picture_codecs.h"

namespace Engine {

void Texture::Describe(TypeBuilder<Texture>& type) {
    type.Field("wrap", &Texture::wrap)
        .Field("filter", &Texture::filter)
        .Field("anisotropy", &Texture::anisotropy)
        .Field("mipmaps", &Texture::mipmaps)
        .Field("colour", &Texture::colour);
}

void Texture::SetPixels(Picture pixels) {
    picture = std::move(pixels);
    stale = true;
}

void Texture::SwapPixels(Picture& pixels) {
    std::swap(picture, pixels);
    stale = true;
}

void Texture::SetGpu(std::shared_ptr<GpuTexture> texture) {
    gpu = std::move(texture);
    stale = false;
}

const std::shared_ptr<GpuTexture>& Texture::Gpu() {
    // An empty picture uploads nothing, so a stale mark on a texture filled by SetGpu leaves that
    // copy in place; with neither pixels nor copy the result is null.
    if (stale && !picture.IsEmpty()) {
        if (gpu && gpu->Size() == IVec2(picture.Width(), picture.Height()) && gpu->HasMipmaps() == mipmaps) {
            gpu->Update(picture);
            gpu->SetSampling(CurrentSampling());
        } else {
            gpu = GpuTexture::FromPicture(
                picture, mipmaps, colour ? GpuTexture::Format::Rgba8 : GpuTexture::Format::Linear8, CurrentSampling());
        }
    }
    stale = false;
    return gpu;
}

namespace {

FinishAsset DecodeTexture(AssetFile file) {
    DecodedPicture decoded = DecodePicture(file.bytes);
    if (!decoded) throw Error("{} cannot be shown: {}", file.path, decoded.error);
    auto picture = std::make_shared<Picture>(std::move(decoded.picture));
    return [picture] {
        return Asset<DataAsset>(MakeAsset<Texture>({}, [&](Texture& texture) { texture.SetPixels(*picture); }));
    };
}

const bool added = AddAssetLoader<Texture>({".png", ".jpg", ".jpeg", ".tif", ".tiff"}, &DecodeTexture);

}  // namespace

ENGINE_REGISTER(Texture);

}  // namespace Engine
