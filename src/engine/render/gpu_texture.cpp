/*
 * Makes OpenGL textures from pictures or as blank storage, sets how they are sampled, and updates
 * or reads back their pixels. Each texture enters a shared list when constructed and leaves it
 * when destroyed, which lets a new anisotropy limit reach those already made. The factory
 * functions and SetSampling bind the texture first and then hand over to ApplySampling, which
 * turns the stored settings into OpenGL parameters. These calls leave the texture bound, so
 * callers cannot count on their earlier binding.
 */
#include "engine/render/gpu_texture.h"

#include <algorithm>
#include <string>

#include "engine/core/error.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_counts.h"

namespace Engine {
namespace {

GLenum Target(GpuTexture::Kind kind) {
    return kind == GpuTexture::Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

GLint Wrap(TextureWrap wrap) {
    switch (wrap) {
        case TextureWrap::Clamp:
            return GL_CLAMP_TO_EDGE;
        case TextureWrap::Mirror:
            return GL_MIRRORED_REPEAT;
        default:
            return GL_REPEAT;
    }
}

// Asks for the names one at a time and compares whole names, so a longer name that merely contains
// this one does not match.
bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint index = 0; index < count; ++index) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, index));
        if (extension && name == extension) return true;
    }
    return false;
}

/// Every texture there is, so that a change of the anisotropy limit reaches them. Main thread only.
std::vector<GpuTexture*>& LiveTextures() {
    // The pointers do not own the textures; the destructor has to remove its own entry or the list
    // would dangle.
    static std::vector<GpuTexture*> live;
    return live;
}

// A shared cap on top of each texture's own setting and the driver's maximum.
int anisotropyLimit = 16;

/// Counted on the main thread only, like every OpenGL call.
std::uint64_t pictureChanges = 0;

}  // namespace

// Textures keep the anisotropy they asked for, since the cap is applied only when parameters are
// set. One that wants 8 gets 4 under a limit of 4, and 8 again once the limit is 16, if the driver
// allows it.
void GpuTexture::SetAnisotropyLimit(int limit) {
    limit = std::max(limit, 1);
    if (limit == anisotropyLimit) return;
    anisotropyLimit = limit;
    for (GpuTexture* texture : LiveTextures()) {
        if (texture->mipmapped && texture->kind == Kind::Flat) texture->SetSampling(texture->sampling);
    }
}

int GpuTexture::AnisotropyLimit() {
    return anisotropyLimit;
}

int GpuTexture::MaxAnisotropy() {
    // The driver is asked once and the answer kept, so the first call needs a current context. A
    // result of 1 means no anisotropic filtering, and ApplySampling then leaves that parameter
    // alone.
    static const int most = [] {
        if (!HasExtension("GL_EXT_texture_filter_anisotropic")) return 1;
        GLfloat value = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        return std::max(1, static_cast<int>(value));
    }();
    return most;
}

std::shared_ptr<GpuTexture> GpuTexture::FromPicture(const Picture& picture, bool mipmaps, Format format,
                                                    Sampling sampling) {
    if (picture.IsEmpty()) throw Error("A texture cannot be made from an empty picture.");
    std::shared_ptr<GpuTexture> texture(new GpuTexture());
    texture->format = format;
    texture->size = {picture.Width(), picture.Height()};
    texture->mipmapped = mipmaps;
    texture->sampling = sampling;
    glGenTextures(1, &texture->id);
    if (texture->id) Detail::CountGpuResource(1);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // Tells OpenGL that rows follow each other without padding. This is context state: under an
    // alignment of 8, a row of 3 pixels, 12 bytes, would be read as 16 and the picture would
    // shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.Width(), picture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.Pixels().data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    texture->ApplySampling();
    return texture;
}

std::shared_ptr<GpuTexture> GpuTexture::Solid(Color32 color) {
    Picture picture(1, 1, Channels::Rgba, Pixel{color.r, color.g, color.b, color.a});
    // One pixel with repeat and point sampling gives the same colour at every coordinate.
    return FromPicture(picture, false, Format::Rgba8, {.wrap = TextureWrap::Repeat, .filter = TextureFilter::Point});
}

