#include "engine/io/java_bridge.h"

#include "engine/core/error.h"

namespace Engine {

std::shared_ptr<JavaClass> NoJavaBridge::FindClass(std::string_view fullName) {
    throw Error("The Java class {} is out of reach: only an Android build has Java classes.", fullName);
}

std::shared_ptr<JavaObject> NoJavaBridge::HostActivity() {
    throw Error("There is no host activity: only an Android build has one.");
}

}  // namespace Engine
