/*
 * Reads, links, copies and runs the calls that designers attach to an event. Read turns each entry
 * into a Call with a target, a name and perhaps a fixed argument. Relink then resolves the targets
 * and checks the names, and RunCalls finds the receiver at the first raise and remembers it. The
 * calls sit in a shared vector that Read and Copy replace as a whole, so a raise in progress keeps
 * the one it started with.
 */
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene/linker.h"
#include "engine/core/scene/world.h"
#include "engine/core/types/designer_event.h"

namespace Engine {

struct DesignerCalls::Call {
    Handle<Object> target;
    std::string name;
    bool sets = false;                ///< A field or property rather than an operation.
    std::optional<ValueReader> with;  ///< The fixed argument as it was written.
    const ValueType* passed = nullptr;
    std::optional<ValueReader> where;

    // Found at the first raise, and again if the receiver goes.
    Handle<Object> receiver;
    const Operation* operation = nullptr;
    const Field* field = nullptr;
    std::shared_ptr<void> argument;

    Call() = default;
    // Leaves out the receiver and what was found with it: a copy may be linked to another target,
    // and must look up its own operation and convert its own argument.
    Call(const Call& other)
        : target(other.target),
          name(other.name),
          sets(other.sets),
          with(other.with),
          passed(other.passed),
          where(other.where) {}
};

namespace {

const HandleType& TargetType() {
    return static_cast<const HandleType&>(ValueTypeOf<Handle<Object>>());
}

}  // namespace

/// The object or component that answers to the call's name, or null.
static Object* ReceiverOf(Object& target, const std::string& name, bool sets) {
    auto answers = [&](Object& object) {
        const TypeInfo& type = object.Type();
        return sets ? type.FindField(name) != nullptr : type.HasOperation(name);
    };
    // The target itself comes before its components, and among these the first that knows the name
    // wins.
    if (answers(target)) return &target;
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        for (Component* component : object->Components()) {
            if (answers(*component)) return component;
        }
    }
    return nullptr;
}

// Builds the error text. It gathers the names that would have been accepted, from the same places
// that ReceiverOf searches, so that Suggest can offer a similar one.
static std::string MissingReceiver(Object& target, const std::string& name, bool sets) {
    std::vector<std::string> known;
    auto collect = [&](const Object& object) {
        const TypeInfo& type = object.Type();
        if (sets) {
            for (const Field& field : type.fields) known.push_back(field.name);
        } else {
            for (const Operation& operation : type.operations) known.push_back(operation.name);
        }
    };
    collect(target);
    std::string where = target.Type().name;
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        for (const Component* component : object->Components()) collect(*component);
        where = object->Path();
    } else if (auto* asset = dynamic_cast<DataAsset*>(&target)) {
        where = fmt::format("The asset \"{}\"", asset->Path().empty() ? asset->Name() : asset->Path());
    }
    // These views point into the strings of `known`, which must not change from here on.
    std::vector<std::string_view> candidates(known.begin(), known.end());
    const bool hasComponents = dynamic_cast<SceneObject*>(&target) != nullptr;
    return fmt::format("{} has no {} \"{}\"{}.{}", where, sets ? "field" : "operation", name,
                       hasComponents ? ", nor do its components" : "", Suggest(name, candidates));
}

std::size_t DesignerCalls::Count() const {
    return calls->size();
}

void DesignerCalls::RunCalls(const void* argument) const {
    // Holds the vector for the whole loop, since a call may give this event new calls or destroy
    // it.
    const auto running = calls;
    for (Call& call : *running) {
        // A target that is gone or was not resolved is passed over without an error.
        if (!call.target) continue;
        try {
            // True at the first raise and after the receiver was destroyed. Whatever was found for
            // the old receiver is dropped before the new one is examined.
            if (!call.receiver || call.receiver.AsObject() == nullptr) {
                Object* receiver = ReceiverOf(*call.target.AsObject(), call.name, call.sets);
                if (!receiver) throw Error(MissingReceiver(*call.target.AsObject(), call.name, call.sets));
                call.receiver = receiver;
                call.operation = nullptr;
                call.field = nullptr;
                call.argument.reset();
                const TypeInfo& type = receiver->Type();
                if (call.sets) {
                    // Not null here, since ReceiverOf has just found this field on the receiver.
                    call.field = type.FindField(call.name);
                    if (call.with) {
                        call.argument = call.field->type->Make();
                        call.field->type->Read(*call.with, call.argument.get());
                        Linker linker(Linker::Reach::Loaded);
                        // Null if the target is not a scene object, for example an asset.
                        linker.owner = dynamic_cast<SceneObject*>(call.target.AsObject());
                        call.field->type->Relink(call.argument.get(), linker);
                    }
                } else if (call.with) {
                    std::string failures;
                    // Operations may share a name and differ in their argument. They are tried in
                    // order, and the first that can read the written value is taken: if a number
                    // version throws Error on "hi", a text version after it still gets its chance.
                    for (const Operation& operation : type.operations) {
                        if (operation.name != call.name || !operation.argument) continue;
                        try {
                            auto value = operation.argument->Make();
                            operation.argument->Read(*call.with, value.get());
                            Linker linker(Linker::Reach::Loaded);
                            linker.owner = dynamic_cast<SceneObject*>(call.target.AsObject());
                            operation.argument->Relink(value.get(), linker);
                            call.operation = &operation;
                            call.argument = std::move(value);
                            break;
                        } catch (const Error& error) {
                            // Later failures overwrite earlier ones, so the message comes from the
                            // last operation tried.
                            failures = error.what();
                        }
                    }
                    if (!call.operation) {
                        // Forgotten before failing, so that the next raise searches again. With
                        // the receiver kept, that raise would skip the search and fall through to
                        // CallByName with the event's argument.
                        call.receiver = nullptr;
                        call.with->Fail(failures.empty() ? fmt::format("\"{}\" takes no argument.", call.name)
                                                         : failures);
                    }
                }
            }
            Object& receiver = *call.receiver.AsObject();
            const Instance instance = InstanceOf(receiver);
            // A fixed argument goes before the event's own. A "set" with "with" writes that value
            // through the field; without "with" no argument was made, and CallByName passes on
            // what the event was raised with.
            if (call.field && call.argument) {
                call.field->SetOn(instance, call.argument.get());
            } else if (call.operation) {
                call.operation->call(instance.address, call.argument.get());
            } else if (!CallByName(receiver, call.name, argument ? call.passed : nullptr, argument)) {
                throw Error("\"{}\" cannot take the event's argument.", call.name);
            }
        } catch (...) {
            // Caught inside the loop, so the calls after a failing one still run.
            LogFailure(call.where ? call.where->Place() : std::string("a designer event"));
        }
    }
}

