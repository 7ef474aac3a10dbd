#pragma once

#include "engine/core/maths/vectors.h"
#include "engine/io/picture.h"

namespace Sample {

/// The residence's surface pictures, made from fixed seeds: each tiles seamlessly and stands for the tile size
/// that its material gives it.
namespace Textures {
Engine::Picture Render();     ///< Fine mineral render of the facades, 2 m.
/// Floor boards, 2 m, between a light and a dark tone of the wood (linear 0..1 as seen).
Engine::Picture Boards(Engine::Vec3 light = {0.78f, 0.62f, 0.44f}, Engine::Vec3 dark = {0.60f, 0.44f, 0.29f});
Engine::Picture Paving();     ///< Pale concrete slabs of the pavements, 2 m.
Engine::Picture Asphalt();    ///< 4 m.
Engine::Picture Grass();      ///< 4 m.
Engine::Picture Brick();      ///< Neighbours' brick, 2 m.
Engine::Picture Tiles();      ///< Bathroom tiles, 1 m.
Engine::Picture Zinc();       ///< Standing-seam roof, 2 m.
Engine::Picture Larch();      ///< Balcony decking and soffits, 2 m.
}  // namespace Textures

}  // namespace Sample