std::shared_ptr<GpuTexture> GpuTexture::Storage(IVec2 size, Format format, Kind kind, bool mipmaps) {
    std::shared_ptr<GpuTexture> texture(new GpuTexture());
    texture->kind = kind;
    texture->format = format;
    texture->size = size;
    // Depth textures never get a mipmap chain, whatever the caller asks, and so fall to the
    // bilinear filter below.
    texture->mipmapped = mipmaps && format != Format::Depth;
    texture->sampling = {.wrap = TextureWrap::Clamp,
                         .filter = texture->mipmapped ? TextureFilter::Trilinear : TextureFilter::Bilinear,
                         .anisotropy = 1};
    glGenTextures(1, &texture->id);
    if (texture->id) Detail::CountGpuResource(1);
    const GLenum target = Target(kind);
    glBindTexture(target, texture->id);
    // Counts the levels down to 1 x 1 from the longer side: 1024 x 512 gives 1 + 10 = 11, and 300
    // x 200 gives 1 + 8 = 9.
    const int levels = texture->mipmapped ? 1 + static_cast<int>(std::log2(std::max(size.x, size.y))) : 1;
    const GLenum internal = format == Format::Depth ? GL_DEPTH_COMPONENT24 : GL_RGBA8;
    // Cube faces must be square, so a cube takes its width for both sides and ignores size.y. This
    // storage is immutable: its size and levels stay fixed, while its contents can still change.
    glTexStorage2D(target, levels, internal, size.x, kind == Kind::Cube ? size.x : size.y);
    if (format == Format::Depth) {
        // Makes a shader's lookup return the result of a comparison, passing where the reference
        // depth is at most the stored one, instead of the depth itself.
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    texture->ApplySampling();
    return texture;
}

GpuTexture::GpuTexture() {
    LiveTextures().push_back(this);
}

GpuTexture::~GpuTexture() {
    std::erase(LiveTextures(), this);
    // A texture that got no name was never counted, so it must not be subtracted here.
    if (id) {
        glDeleteTextures(1, &id);
        Detail::CountGpuResource(-1);
    }
}

void GpuTexture::SetSampling(const Sampling& wanted) {
    sampling = wanted;
    glBindTexture(Target(kind), id);
    ApplySampling();
}

// Works on whatever is bound to the target, so the caller must have bound this texture first.
void GpuTexture::ApplySampling() {
    const GLenum target = Target(kind);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, Wrap(sampling.wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, Wrap(sampling.wrap));
    if (kind == Kind::Cube) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    GLint minify = GL_LINEAR, magnify = GL_LINEAR;
    switch (sampling.filter) {
        case TextureFilter::Point:
            // Mipmap filters are chosen only where a chain exists; without one the texture would
            // be incomplete and could not be sampled properly. Magnifying never uses the smaller
            // levels, so it has just the two plain filters.
            minify = mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magnify = GL_NEAREST;
            break;
        case TextureFilter::Bilinear:
            minify = mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case TextureFilter::Trilinear:
            minify = mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnify);
    if (mipmapped && MaxAnisotropy() > 1) {
        const int most = std::min(MaxAnisotropy(), anisotropyLimit);
        // If the driver allows 8, the limit is 16 and the texture wants 12, it gets 8. A wish of 0
        // becomes 1, the lowest value OpenGL accepts.
        const float anisotropy = static_cast<float>(std::clamp(sampling.anisotropy, 1, most));
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
}

void GpuTexture::Update(const Picture& picture) {
    // The new pixels replace the old ones in place under the same texture name, so the size must
    // match exactly. The check precedes every OpenGL call, and a refused picture changes nothing.
    if (picture.Width() != size.x || picture.Height() != size.y || kind != Kind::Flat)
        throw Error("A texture of {} x {} cannot take a picture of {} x {}.", size.x, size.y, picture.Width(),
                    picture.Height());
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels().data());
    // The upload reaches level 0 only; without this, distant surfaces would still show the old
    // picture.
    if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    // Only updates in place count here; making a new texture does not.
    ++pictureChanges;
}

std::uint64_t GpuTexture::PictureChanges() {
    return pictureChanges;
}

void GpuTexture::GenerateMipmaps() {
    if (!mipmapped) return;
    glBindTexture(Target(kind), id);
    glGenerateMipmap(Target(kind));
}

Picture GpuTexture::Read() const {
    if (kind != Kind::Flat || format == Format::Depth) throw Error("Only flat colour textures can be read back.");
    GLuint framebuffer = 0;
    GLint previous = 0;
    // The texture is read through a temporary framebuffer, so the caller's binding is remembered
    // here and put back before returning.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    Picture picture(size.x, size.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows come out in the order in which they were uploaded, so the picture needs no flipping.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return picture;
}

}  // namespace Engine
