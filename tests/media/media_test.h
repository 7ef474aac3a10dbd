#pragma once

#include <string>

#include "engine/io/folders.h"
#include "support/engine_test.h"

namespace Testing {

/// A run whose packaged, temporary and persistent folders are the test's own.
class MediaTest : public EngineTest {
protected:
    MediaTest();

    /// Writes the index of the packaged folder as the build does, and drops the one read before.
    void IndexPackagedData();
    /// A small picture file, of one colour, at that path below the test's folder.
    std::string WritePicture(const std::string& path, int width = 4, int height = 2);
};

}  // namespace Testing
