#pragma once

// The engine's plain values. The world is left-handed: x right, y up, z forward. Angles are in degrees.

#include "engine/core/maths/color.h"
#include "engine/core/maths/curve.h"
#include "engine/core/maths/random.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/maths/scalars.h"
#include "engine/core/maths/shapes.h"
#include "engine/core/maths/vectors.h"
