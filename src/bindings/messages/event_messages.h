#pragma once

#include <map>

#include "engine/core/behaviour.h"
#include "foundation/data/variables.h"

namespace Morvane::Bindings {

/// Sends designer events when its object is enabled (at once or after a delay), when it is disabled, and when
/// Process is called; each message at most once per component or once per run when so asked. The ids of every
/// sent message share one list for the whole run.
class SimpleEventMessage : public Engine::Behaviour {
public:
    enum class DelayType { timeDelay = 0, frameDelay = 1 };

    struct SimpleEventMessageItem {
        static void Describe(Engine::TypeBuilder<SimpleEventMessageItem>& type);
        bool sendOnEnable = false;
        bool sendOnProcess = false;
        bool sendOnDisable = false;
        bool sendOnlyOnce = false;
        bool sendOnlyOncePerAppSession = false;
        std::int32_t uniqueId = 0;
        Engine::DesignerEvent<> actionEvent;
        bool hasbeenSent = false;
    };

    static void Describe(Engine::TypeBuilder<SimpleEventMessage>& type);

    DelayType delayType = DelayType::timeDelay;  ///< Seconds of real time, or frames.
    float delayedOnEnable = 0;
    Engine::Asset<DataType::FloatVariable> delayedOnEnableVariable;  ///< Takes the place of delayedOnEnable.
    std::vector<SimpleEventMessageItem> messageList;

    float Delay() const { return delayedOnEnableVariable ? delayedOnEnableVariable->Value() : delayedOnEnable; }

    void Process();
    /// A new delayed request, of either kind, replaces the pending one.
    void ProcessWithDelay(float delay);
    void ProcessWithFrameDelay(int delay);

    /// Whether any message with that id was sent in this run.
    static bool WasSent(std::int32_t id);

private:
    enum class Moment { Enable, Process, Disable };

    void OnEnable() override;
    void OnDisable() override { Send(Moment::Disable); }
    void Send(Moment moment);
    void CreateAndStartRoutine(const std::string& slot, DelayType type, float t, std::function<void()> action);
    Engine::Routine DelayedAction(std::string slot, DelayType type, float t, std::function<void()> action,
                                  std::shared_ptr<int> ticket);

    struct Pending {
        Engine::RoutineHandle routine;
        std::shared_ptr<int> ticket;
    };
    std::map<std::string, Pending> routines;
};

/// A formula over named flags that live in one table for the whole run: an OR of ANDs, each term and group
/// optionally inverted. Any such component sets, clears and tests the flags; changing one tests nothing.
class TagActionMessage : public Engine::Behaviour {
public:
    struct TagItem {
        static void Describe(Engine::TypeBuilder<TagItem>& type);
        std::string tagName;
        bool invert = false;
    };
    struct TagAndOp {
        static void Describe(Engine::TypeBuilder<TagAndOp>& type);
        std::vector<TagItem> andOpList;
        bool invert = false;
    };
    struct TagOrOp {
        static void Describe(Engine::TypeBuilder<TagOrOp>& type);
        std::vector<TagAndOp> orOpList;
        bool invert = false;

        bool Evaluate() const;
    };

    static void Describe(Engine::TypeBuilder<TagActionMessage>& type);

    TagOrOp operation;
    bool testOnEnable = false;
    Engine::DesignerEvent<bool> onTestResult;

    void DoTest() { onTestResult.Raise(operation.Evaluate()); }
    void SetTagValueOn(const std::string& tagName) { sSetTagValue(tagName, true); }
    void SetTagValueOff(const std::string& tagName) { sSetTagValue(tagName, false); }
    void ClearAllTag() { sClearAllTag(); }

    /// False for a name that was never set.
    static bool GetTagValue(std::string_view tagName);
    static void sSetTagValue(const std::string& tagName, bool v);
    static void sClearAllTag();

private:
    void OnEnable() override {
        if (testOnEnable) DoTest();
    }
};

}  // namespace Morvane::Bindings
