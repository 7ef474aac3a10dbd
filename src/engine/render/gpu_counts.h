#pragma once

namespace Engine {

/// The OpenGL objects that the renderer holds now: buffers, textures, framebuffers and programs. After a warm-up
/// it returns to its earlier value when nothing leaks.
int LiveGpuResources();

namespace Detail {
void CountGpuResource(int change);
}

}  // namespace Engine
