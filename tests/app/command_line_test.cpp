/*
 * Checks how command-line flags are read, first through the parser alone and then through a
 * component that turns them into calls on variable assets. The second test sets the device's
 * arguments before it makes the component, then reads the results back from the assets the events
 * target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/command_line.h"
#include "engine/io/device.h"
#include "foundation/data/variables.h"
#include "support/engine_test.h"

namespace Morvane {
namespace {

TEST(CommandLine, ReadsFlagsAndTheValuesAfterThem) {
    // The list holds the awkward cases on purpose: --level comes twice, --name is followed by
    // another flag, and --last has nothing after it.
    const CommandLineParser parser({"/usr/bin/morvane", "--kiosk", "--level", "2", "--scale", "1.5", "--level", "9",
                                    "--name", "--kiosk", "--last"});
    EXPECT_EQ(parser.GetIndex("/usr/bin/morvane"), 0);
    EXPECT_TRUE(parser.hasCommand("--kiosk"));
    EXPECT_FALSE(parser.hasCommand("--KIOSK"));
    EXPECT_TRUE(parser.hasOneCommand({"--nothing", "--scale"}));
    EXPECT_EQ(parser.GetCommandInt("--level", 0), 2);  // the first occurrence
    EXPECT_EQ(parser.GetCommandFloat("--scale", 0), 1.5f);
    // The word after a flag is its value even when it looks like a flag. Read as an integer,
    // "--kiosk" does not convert, so the default 7 comes back.
    EXPECT_EQ(parser.GetCommand("--name", "x"), "--kiosk");
    EXPECT_EQ(parser.GetCommandInt("--name", 7), 7);
    EXPECT_EQ(parser.GetCommand("--last", "fallback"), "fallback");
    EXPECT_EQ(parser.GetCommandFloat("--absent", 0.25f), 0.25f);
}

class CommandArgsDispatchTest : public Testing::EngineTest {};

TEST_F(CommandArgsDispatchTest, RaisesEveryEntrysEventsWhenEnabled) {
    Engine::Service<Engine::Device>().SetArguments({"--demo", "--quality", "3"});
    WriteContent("data/Demo.json", R"({"type": "BooleanVariable"})");
    // Starts as true, so reading false later proves that stateEventInv ran with the opposite of
    // the flag.
    WriteContent("data/NotDemo.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    WriteContent("data/Quality.json", R"({"type": "IntVariable"})");
    WriteContent("data/Scale.json", R"({"type": "FloatVariable"})");
    Make(R"({"name": "Arguments", "components": [{"type": "CommandArgsDispatch",
        "commandFlags": [{"flag": "--demo", "stateEvent": [{"target": "data/Demo", "call": "SetValue"}],
                          "stateEventInv": [{"target": "data/NotDemo", "call": "SetValue"}]}],
        "commandInt": [{"flag": "--quality", "stateEvent": [{"target": "data/Quality", "call": "SetValue"}]}],
        "commandFloats": [{"flag": "--scale", "defaultValue": 0.5, "stateEvent": [{"target": "data/Scale", "call": "SetValue"}]}]}]})");
    EXPECT_TRUE(Engine::LoadAsset<DataType::BooleanVariable>("data/Demo")->Value());
    EXPECT_FALSE(Engine::LoadAsset<DataType::BooleanVariable>("data/NotDemo")->Value());
    EXPECT_EQ(Engine::LoadAsset<DataType::IntVariable>("data/Quality")->Value(), 3);
    // --scale is not among the arguments, yet its event still runs, with the entry's defaultValue
    // of 0.5.
    EXPECT_EQ(Engine::LoadAsset<DataType::FloatVariable>("data/Scale")->Value(), 0.5f);
}

}  // namespace
}  // namespace Morvane
