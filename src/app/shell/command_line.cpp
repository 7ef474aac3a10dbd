/*
 * Looks up options in the process's argument list and passes what it finds on to designer events.
 * Every lookup goes through GetIndex, an exact match over the list; the value getters then read
 * the argument that follows and return the caller's fallback when there is none to use. Dispatch
 * runs the scene's entries one by one, and each asks the shared parser from Instance for its own
 * option.
 */
#include "app/shell/command_line.h"

#include <algorithm>
#include <filesystem>

#include "engine/io/device.h"
#include "engine/text/numbers.h"
#include "foundation/data/events.h"

namespace Morvane {

CommandLineParser& CommandLineParser::Instance() {
    struct Held {
        // The parser needs its list at construction, so a lambda called on the spot builds it.
        // Slot 0 takes the path behind /proc/self/exe; if that link can't be read, the error_code
        // overload gives an empty path instead of throwing, so the given arguments still begin at
        // index 1.
        CommandLineParser parser{[] {
            std::error_code ignored;
            std::vector<std::string> all{std::filesystem::read_symlink("/proc/self/exe", ignored).string()};
            const auto& given = Engine::Service<Engine::Device>().Arguments();
            all.insert(all.end(), given.begin(), given.end());
            return all;
        }()};
    };
    return Engine::Service<Held>().parser;
}

int CommandLineParser::GetIndex(const std::string& arg) const {
    // The first match wins: with {app, -w, 800, -w, 1024}, "-w" is found at 1 and its value is
    // 800.
    const auto found = std::ranges::find(args, arg);
    return found == args.end() ? -1 : static_cast<int>(found - args.begin());
}

bool CommandLineParser::hasOneCommand(const std::vector<std::string>& argList) const {
    return std::ranges::any_of(argList, [this](const std::string& arg) { return hasCommand(arg); });
}

std::string CommandLineParser::GetCommand(const std::string& arg, const std::string& fallback) const {
    const int index = GetIndex(arg);
    // With {app, -w} the index is 1 and 2 >= 2, so the fallback is returned rather than reading
    // past the end.
    if (index == -1 || index + 1 >= static_cast<int>(args.size())) return fallback;
    return args[static_cast<std::size_t>(index) + 1];
}

int CommandLineParser::GetCommandInt(const std::string& arg, int fallback) const {
    const int index = GetIndex(arg);
    if (index == -1 || index + 1 >= static_cast<int>(args.size())) return fallback;
    // Text that does not parse gives the same fallback as a missing option, so callers can't tell
    // the two apart.
    return Engine::ParseInt(args[static_cast<std::size_t>(index) + 1]).value_or(fallback);
}

float CommandLineParser::GetCommandFloat(const std::string& arg, float fallback) const {
    const int index = GetIndex(arg);
    if (index == -1 || index + 1 >= static_cast<int>(args.size())) return fallback;
    return Engine::ParseFloat(args[static_cast<std::size_t>(index) + 1], Engine::Culture::Invariant(),
                              Engine::NumberStyle::Any)
        .value_or(fallback);
}

void CommandArgsDispatch::CommandFlags::Describe(Engine::TypeBuilder<CommandFlags>& type) {
    type.Field("flag", &CommandFlags::flag)
        .Field("stateEvent", &CommandFlags::stateEvent)
        .Field("stateEventInv", &CommandFlags::stateEventInv)
        .Field("stateEventTrue", &CommandFlags::stateEventTrue)
        .Field("stateEventFalse", &CommandFlags::stateEventFalse);
}

void CommandArgsDispatch::CommandFlags::Process() const {
    // Only the presence of the flag counts here; the argument after it is not read.
    Events::RaiseFourWays(CommandLineParser::Instance().hasCommand(flag), stateEvent, stateEventInv, stateEventTrue,
                          stateEventFalse);
}

void CommandArgsDispatch::CommandInt::Describe(Engine::TypeBuilder<CommandInt>& type) {
    type.Field("flag", &CommandInt::flag)
        .Field("defaultValue", &CommandInt::defaultValue)
        .Field("stateEvent", &CommandInt::stateEvent);
}

void CommandArgsDispatch::CommandInt::Process() const {
    // Raised even when the option is absent, then with defaultValue, so listeners get a number on
    // each dispatch.
    stateEvent.Raise(CommandLineParser::Instance().GetCommandInt(flag, defaultValue));
}

void CommandArgsDispatch::CommandFloat::Describe(Engine::TypeBuilder<CommandFloat>& type) {
    type.Field("flag", &CommandFloat::flag)
        .Field("defaultValue", &CommandFloat::defaultValue)
        .Field("stateEvent", &CommandFloat::stateEvent);
}

void CommandArgsDispatch::CommandFloat::Process() const {
    stateEvent.Raise(CommandLineParser::Instance().GetCommandFloat(flag, defaultValue));
}

void CommandArgsDispatch::Describe(Engine::TypeBuilder<CommandArgsDispatch>& type) {
    type.Field("commandFlags", &CommandArgsDispatch::commandFlags)
        .Field("commandInt", &CommandArgsDispatch::commandInt)
        .Field("commandFloats", &CommandArgsDispatch::commandFloats)
        .Operation("Dispatch", &CommandArgsDispatch::Dispatch);
}

void CommandArgsDispatch::Dispatch() {
    // Flags go first, then whole numbers, then decimals, each in list order. Enabling the
    // component again raises them all again.
    for (const auto& entry : commandFlags) entry.Process();
    for (const auto& entry : commandInt) entry.Process();
    for (const auto& entry : commandFloats) entry.Process();
}

ENGINE_REGISTER(CommandArgsDispatch);

}  // namespace Morvane
