/*
 * Runs DecodePicture on a worker; the lambda shares ownership of the bytes, keeping them alive
 * until decoding ends.
 */
#include "engine/io/picture_tasks.h"

#include "engine/core/loop/workers.h"

namespace Engine {

Task<DecodedPicture> DecodePictureOnWorker(std::shared_ptr<const std::string> bytes, std::int64_t pixelLimit) {
    return RunOnWorker([bytes = std::move(bytes), pixelLimit] { return DecodePicture(*bytes, pixelLimit); });
}

}  // namespace Engine
