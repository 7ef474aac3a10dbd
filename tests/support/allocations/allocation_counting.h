#pragma once

#include <functional>

namespace Testing {

/// False under the thread sanitizer, which brings its own operator new: a test that counts then skips.
bool CanCountAllocations();

/// The allocations that the calling thread makes while `work` runs; other threads are not counted. A program that
/// links this has its operator new and delete replaced by counting forms over malloc and free.
int AllocationsDuring(const std::function<void()>& work);

}  // namespace Testing
