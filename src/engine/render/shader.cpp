/*
 * Turns shader files into linked OpenGL programs. A library reads the "//!" lines of each embedded
 * shader file into a Shader and splices its includes into one source text, without touching
 * OpenGL. The first request for a set of keyword and lighting bits then puts defines before that
 * text, compiles it as vertex and as fragment code, links it and looks up its uniforms. The
 * result, or its error text, is cached under those bits. Property names become small integers
 * through one table, guarded by a mutex, that all shaders share.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <mutex>
#include <sstream>

#include "engine/core/error.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_counts.h"
#include "engine/render/shader_variant.h"

namespace Engine {

namespace Detail {
const std::map<std::string, std::string>& EmbeddedShaderFiles();
}

namespace {

struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, PropertyId> ids;
    // Indexed by PropertyId. Each string has its own allocation because PropertyName hands out
    // references, which must survive the vector growing.
    std::vector<std::unique_ptr<std::string>> names;
};

// Built on the first call, so ids can be asked for even while other statics are being initialised.
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

/// Replaces each `#include "file"` line with that file, once per file.
std::string ResolveIncludes(std::string_view text, const std::map<std::string, std::string>& files,
                            std::vector<std::string>& included, std::string_view from) {
    // `included` is shared by the whole recursion and gains a name before that file is read, so
    // two files that include each other end: the second mention is skipped.
    std::string out;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // Only a directive in the first column counts; an indented one is copied through as text.
        if (line.starts_with("#include")) {
            // For `#include "lighting.glsl"` the quotes are at 9 and 23, which gives the 13
            // characters from 10. With a single quote both searches meet at the same place, and
            // the line is refused.
            const auto open = line.find('"'), close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                throw Error("{}: \"{}\" should name a file in quotes.", from, line);
            const std::string name = line.substr(open + 1, close - open - 1);
            if (std::find(included.begin(), included.end(), name) != included.end()) continue;
            const auto found = files.find(name);
            if (found == files.end()) throw Error("{}: there is no shader file \"{}\" to include.", from, name);
            included.push_back(name);
            out += ResolveIncludes(found->second, files, included, name);
            continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

DefaultTexture ReadDefaultTexture(std::string_view word, std::string_view where) {
    // An empty word means that the property line named no default.
    if (word == "white" || word.empty()) return DefaultTexture::White;
    if (word == "black") return DefaultTexture::Black;
    if (word == "gray" || word == "grey") return DefaultTexture::Gray;
    if (word == "bump") return DefaultTexture::Bump;
    throw Error("{}: \"{}\" is no default texture; use white, black, gray or bump.", where, word);
}

GLuint Compile(GLenum stage, const std::string& code, const std::string& shaderName) {
    const GLuint shader = glCreateShader(stage);
    const char* text = code.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length can be 0, so the buffer holds at least one character. Passing
        // log.c_str() to the message ends it at the terminator that OpenGL writes.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw Error("The {} code of shader \"{}\" does not compile: {}",
                    stage == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderName, log.c_str());
    }
    return shader;
}

}  // namespace

PropertyId PropertyToId(std::string_view name) {
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    // Ids are dense: the first name gets 0, the next new one 1. A known name keeps its old id, and
    // `names` grows only when `ids` did, which keeps both in step.
    const auto [at, added] = names.ids.try_emplace(std::string(name), static_cast<PropertyId>(names.names.size()));
    if (added) names.names.push_back(std::make_unique<std::string>(name));
    return at->second;
}

const std::string& PropertyName(PropertyId id) {
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    // Static, so that the reference returned for an id never handed out stays valid.
    static const std::string unknown;
    return id < names.names.size() ? *names.names[id] : unknown;
}

// Deletes the program in the current OpenGL context, and takes back the count that Variant added
// after linking.
ShaderVariant::~ShaderVariant() {
    if (program) {
        glDeleteProgram(program);
        Detail::CountGpuResource(-1);
    }
}

const ShaderProperty* Shader::FindProperty(PropertyId id) const {
    for (const ShaderProperty& property : properties) {
        if (property.id == id) return &property;
    }
    return nullptr;
}

// The bit follows the order of declaration: the first keyword is 1, the second 2, the third 4. Add
// allows at most 64 keywords, which keeps the shift within the mask. The 0 for an unknown keyword
// can be or-ed into a mask without effect.
std::uint64_t Shader::KeywordBit(std::string_view keyword) const {
    for (std::size_t index = 0; index < keywords.size(); ++index) {
        if (keywords[index] == keyword) return std::uint64_t{1} << index;
    }
    return 0;
}

bool Shader::HasVariant(std::uint64_t keywordMask, std::uint32_t lightingFeatures) const {
    // Must build the key just as Variant does. For an unlit shader the features become 0, so all
    // of them share one entry.
    const std::pair key{keywordMask, lit ? lightingFeatures & LightingFeatures::All : 0};
    return variants.contains(key) || faulty.contains(key);
}

const ShaderVariant& Shader::Variant(std::uint64_t keywordMask, std::uint32_t lightingFeatures) const {
    lightingFeatures = lit ? lightingFeatures & LightingFeatures::All : 0;
    const std::pair key{keywordMask, lightingFeatures};
    // Checked before the slot is made, so a variant known to be faulty leaves no empty entry in
    // `variants`.
    if (const auto known = faulty.find(key); known != faulty.end()) throw Error("{}", known->second);
    // This inserts an empty pointer for a new key. The reference stays good while the program is
    // built, but each failure below must erase the entry, or CompiledVariants would count it and
    // HasVariant would find it there.
    auto& slot = variants[key];
    if (slot) return *slot;

    // GLSL wants #version ahead of all other code, so this text goes in front of the defines and
    // the source.
    std::string defines = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    for (std::size_t index = 0; index < keywords.size(); ++index) {
        // With three keywords, a mask of 5 defines the first and the third.
        if (keywordMask & (std::uint64_t{1} << index)) defines += "#define " + keywords[index] + " 1\n";
    }
    // In the order of the bits of LightingFeatures.
    static constexpr const char* kFeatureNames[] = {
        "SUN_SHADOW_MAP",   "SPOT_SHADOW_MAP", "POINT_SHADOW_MAP",   "SOFT_SHADOWS",
        "REFLECTION_CUBES", "LIGHTMAPPED",     "LIGHTMAP_DIRECTION", "SHADOW_MASK",
        "SECTION_CUT",
    };
    // Features of 33 have bits 0 and 5 set, and so define SUN_SHADOW_MAP and LIGHTMAPPED. A new
    // feature needs its name at the matching place in the array.
    for (std::size_t index = 0; index < std::size(kFeatureNames); ++index) {
        if (lightingFeatures & (1u << index)) defines += std::string("#define ") + kFeatureNames[index] + " 1\n";
    }
    GLuint vertex = 0, fragment = 0;
    try {
        vertex = Compile(GL_VERTEX_SHADER, defines + "#define VERTEX 1\n" + source, name);
        fragment = Compile(GL_FRAGMENT_SHADER, defines + "#define FRAGMENT 1\n" + source, name);
    } catch (const Error& error) {
        // Non-zero only when the vertex code compiled and the fragment code did not; Compile
        // deletes the shader that fails.
        if (vertex) glDeleteShader(vertex);
        variants.erase(key);
        // Later calls with this key throw the same text again without compiling.
        faulty[key] = error.what();
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The mesh's attributes always sit at the same places.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aNormal");
    glBindAttribLocation(program, 2, "aTangent");
    glBindAttribLocation(program, 3, "aUv0");
    glBindAttribLocation(program, 4, "aUv1");
    glBindAttribLocation(program, 5, "aColor");
    // The attribute places bound above take effect only at linking, so they have to be set before
    // it.
    glLinkProgram(program);
    // OpenGL keeps attached shaders until their program is deleted, so they can be let go here
    // whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        // This destroys what `slot` refers to, so it must not be used from here on.
        variants.erase(key);
        Error error("Shader \"{}\" does not link: {}", name, log.c_str());
        faulty[key] = error.what();
        throw error;
    }
    Detail::CountGpuResource(1);

    auto variant = std::make_unique<ShaderVariant>();
    variant->program = program;
    // glUniform1i writes to the program in use, so this comes before the units are set. The
    // program is still in use when the function returns.
    glUseProgram(program);
    int nextUnit = 0;
    // Each pass appends to all three vectors, so an index into `properties` fits them too, with -1
    // for what a property lacks.
    for (const ShaderProperty& property : properties) {
        const int location = glGetUniformLocation(program, property.name.c_str());
        variant->locations.push_back(location);
        const bool textured = property.kind == PropertyKind::Texture || property.kind == PropertyKind::Cube;
        variant->scaleOffsetLocations.push_back(
            textured ? glGetUniformLocation(program, (property.name + "_ST").c_str()) : -1);
        int unit = -1;
        // Samplers that the linked program does not use take no unit. Of three textures with the
        // second unused, the units are 0, -1 and 1. Once MaterialCount units are taken, further
        // textures get -1, which keeps them off the renderer's own units.
        if (textured && location >= 0 && nextUnit < Units::MaterialCount) {
            unit = nextUnit++;
            glUniform1i(location, unit);
        }
        variant->units.push_back(unit);
    }
    const auto bindUnit = [program](const char* uniform, int unit) {
        const int location = glGetUniformLocation(program, uniform);
        if (location >= 0) glUniform1i(location, unit);
    };
    bindUnit("uShadowMap", Units::ShadowMap);
    bindUnit("uSpotShadowMap", Units::SpotShadowMap);
    bindUnit("uPointShadowMap", Units::PointShadowMap);
    bindUnit("uLightmap", Units::Lightmap);
    bindUnit("uLightmapDirection", Units::LightmapDirection);
    bindUnit("uShadowMask", Units::ShadowMask);
    bindUnit("uReflection", Units::Reflection);
    bindUnit("uSource", Units::Source);
    const GLuint frameBlock = glGetUniformBlockIndex(program, "Frame");
    // The "Frame" block reads from uniform buffer binding 0. A program without that block is left
    // alone.
    if (frameBlock != GL_INVALID_INDEX) glUniformBlockBinding(program, frameBlock, 0);

    // Uniforms that the program lacks give -1, a location at which OpenGL ignores writes.
    variant->objectToWorld = glGetUniformLocation(program, "uObjectToWorld");
    variant->normalToWorld = glGetUniformLocation(program, "uNormalToWorld");
    variant->lightmapScaleOffset = glGetUniformLocation(program, "uLightmapST");
    variant->lightmapOn = glGetUniformLocation(program, "uLightmapOn");
    variant->lightmapDirectionOn = glGetUniformLocation(program, "uLightmapDirectionOn");
    variant->shadowMaskOn = glGetUniformLocation(program, "uShadowMaskOn");
    variant->probe = glGetUniformLocation(program, "uProbe");
    variant->highlight = glGetUniformLocation(program, "uHighlight");
    variant->receiveShadows = glGetUniformLocation(program, "uReceiveShadows");
    variant->reflectionOn = glGetUniformLocation(program, "uReflectionOn");
    variant->drawLights = glGetUniformLocation(program, "uDrawLights");
    // Filled last, so a pointer found in the slot belongs to a finished variant.
    slot = std::move(variant);
    return *slot;
}

ShaderLibrary::ShaderLibrary() {
    const auto& files = Detail::EmbeddedShaderFiles();
    for (const auto& [fileName, text] : files) {
        // Files without this opening are there only to be included.
        if (text.starts_with("//! shader")) Add(fileName, text, files);
    }
}

ShaderLibrary::~ShaderLibrary() = default;

const Shader* ShaderLibrary::Find(std::string_view shaderName) const {
    const auto found = shaders.find(shaderName);
    return found == shaders.end() ? nullptr : found->second.get();
}

const Shader& ShaderLibrary::Get(std::string_view shaderName) const {
    if (const Shader* shader = Find(shaderName)) return *shader;
    std::string known;
    for (const auto& [name, shader] : shaders) known += (known.empty() ? "" : ", ") + name;
    throw Error("There is no shader \"{}\"; the shaders are {}.", shaderName, known);
}

std::vector<std::string> ShaderLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, shader] : shaders) names.push_back(name);
    return names;
}

// Everything that can be refused is checked on a local Shader before it enters the map, so a
// faulty file leaves the library as it was.
const Shader& ShaderLibrary::Add(std::string_view fileName, std::string_view text,
                                 const std::map<std::string, std::string>& files) {
    auto shader = std::make_unique<Shader>();
    shader->file = fileName;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Declarations are read from the file's own text, before includes are resolved, so those
        // in an included file do not count. A "//!" line with another first word is passed over.
        if (!line.starts_with("//!")) continue;
        const std::string where = fmt::format("{}, line {}", fileName, lineNumber);
        std::istringstream words(line.substr(3));
        std::string word;
        words >> word;
        if (word == "shader") {
            // Takes the rest of the line, so a name may contain spaces.
            std::getline(words >> std::ws, shader->name);
        } else if (word == "queue") {
            if (!(words >> shader->queue)) throw Error("{}: the queue should be a number.", where);
        } else if (word == "keyword") {
            std::string keyword;
            while (words >> keyword) shader->keywords.push_back(keyword);
            // Each keyword needs its own bit in a 64-bit mask.
            if (shader->keywords.size() > 64) throw Error("{}: a shader has at most 64 keywords.", where);
        } else if (word == "property") {
            ShaderProperty property;
            std::string kind;
            if (!(words >> property.name >> kind)) throw Error("{}: a property needs a name and a kind.", where);
            property.id = PropertyToId(property.name);
            if (kind == "float" || kind == "color" || kind == "vector") {
                property.kind = kind == "float"   ? PropertyKind::Float
                                : kind == "color" ? PropertyKind::Color
                                                  : PropertyKind::Vector;
                if (property.kind == PropertyKind::Color) property.defaultValue = Vec4(1);
                // Reading stops at the end of the line, and components not given keep their
                // starting value.
                for (int index = 0; index < 4 && words >> property.defaultValue[index]; ++index) {
                }
            } else if (kind == "texture" || kind == "cube") {
                property.kind = kind == "texture" ? PropertyKind::Texture : PropertyKind::Cube;
                std::string fallback;
                words >> fallback;
                property.defaultTexture = ReadDefaultTexture(fallback, where);
            } else {
                throw Error("{}: \"{}\" is no property kind; use float, color, vector, texture or cube.", where, kind);
            }
            shader->properties.push_back(std::move(property));
        }
    }
    if (shader->name.empty()) throw Error("{}: the first line should be \"//! shader Name\".", fileName);
    // Without this check the assignment below would destroy a Shader that materials still point
    // to.
    if (shaders.contains(shader->name))
        throw Error("{}: there is a shader \"{}\" already; give this one another name.", fileName, shader->name);
    std::vector<std::string> included;
    shader->source = ResolveIncludes(text, files, included, fileName);
    // `included` also holds nested includes, so a shader that reaches lighting.glsl through
    // another file is lit too.
    shader->lit = std::ranges::find(included, "lighting.glsl") != included.end();
    auto& slot = shaders[shader->name];
    slot = std::move(shader);
    return *slot;
}

const std::map<std::string, std::string>& EngineShaderFiles() {
    return Detail::EmbeddedShaderFiles();
}

ShaderLibrary& Shaders() {
    // Never destroyed: a renderer that outlives the statics of its program, as a test's may, still releases its
    // programs through it.
    static ShaderLibrary& library = *new ShaderLibrary();
    return library;
}

// Deletes programs, so their context must be current, and references from Variant end here. The
// shaders stay, and so do the errors kept in `faulty`: a failed variant is not tried again.
void ShaderLibrary::ReleasePrograms() {
    for (auto& [name, shader] : shaders) shader->variants.clear();
}

}  // namespace Engine
