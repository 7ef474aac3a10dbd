#pragma once

// OpenGL ES 3.0 for the renderer's own .cpp files; no public header includes it.
#include <GLES3/gl3.h>
// The extensions' names need the core types above.
#include <GLES2/gl2ext.h>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
