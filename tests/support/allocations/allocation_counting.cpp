/*
 * Counts heap allocations by replacing the global operator new and delete with forms over malloc
 * and free. AllocationsDuring zeroes the counter, switches counting on for the work it runs and
 * returns the total. Flag and counter are thread-local, so the replaced forms use them without a
 * lock.
 */
#include "support/allocations/allocation_counting.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MORVANE_OWN_NEW 0
#endif
#endif
#ifndef MORVANE_OWN_NEW
#define MORVANE_OWN_NEW 1
#endif

namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
}  // namespace

#if MORVANE_OWN_NEW
// Every plain form is replaced, so that what one allocates the matching one frees.
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    // malloc may return null for a size of zero, but new has to return a valid pointer, so one
    // byte is requested.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // The single form does the counting, so an array counts once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#endif

namespace Testing {

bool CanCountAllocations() {
    return MORVANE_OWN_NEW;
}

int AllocationsDuring(const std::function<void()>& work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

}  // namespace Testing
