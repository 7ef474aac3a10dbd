#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/components/texture.h"
#include "engine/ui/graphic.h"

namespace Morvane {

/// A texture of a JPEG's pixels, without mipmaps; none when the bytes are empty or do not decode.
Engine::Asset<Engine::Texture> DecodeJpegTexture(const std::vector<std::uint8_t>& bytes, std::string_view name);


/// A new object of that name under `parent` with a rectangle and a raw image that shows the texture.
Engine::RawImage& MakePicture(Engine::SceneObject& parent, std::string name, Engine::Asset<Engine::Texture> texture);

}  // namespace Morvane
