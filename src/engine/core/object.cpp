/*
 * Keeps the shared Life record through which handles learn that an object is gone. The constructor
 * creates it with one referrer, the object itself. EndLife clears its object pointer, and
 * whichever of the object and its handles leaves last frees the record.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/error.h"
#include "engine/core/loop/scheduler.h"
#include "engine/core/types/value_type.h"

namespace Engine {

namespace {

std::atomic<std::uint64_t> lastSerial = 0;

}  // namespace

namespace Detail {

void Free(Life* life) {
    delete life;
}

void ThrowMissing(const std::type_info& type) {
    std::string name = ShortNameOf(type);
    while (name.ends_with('*') || name.ends_with(' ')) name.pop_back();
    throw Error("A reference to a {} is empty: it was never set, or what it referred to was destroyed.", name);
}

}  // namespace Detail

namespace {
std::atomic<int> liveObjects{0};
}  // namespace

Object::Object() : life(new Detail::Life{this}), serial(++lastSerial) {
    ++liveObjects;
}

int Object::LiveCount() {
    return liveObjects.load();
}

Object::~Object() {
    --liveObjects;
    // EndLife may have run before the destructor; the pointer it cleared tells so.
    if (life->object) EndLife();
    if (--life->referrers == 0) Detail::Free(life);
}

void Object::EndLife() {
    if (!life->object) return;
    // Routines first: their scope guards may still reach the object through its handles.
    if (strandCount > 0) {
        if (Scheduler* scheduler = Scheduler::Find()) scheduler->EndAll(*this);
    }
    life->object = nullptr;
}

}  // namespace Engine
