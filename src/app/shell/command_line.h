#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Morvane {

/// The process's arguments, the program itself first, read once at first use.
class CommandLineParser {
public:
    static CommandLineParser& Instance();
    /// For tests and hosts that start the run themselves.
    explicit CommandLineParser(std::vector<std::string> arguments) : args(std::move(arguments)) {}

    std::vector<std::string> args;

    /// -1 when absent; exact, case-sensitive.
    int GetIndex(const std::string& arg) const;
    bool hasCommand(const std::string& arg) const { return GetIndex(arg) != -1; }
    bool hasOneCommand(const std::vector<std::string>& argList) const;
    /// The argument after `arg`; `fallback` when it is absent or last.
    std::string GetCommand(const std::string& arg, const std::string& fallback) const;
    int GetCommandInt(const std::string& arg, int fallback) const;
    /// Any number style, always with a point for decimals.
    float GetCommandFloat(const std::string& arg, float fallback) const;
};

/// Turns the command line into designer events when enabled: flags, whole-number and decimal options, all named
/// in the scene.
class CommandArgsDispatch : public Engine::Behaviour {
public:
    struct CommandFlags {
        static void Describe(Engine::TypeBuilder<CommandFlags>& type);
        std::string flag;
        Engine::DesignerEvent<bool> stateEvent;
        Engine::DesignerEvent<bool> stateEventInv;
        Engine::DesignerEvent<> stateEventTrue;
        Engine::DesignerEvent<> stateEventFalse;
        void Process() const;
    };
    struct CommandInt {
        static void Describe(Engine::TypeBuilder<CommandInt>& type);
        std::string flag;
        int defaultValue = 0;
        Engine::DesignerEvent<int> stateEvent;
        void Process() const;
    };
    struct CommandFloat {
        static void Describe(Engine::TypeBuilder<CommandFloat>& type);
        std::string flag;
        float defaultValue = 0;
        Engine::DesignerEvent<float> stateEvent;
        void Process() const;
    };

    static void Describe(Engine::TypeBuilder<CommandArgsDispatch>& type);

    std::vector<CommandFlags> commandFlags;
    std::vector<CommandInt> commandInt;
    std::vector<CommandFloat> commandFloats;

    void Dispatch();

private:
    void OnEnable() override { Dispatch(); }
};

}  // namespace Morvane
