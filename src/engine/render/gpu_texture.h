#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/maths/color.h"
#include "engine/core/maths/vectors.h"
#include "engine/io/picture.h"

namespace Engine {

enum class TextureWrap { Repeat, Clamp, Mirror };
enum class TextureFilter { Point, Bilinear, Trilinear };

/// How a texture is sampled.
struct Sampling {
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Trilinear;
    /// 1 for none, up to what the device offers (16 on most); only with mipmaps.
    int anisotropy = 8;
};

/// A texture in video memory: a 2D picture or a cube, colour or depth. Shared by the materials and targets that use
/// it, through std::shared_ptr; it is deleted with the last. Belongs to the main thread and its OpenGL context.
class GpuTexture {
public:
    enum class Kind { Flat, Cube };
    enum class Format {
        Rgba8,    ///< Colours as seen (sRGB); shaders decode them.
        Linear8,  ///< Data that is no colour: normal maps, masks.
        Depth,
    };

    /// From a picture, whose row 0 is the bottom. With mipmaps, all levels are made.
    static std::shared_ptr<GpuTexture> FromPicture(const Picture& picture, bool mipmaps = true,
                                                   Format format = Format::Rgba8, Sampling sampling = {});
    /// A texture of one colour, 1 x 1.
    static std::shared_ptr<GpuTexture> Solid(Color32 color);
    /// Empty storage to render into; a cube has six square faces of `size.x`.
    static std::shared_ptr<GpuTexture> Storage(IVec2 size, Format format, Kind kind = Kind::Flat, bool mipmaps = false);

    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    std::uint32_t Id() const { return id; }
    Kind GetKind() const { return kind; }
    Format GetFormat() const { return format; }
    IVec2 Size() const { return size; }
    bool HasMipmaps() const { return mipmapped; }
    const Sampling& GetSampling() const { return sampling; }
    void SetSampling(const Sampling& wanted);

    /// Replaces level 0 with a picture of the same size and remakes the mipmaps.
    void Update(const Picture& picture);
    /// Remakes the mipmaps from level 0, after rendering into it.
    void GenerateMipmaps();

    /// Reads level 0 back, row 0 at the bottom. Only for Rgba8 and Linear8 flat textures.
    Picture Read() const;

    /// The strongest anisotropy that the device offers: 1 without the extension.
    static int MaxAnisotropy();
    /// The strongest that any texture uses, as the quality level allows; textures that exist follow at once.
    static void SetAnisotropyLimit(int limit);
    static int AnisotropyLimit();
    /// Rises whenever a texture takes a new picture in place (a film's frame, a tile), so that a frame can tell
    /// that something it shows may have changed. Main thread only.
    static std::uint64_t PictureChanges();

private:
    GpuTexture();
    void ApplySampling();

    std::uint32_t id = 0;
    Kind kind = Kind::Flat;
    Format format = Format::Rgba8;
    IVec2 size{0};
    bool mipmapped = false;
    Sampling sampling;
};

}  // namespace Engine
