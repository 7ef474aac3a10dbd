#pragma once

#include "engine/io/picture.h"

namespace Sample {

/// The residence's surface pictures, made from fixed seeds: each tiles seamlessly and stands for the tile size
/// that its material gives it.
namespace Textures {
Engine::Picture Render();     ///< Fine mineral render of the facades, 2 m.
Engine::Picture Oak();        ///< Oak floor boards, 2 m.
Engine::Picture Paving();     ///< Pale concrete slabs of the pavements, 2 m.
Engine::Picture Asphalt();    ///< 4 m.
Engine::Picture Grass();      ///< 4 m.
Engine::Picture Brick();      ///< Neighbours' brick, 2 m.
Engine::Picture Tiles();      ///< Bathroom tiles, 1 m.
Engine::Picture Zinc();       ///< Standing-seam roof, 2 m.
Engine::Picture Larch();      ///< Balcony decking and soffits, 2 m.
}  // namespace Textures

}  // namespace Sample
