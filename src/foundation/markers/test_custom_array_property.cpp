/*
 * Describes two lists to the type system, marks both for the array tools, and gives the integer
 * list a range marker of 0 to 20.
 */
#include "foundation/markers/test_custom_array_property.h"

#include "foundation/markers/field_markers.h"

namespace VornTools {

void TestCustomArrayProperty::Describe(Engine::TypeBuilder<TestCustomArrayProperty>& type) {
    Mark(type.Field("arrayInt", &TestCustomArrayProperty::arrayInt), VornArrayToolsAttribute{}).Marked("range", "0 20");
    Mark(type.Field("arrayString", &TestCustomArrayProperty::arrayString), VornArrayToolsAttribute{});
}

ENGINE_REGISTER(TestCustomArrayProperty);

}  // namespace VornTools
