#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/java_bridge.h"

namespace Testing {

/// A Java side that writes down every call it gets, as "Class.method(arguments)" or "object.method(arguments)",
/// and answers from a table keyed by "Class.member" or "object.member". Objects are named: the host activity is
/// "activity", a new one is the short class name ("Intent"), and an answer may name one with `Object(name)`.
class RecordingJavaBridge : public Engine::JavaBridge {
public:
    std::shared_ptr<Engine::JavaClass> FindClass(std::string_view fullName) override;
    std::shared_ptr<Engine::JavaObject> HostActivity() override;

    /// An object of the Java side that answers to `name`.
    std::shared_ptr<Engine::JavaObject> Object(const std::string& name);
    static std::string Describe(const Engine::JavaValue& value);

    std::vector<std::string> calls;
    std::map<std::string, Engine::JavaValue> answers;
    std::vector<std::string> missingClasses;  ///< FindClass throws for these.
};

}  // namespace Testing
