#pragma once

// All that a data asset is usually written with.
#include "engine/core/assets/assets.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/types/designer_event.h"
#include "engine/core/types/type_builder.h"
