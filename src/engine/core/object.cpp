#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/core/loop/scheduler.h"

namespace Engine {

namespace {

std::atomic<std::uint64_t> lastSerial = 0;

std::string ReadableName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

}  // namespace

namespace Detail {

void Free(Life* life) {
    delete life;
}

void ThrowMissing(const std::type_info& type) {
    std::string name = ReadableName(type);
    if (name.ends_with('*')) name.pop_back();
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    throw Error("A reference to a {} is empty: it was never set, or what it referred to was destroyed.", name);
}

}  // namespace Detail

Object::Object() : life(new Detail::Life{this}), serial(++lastSerial) {}

Object::~Object() {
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
