/*
 * Stands in for the Java side in tests by working with names alone. Classes and objects hold a
 * reference to the bridge; a call or field read is first written to its list of calls and then
 * answered from its table. The key in the table leaves out the arguments, so a member gives the
 * same answer whatever it is called with. Objects made here must not outlive the bridge.
 */
#include "recording_java_bridge.h"

#include <fmt/format.h>

#include "engine/core/error.h"

namespace Testing {

namespace {

// Joins the described arguments with commas: true and a 64-bit 5 become "true, 5L".
std::string Arguments(std::span<const Engine::JavaValue> arguments) {
    std::string text;
    for (const Engine::JavaValue& argument : arguments) {
        if (!text.empty()) text += ", ";
        text += RecordingJavaBridge::Describe(argument);
    }
    return text;
}

// Has no state of its own beyond the name, so two objects of one name share their answers and look
// the same in the list of calls.
class NamedObject : public Engine::JavaObject {
public:
    NamedObject(RecordingJavaBridge& bridge, std::string name) : bridge(bridge), name(std::move(name)) {}

    Engine::JavaValue Call(std::string_view method, std::span<const Engine::JavaValue> arguments) override {
        bridge.calls.push_back(fmt::format("{}.{}({})", name, method, Arguments(arguments)));
        return Answer(fmt::format("{}.{}", name, method));
    }
    Engine::JavaValue Get(std::string_view field) override {
        bridge.calls.push_back(fmt::format("{}.{}", name, field));
        return Answer(fmt::format("{}.{}", name, field));
    }

    // A member without an entry gives a default JavaValue instead of an error, so a test only has
    // to list the answers it cares about. The lookup uses find, which adds no entry.
    Engine::JavaValue Answer(const std::string& key) const {
        const auto found = bridge.answers.find(key);
        return found == bridge.answers.end() ? Engine::JavaValue() : found->second;
    }

    RecordingJavaBridge& bridge;
    std::string name;
};

class NamedClass : public Engine::JavaClass {
public:
    // Without a dot, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // Members are initialised in the order of their declaration, so the short name is cut out
    // before fullName is moved from.
    NamedClass(RecordingJavaBridge& bridge, std::string fullName)
        : bridge(bridge), name(fullName.substr(fullName.find_last_of('.') + 1)), full(std::move(fullName)) {}

    Engine::JavaValue CallStatic(std::string_view method, std::span<const Engine::JavaValue> arguments) override {
        bridge.calls.push_back(fmt::format("{}.{}({})", full, method, Arguments(arguments)));
        return Answer(fmt::format("{}.{}", full, method));
    }
    Engine::JavaValue GetStatic(std::string_view field) override {
        bridge.calls.push_back(fmt::format("{}.{}", full, field));
        return Answer(fmt::format("{}.{}", full, field));
    }
    // The record has the full class name but the object answers to the short one: after "new
    // android.content.Intent()" its calls read "Intent.method()".
    std::shared_ptr<Engine::JavaObject> New(std::span<const Engine::JavaValue> arguments) override {
        bridge.calls.push_back(fmt::format("new {}({})", full, Arguments(arguments)));
        return bridge.Object(name);
    }

    Engine::JavaValue Answer(const std::string& key) const {
        const auto found = bridge.answers.find(key);
        return found == bridge.answers.end() ? Engine::JavaValue() : found->second;
    }

    RecordingJavaBridge& bridge;
    // Must stay declared before `full`, whose initialiser empties the string that this one is cut
    // from.
    std::string name;
    std::string full;
};

}  // namespace

// Looking up a class leaves no trace in `calls`; only the use of its members does.
std::shared_ptr<Engine::JavaClass> RecordingJavaBridge::FindClass(std::string_view fullName) {
    if (std::ranges::find(missingClasses, fullName) != missingClasses.end()) {
        throw Engine::Error("There is no Java class {}.", fullName);
    }
    return std::make_shared<NamedClass>(*this, std::string(fullName));
}

std::shared_ptr<Engine::JavaObject> RecordingJavaBridge::HostActivity() {
    return Object("activity");
}

std::shared_ptr<Engine::JavaObject> RecordingJavaBridge::Object(const std::string& name) {
    return std::make_shared<NamedObject>(*this, name);
}

std::string RecordingJavaBridge::Describe(const Engine::JavaValue& value) {
    // The type held decides the text, so a 32-bit 5 reads "5" and a 64-bit one "5L", and a test
    // can tell which was passed. Quotes inside a text are not escaped.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(std::int64_t number) const { return std::to_string(number) + "L"; }
        std::string operator()(double number) const { return fmt::format("{}", number); }
        std::string operator()(const std::string& text) const { return fmt::format("\"{}\"", text); }
        std::string operator()(const std::vector<std::string>& texts) const {
            std::string joined;
            for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + fmt::format("\"{}\"", text);
            return "[" + joined + "]";
        }
        std::string operator()(const std::shared_ptr<Engine::JavaObject>& object) const {
            // The cast gives null for an object of another kind and also for an empty pointer, so
            // both read "object"; only the monostate reads "null".
            const auto* named = dynamic_cast<const NamedObject*>(object.get());
            return named ? named->name : "object";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace Testing
