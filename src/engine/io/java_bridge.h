#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class JavaObject;

/// What crosses into Java and back: nothing, a boolean, an int, a long, a double, a string, a string array, or an
/// object.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                               std::vector<std::string>, std::shared_ptr<JavaObject>>;

/// An object of the Java side, kept alive while this lives.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual JavaValue Call(std::string_view method, std::span<const JavaValue> arguments = {}) = 0;
    virtual JavaValue Get(std::string_view field) = 0;
};

/// A class of the Java side, found by its full name, such as "android.content.Intent".
class JavaClass {
public:
    virtual ~JavaClass() = default;
    virtual JavaValue CallStatic(std::string_view method, std::span<const JavaValue> arguments = {}) = 0;
    virtual JavaValue GetStatic(std::string_view field) = 0;
    virtual std::shared_ptr<JavaObject> New(std::span<const JavaValue> arguments = {}) = 0;
};

/// The way into the Java classes of an Android host. A failure on the Java side comes back as an Error of the call.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    /// Throws Error when there is no such class.
    virtual std::shared_ptr<JavaClass> FindClass(std::string_view fullName) = 0;
    /// The activity that hosts the application.
    virtual std::shared_ptr<JavaObject> HostActivity() = 0;
};

/// The bridge of systems without Java: every call throws Error.
class NoJavaBridge : public JavaBridge {
public:
    std::shared_ptr<JavaClass> FindClass(std::string_view fullName) override;
    std::shared_ptr<JavaObject> HostActivity() override;
};

}  // namespace Engine
