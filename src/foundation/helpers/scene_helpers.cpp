/*
 * Two independent helpers for scene objects: one adds a copy of a component to another object by
 * way of its type description, the other turns a chosen axis into a direction of the object.
 */
#include "engine/core/scene/component.h"
#include "foundation/helpers/helpers.h"
#include "foundation/helpers/int_vectors.h"

namespace VornTools {

Engine::Component& Helpers::CopyComponentOf(const Engine::Component& source, Engine::SceneObject& destination) {
    const Engine::TypeInfo& type = source.Type();
    // The copy takes the type that the source reports, and its fields are filled in the callback
    // given to Add.
    Engine::Component& copy = destination.Add(type, [&](Engine::Component& made) {
        Engine::CopyFields(Engine::InstanceOf(source), Engine::InstanceOf(made));
    });
    return copy;
}

Engine::Vec3 AxisVector3::ToVector3(const Engine::SceneObject& target) const {
    switch (axis) {
        case AxisEnum::AxisY:
            return target.Up();
        case AxisEnum::AxisZ:
            return target.Forward();
        case AxisEnum::InvertAxisX:
            return -target.Right();
        case AxisEnum::InvertAxisY:
            return -target.Up();
        case AxisEnum::InvertAxisZ:
            return -target.Forward();
        // The right direction also answers for any value without a case above.
        default:
            return target.Right();
    }
}

}  // namespace VornTools
