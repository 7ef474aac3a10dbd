#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/loop/task.h"
#include "engine/io/picture_codecs.h"

namespace Engine {

/// Decodes on a worker thread, so that frames go on meanwhile; the task completes on the main thread with the
/// picture or the reason why there is none. Main thread only.
Task<DecodedPicture> DecodePictureOnWorker(std::shared_ptr<const std::string> bytes,
                                           std::int64_t pixelLimit = defaultPixelLimit);

}  // namespace Engine
