/*
 * Keeps one atomic running total that other code adjusts by signed changes.
 */
#include "engine/render/gpu_counts.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<int> live{0};
}

int LiveGpuResources() {
    return live.load();
}

void Detail::CountGpuResource(int change) {
    live += change;
}

}  // namespace Engine
