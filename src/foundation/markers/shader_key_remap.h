#pragma once

#include <string>
#include <string_view>

namespace VornTools {

/// Translates the property names of the standard material into those of the "HdPipeline/Lit" and "HdPipeline/Unlit"
/// shaders. A name that the table lacks comes back as it is.
class HdPipelineShaderKeyRemap {
public:
    static std::string RemapStd2HdPipelineLit(std::string_view key);
    static std::string RemapStd2HdPipelineUnlit(std::string_view key);
    /// By the shader's name; any shader but those two leaves the key alone.
    static std::string RemapStd2HdPipeline(std::string_view key, std::string_view shaderName);
};

}  // namespace VornTools
