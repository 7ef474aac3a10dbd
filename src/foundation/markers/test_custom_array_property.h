#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace VornTools {

/// Shows the list tools on two lists, for the authoring tools; it does nothing when it runs.
class TestCustomArrayProperty : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TestCustomArrayProperty>& type);

    std::vector<int> arrayInt;  ///< Each in 0..20.
    std::vector<std::string> arrayString;
};

}  // namespace VornTools
