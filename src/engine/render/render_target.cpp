/*
 * Owns the framebuffers behind an off-screen colour texture, so that a scene can be drawn,
 * sampled, read back or copied elsewhere. Drawing goes to the multisampled framebuffer when there
 * is one, and straight to the texture's framebuffer otherwise. Resolve carries multisampled pixels
 * into the texture, so it must run after drawing and before the texture is sampled; Read does so
 * itself, and CopyTo only when it has to scale. These calls change the bound framebuffer, and Bind
 * sets it again for drawing.
 */
#include "engine/render/render_target.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_counts.h"

namespace Engine {

// The device is asked once, on the first call, so a GL context must be current by then. The result
// is held at 1 or more, which keeps the range of the constructor's clamp valid.
int RenderTarget::MaxSamples() {
    static const int most = [] {
        GLint value = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &value);
        return std::max(1, static_cast<int>(value));
    }();
    return most;
}

RenderTarget::RenderTarget(const TargetSettings& settings)
    : size(glm::clamp(settings.size, IVec2(1), IVec2(kMaxTargetSide))),
      samples(std::clamp(settings.samples, 1, MaxSamples())),
      cube(settings.cube) {
    // Cube faces must be square, and a cube is drawn without multisampling: 512 x 256 with 4
    // samples becomes 512 x 512 with 1.
    if (cube) {
        size.y = size.x;
        samples = 1;
    }
    color = GpuTexture::Storage(size, GpuTexture::Format::Rgba8, cube ? GpuTexture::Kind::Cube : GpuTexture::Kind::Flat,
                                settings.mipmaps);
    if (!cube) {
        Sampling sampling = settings.sampling;
        // Trilinear filtering reads between mipmap levels, so a texture made without them falls
        // back to Bilinear.
        if (!settings.mipmaps && sampling.filter == TextureFilter::Trilinear) sampling.filter = TextureFilter::Bilinear;
        color->SetSampling(sampling);
    }

    glGenFramebuffers(1, &resolved);
    Detail::CountGpuResource(1);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D,
                           color->Id(), 0);
    if (samples > 1) {
        glGenFramebuffers(1, &multisampled);
        glGenRenderbuffers(1, &colorBuffer);
        Detail::CountGpuResource(2);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    }
    // The depth buffer joins the framebuffer bound last, which is the multisampled one when it
    // exists. Its sample count must then match the colour buffer's, or the framebuffer is
    // incomplete.
    if (settings.depth) {
        glGenRenderbuffers(1, &depthBuffer);
        Detail::CountGpuResource(1);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        if (samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        }
        // The stencil rides along for the shapes that clip the UI.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw Error("A render target of {} x {} with {} samples cannot be made here (status {:#x}).", size.x, size.y,
                    samples, status);
}

RenderTarget::~RenderTarget() {
    const auto remove = [](std::uint32_t& framebuffer) {
        if (!framebuffer) return;
        glDeleteFramebuffers(1, &framebuffer);
        Detail::CountGpuResource(-1);
    };
    const auto removeBuffer = [](std::uint32_t& buffer) {
        if (!buffer) return;
        glDeleteRenderbuffers(1, &buffer);
        Detail::CountGpuResource(-1);
    };
    remove(resolved);
    remove(multisampled);
    removeBuffer(colorBuffer);
    removeBuffer(depthBuffer);
}

void RenderTarget::Bind(int face) {
    // A cube has one framebuffer for its six faces, so a change of face swaps the attached image.
    // boundFace starts at 0, the face that the constructor attached.
    if (cube && face != boundFace) {
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5)),
                               color->Id(), 0);
        boundFace = std::clamp(face, 0, 5);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? multisampled : resolved);
    glViewport(0, 0, size.x, size.y);
}

void RenderTarget::Resolve() {
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        // GL resolves samples only between rectangles of the same size. Depth stays behind, as the
        // texture's framebuffer has none when the target is multisampled.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    color->GenerateMipmaps();
}

Picture RenderTarget::Read() {
    Resolve();
    // Resolve can leave the multisampled framebuffer as the read source, and glReadPixels fails on
    // one.
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    Picture picture(size.x, size.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels().data());
    return picture;
}

void RenderTarget::CopyTo(std::uint32_t framebuffer, IVec2 destinationSize) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled ? multisampled : resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const bool sameSize = destinationSize == size;
    // A multisampled source can only be copied at its own size; scaling goes through the resolved texture.
    if (multisampled && !sameSize) {
        Resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    }
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, destinationSize.x, destinationSize.y, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace Engine
