/*
 * Checks that data assets, components and field markers can be found through the engine's type
 * descriptions, by the names that content files use. Assets are loaded from minimal JSON, while
 * components and fields are looked up directly.
 */
#include "engine/core/types/type_info.h"
#include "support/engine_test.h"

namespace {

using Descriptions = Testing::EngineTest;

// The list is written by hand, so a new kind is covered once its name is added here.
TEST_F(Descriptions, EveryDataAssetKindLoadsFromJson) {
    for (const char* type : {"BooleanVariable",
                             "IntVariable",
                             "FloatVariable",
                             "StringVariable",
                             "ColorVariable",
                             "GradientVariable",
                             "StringSet",
                             "SceneObjectSet",
                             "MaterialSet",
                             "EnumVariable",
                             "SliderVariableFloat",
                             "SliderVariableInt",
                             "MorvaneEvent",
                             "MorvaneDataEvent",
                             "SerializableDataSet",
                             "ResetDataSet",
                             "StringFloatDictionaryVariable",
                             "TextSettingsData",
                             "uiLayoutElementData",
                             "ThemeColorVariable",
                             "MorvaneFilterDataAsset"}) {
        // The JSON holds nothing but the type, so each kind must also load with every other field
        // left out.
        WriteContent(std::string("data/") + type + ".json", std::string(R"({"type": ")") + type + R"("})");
        const auto asset = Engine::LoadAsset(std::string("data/") + type);
        EXPECT_EQ(asset->Type().name, type);
    }
}

TEST_F(Descriptions, EveryComponentIsKnownByName) {
    for (const char* type :
         {"MorvaneEventListener", "SerializedDataSetSaveBehaviour", "MorvaneLuaFunction", "MorvaneLuaJsonFunction",
          "MorvaneTagComponent", "BezierCurveBehaviour", "Vector3LinearCurveBehaviour", "TestCustomArrayProperty"}) {
        const Engine::TypeInfo* found = Engine::FindType(type);
        // Stops the test on an unknown name, since the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << type;
        // Being described is not enough: a component also needs a create function to be built from
        // content.
        EXPECT_NE(found->create, nullptr) << type;
    }
}

TEST_F(Descriptions, FieldsCarryTheirMarkers) {
    const Engine::TypeInfo* type = Engine::FindType("TestCustomArrayProperty");
    ASSERT_NE(type, nullptr);
    const Engine::Field* numbers = type->FindField("arrayInt");
    ASSERT_NE(numbers, nullptr);
    // Markers are plain texts by name, so the range arrives as "0 20" and not as two numbers. A
    // missing marker makes at() throw, which fails the test.
    EXPECT_EQ(numbers->markers.at("arrayTools"), "Default");
    EXPECT_EQ(numbers->markers.at("range"), "0 20");
}

}  // namespace