std::string DesignerEventType::Name() const {
    return Passed() ? fmt::format("event({})", Passed()->Name()) : "event";
}

void DesignerEventType::Read(const ValueReader& in, void* value) const {
    DesignerCalls& events = Calls(value);
    auto read = std::make_shared<std::vector<DesignerCalls::Call>>();
    // A single entry may stand without a list and is read as a list of one.
    const auto entries = in.IsList() ? in.Items() : std::vector<ValueReader>{in};
    for (const ValueReader& entry : entries) {
        entry.AllowOnly({"target", "call", "set", "with", "note"});
        DesignerCalls::Call& call = read->emplace_back();
        const auto operation = entry.Find("call");
        const auto field = entry.Find("set");
        // The two are equal when both are present or both are missing, and either case is an
        // error.
        if (operation.has_value() == field.has_value()) entry.Fail("a call names either \"call\" or \"set\".");
        call.sets = field.has_value();
        call.name = (call.sets ? *field : *operation).Text();
        if (const auto target = entry.Find("target")) {
            TargetType().Read(*target, &call.target);
        } else {
            // Without a target, a link with the path "." is stored, which stays pending until
            // Relink visits it.
            TargetType().SetPendingLink(&call.target, {".", entry});
        }
        if (const auto with = entry.Find("with")) call.with = *with;
        call.passed = Passed();
        call.where = entry;
    }
    // An empty list is stored as null, which is why Write, Copy and Relink test the pointer first.
    events.calls = read->empty() ? nullptr : std::move(read);
}

void DesignerEventType::Write(const ValueWriter& out, const void* value) const {
    const DesignerCalls& events = Calls(value);
    // Begun before the test, so that an event without calls is still written as a list.
    out.BeginList();
    if (!events.calls) return;
    for (const DesignerCalls::Call& call : *events.calls) {
        const ValueWriter entry = out.Append();
        entry.BeginRecord();
        TargetType().Write(entry.Member("target"), &call.target);
        entry.Member(call.sets ? "set" : "call").Text(call.name);
        // Written back as it was read, so the value need not have been converted to an argument
        // type.
        if (call.with) entry.Member("with").Raw() = call.with->Raw();
    }
}

void DesignerEventType::Copy(const void* from, void* to) const {
    const DesignerCalls& source = Calls(from);
    DesignerCalls& target = Calls(to);
    if (&source == &target) return;
    // A new vector rather than a shared one: linking the copy must not change the targets of the
    // source.
    target.calls = source.calls ? std::make_shared<std::vector<DesignerCalls::Call>>(*source.calls) : nullptr;
}

void DesignerEventType::Relink(void* value, Linker& linker) const {
    DesignerCalls& events = Calls(value);
    if (!events.calls) return;
    for (DesignerCalls::Call& call : *events.calls) {
        // Must come before the check below, which needs the object that the target refers to.
        linker.Visit(TargetType(), &call.target);
        // A misspelt name is found when the scene is read, not when the event is raised.
        if (Object* target = call.target.AsObject(); target && linker.copies.empty()) {
            if (!ReceiverOf(*target, call.name, call.sets)) {
                const std::string problem = MissingReceiver(*target, call.name, call.sets);
                // Fails through the entry if there is one, so that the error is tied to where the
                // call was written.
                if (call.where) call.where->Fail(problem);
                throw Error(problem);
            }
        }
    }
}

}  // namespace Engine
