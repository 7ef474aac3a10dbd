#pragma once

#include <cstdint>
#include <memory>

#include "engine/io/picture.h"
#include "engine/render/gpu_texture.h"

namespace Engine {

/// What a render target is made with.
struct TargetSettings {
    IVec2 size{256, 256};  ///< Each side is kept within 1 and kMaxTargetSide.
    int samples = 1;       ///< Multisampling; kept within what the device offers.
    bool depth = true;     ///< A 24-bit depth buffer, with an 8-bit stencil.
    bool cube = false;     ///< Six square faces of size.x.
    bool mipmaps = false;
    Sampling sampling{.wrap = TextureWrap::Clamp, .filter = TextureFilter::Bilinear, .anisotropy = 1};
};

inline constexpr int kMaxTargetSide = 4096;

/// Pixels to draw into: an RGBA8 colour texture that materials can sample, with depth, multisampled when asked. The
/// texture is shared; the framebuffers belong to the target. Main thread only.
class RenderTarget {
public:
    explicit RenderTarget(const TargetSettings& settings);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    IVec2 Size() const { return size; }
    int Samples() const { return samples; }
    bool IsCube() const { return cube; }
    const std::shared_ptr<GpuTexture>& Color() const { return color; }

    /// Makes it the framebuffer that is drawn into, with a viewport of all of it; for a cube, the face 0 to 5
    /// (+x, -x, +y, -y, +z, -z).
    void Bind(int face = 0);
    /// Brings multisampled drawing into the texture, and remakes the mipmaps. Drawing then goes on.
    void Resolve();
    /// The pixels after Resolve, row 0 at the bottom; alpha as drawn.
    Picture Read();
    /// Copies the resolved pixels into the currently bound draw framebuffer at its origin, stretched to `size`.
    void CopyTo(std::uint32_t framebuffer, IVec2 destinationSize);

    /// The most multisamples the device offers.
    static int MaxSamples();

private:
    IVec2 size;
    int samples = 1;
    bool cube = false;
    int boundFace = 0;
    std::shared_ptr<GpuTexture> color;
    std::uint32_t resolved = 0;      ///< The framebuffer of the texture.
    std::uint32_t multisampled = 0;  ///< Or 0.
    std::uint32_t colorBuffer = 0;
    std::uint32_t depthBuffer = 0;
};

}  // namespace Engine
