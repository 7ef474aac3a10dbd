#pragma once

#include <functional>
#include <memory>

#include "engine/core/data_asset.h"
#include "engine/io/picture.h"
#include "engine/render/gpu_texture.h"

namespace Engine {

/// A picture that materials show: "pictures/oak.jpg", or one that code makes. It keeps its pixels in main memory
/// for code to read and change, and goes to video memory when first drawn. A DataAsset: shared and counted.
class Texture : public DataAsset {
public:
    static void Describe(TypeBuilder<Texture>& type);

    /// Row 0 at the bottom.
    const Picture& Pixels() const { return picture; }
    /// Replaces the pixels; the video copy follows at the next draw.
    void SetPixels(Picture pixels);
    /// The same, handing back the pixels it had, whose memory a source of many pictures (a film) can fill again.
    void SwapPixels(Picture& pixels);
    /// The pixels to change in place, such as a few glyphs of an atlas; the video copy follows at the next draw.
    Picture& EditPixels() {
        stale = true;
        return picture;
    }
    int Width() const { return picture.Width(); }
    int Height() const { return picture.Height(); }

    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Trilinear;
    int anisotropy = 8;  ///< 1 for none; the quality level may lower it.
    bool mipmaps = true;
    /// False for data that is no colour, as normal maps and masks.
    bool colour = true;

    /// The copy in video memory, made or brought up to date now. Needs the OpenGL context.
    const std::shared_ptr<GpuTexture>& Gpu();
    /// A texture that is video memory only, such as a render target's.
    void SetGpu(std::shared_ptr<GpuTexture> texture);
    /// For a texture that shows a render target: reads the target's pixels now (needs the OpenGL context). Empty
    /// for every other texture, whose pixels are in main memory.
    std::function<Picture()> readBack;

private:
    void OnFieldsChanged() override { stale = true; }
    Sampling CurrentSampling() const { return {wrap, filter, anisotropy}; }

    Picture picture;
    std::shared_ptr<GpuTexture> gpu;
    bool stale = true;
};

}  // namespace Engine
