#pragma once

#include "probes.h"
#include "support/engine_test.h"

namespace Testing {

/// An engine run with an empty journal and no reactions.
class SceneTest : public EngineTest {
protected:
    SceneTest() {
        Journal().clear();
        Probe::react = {};
    }
    ~SceneTest() override { Probe::react = {}; }
};

}  // namespace Testing
