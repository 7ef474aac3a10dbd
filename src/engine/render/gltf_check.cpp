// What a glTF 2.0 file must be before its data is read, checked on its JSON.

#include "engine/render/gltf_check.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "engine/core/error.h"
#include "engine/core/json.h"

namespace Engine {
namespace {

// The kinds of value a member may hold, and the rules for the members of the objects below it.

enum class Form {
    Object,   ///< An object whose members follow `members`.
    Objects,  ///< An array of such objects; `least` is the fewest it may hold.
    Integer,  ///< A whole number of at least `least`.
    Number,   ///< Any finite number.
    Numbers,  ///< An array of `length` numbers.
    Text,
    Texts,  ///< An array of texts.
    Boolean,
    Index,     ///< A whole number that indexes the top-level array `target`.
    Indices,   ///< An array of such indices.
    IndexMap,  ///< An object whose members are such indices.
};

// One member of a JSON object and what Value() demands of it. The tables below name these fields
// with designated initialisers, which must follow the order of declaration, so swapping two fields
// stops the tables from compiling. A field that does not suit the form is ignored.
struct Rule {
    std::string_view name;
    Form form;
    // A missing member that is not required is simply skipped, so later code has to look for it or
    // go through IntegerOr().
    bool required = false;
    // For Object and Objects. Left empty, as for the `targets` of a primitive, it asks only that
    // the value be an object.
    std::span<const Rule> members = {};
    std::string_view target = {};
    // The default of 0 already refuses negative numbers. Later checks rely on that when they test
    // an upper bound alone or cast to an unsigned type.
    std::int64_t least = 0;
    // 0 leaves the length open, as for `weights`.
    std::size_t length = 0;
    std::span<const std::string_view> texts = {};  ///< For a text, the values it may take; any when empty.
    std::span<const int> values = {};              ///< For a whole number, likewise.
};

constexpr std::string_view kAlphaModes[] = {"OPAQUE", "MASK", "BLEND"};
constexpr std::string_view kPaths[] = {"translation", "rotation", "scale", "weights"};
constexpr std::string_view kInterpolations[] = {"LINEAR", "STEP", "CUBICSPLINE"};
constexpr std::string_view kCameraTypes[] = {"perspective", "orthographic"};
constexpr int kMagnifications[] = {9728, 9729};
constexpr int kMinifications[] = {9728, 9729, 9984, 9985, 9986, 9987};
constexpr int kWraps[] = {33071, 33648, 10497};

constexpr Rule kAsset[] = {{.name = "version", .form = Form::Text, .required = true},
                           {.name = "minVersion", .form = Form::Text}};
// `uri` is optional here because the first buffer of a binary file may take its bytes from the
// binary chunk; Buffers() decides which buffers may go without.
constexpr Rule kBuffer[] = {{.name = "uri", .form = Form::Text},
                            {.name = "byteLength", .form = Form::Integer, .required = true, .least = 1}};
// Only the lower bound of `byteStride` fits in a rule. BufferViews() adds the upper bound and the
// multiple of 4.
constexpr Rule kBufferView[] = {{.name = "buffer", .form = Form::Index, .required = true, .target = "buffers"},
                                {.name = "byteOffset", .form = Form::Integer},
                                {.name = "byteLength", .form = Form::Integer, .required = true, .least = 1},
                                {.name = "byteStride", .form = Form::Integer, .least = 4},
                                {.name = "target", .form = Form::Integer}};
// Any whole number passes as `componentType` here; Accessors() then narrows it to the three
// unsigned types.
constexpr Rule kSparseIndices[] = {
    {.name = "bufferView", .form = Form::Index, .required = true, .target = "bufferViews"},
    {.name = "byteOffset", .form = Form::Integer},
    {.name = "componentType", .form = Form::Integer, .required = true}};
constexpr Rule kSparseValues[] = {
    {.name = "bufferView", .form = Form::Index, .required = true, .target = "bufferViews"},
    {.name = "byteOffset", .form = Form::Integer}};
constexpr Rule kSparse[] = {{.name = "count", .form = Form::Integer, .required = true, .least = 1},
                            {.name = "indices", .form = Form::Object, .required = true, .members = kSparseIndices},
                            {.name = "values", .form = Form::Object, .required = true, .members = kSparseValues}};
// `componentType` and `type` list no values, because ComponentSize() and ComponentCount() already
// know them and return 0 for any other, which Accessors() reports.
constexpr Rule kAccessor[] = {{.name = "bufferView", .form = Form::Index, .target = "bufferViews"},
                              {.name = "byteOffset", .form = Form::Integer},
                              {.name = "componentType", .form = Form::Integer, .required = true},
                              {.name = "normalized", .form = Form::Boolean},
                              {.name = "count", .form = Form::Integer, .required = true, .least = 1},
                              {.name = "type", .form = Form::Text, .required = true},
                              {.name = "max", .form = Form::Numbers},
                              {.name = "min", .form = Form::Numbers},
                              {.name = "sparse", .form = Form::Object, .members = kSparse}};
// Attribute names are open, so `attributes` is a map in which each member, whatever its name, must
// index an accessor. Meshes() then looks at the names it knows.
constexpr Rule kPrimitive[] = {{.name = "attributes", .form = Form::IndexMap, .required = true, .target = "accessors"},
                               {.name = "indices", .form = Form::Index, .target = "accessors"},
                               {.name = "material", .form = Form::Index, .target = "materials"},
                               {.name = "mode", .form = Form::Integer},
                               {.name = "targets", .form = Form::Objects}};
constexpr Rule kMesh[] = {
    {.name = "primitives", .form = Form::Objects, .required = true, .members = kPrimitive, .least = 1},
    {.name = "weights", .form = Form::Numbers},
    {.name = "name", .form = Form::Text}};
constexpr Rule kNode[] = {{.name = "camera", .form = Form::Index, .target = "cameras"},
                          {.name = "children", .form = Form::Indices, .target = "nodes"},
                          {.name = "skin", .form = Form::Index, .target = "skins"},
                          {.name = "matrix", .form = Form::Numbers, .length = 16},
                          {.name = "mesh", .form = Form::Index, .target = "meshes"},
                          {.name = "rotation", .form = Form::Numbers, .length = 4},
                          {.name = "scale", .form = Form::Numbers, .length = 3},
                          {.name = "translation", .form = Form::Numbers, .length = 3},
                          {.name = "weights", .form = Form::Numbers},
                          {.name = "name", .form = Form::Text}};
// One table serves every texture slot of a material, so `scale` and `strength` are held to being
// numbers wherever they appear.
constexpr Rule kTextureInfo[] = {{.name = "index", .form = Form::Index, .required = true, .target = "textures"},
                                 {.name = "texCoord", .form = Form::Integer},
                                 {.name = "scale", .form = Form::Number},
                                 {.name = "strength", .form = Form::Number}};
constexpr Rule kMetallicRoughness[] = {
    {.name = "baseColorFactor", .form = Form::Numbers, .length = 4},
    {.name = "baseColorTexture", .form = Form::Object, .members = kTextureInfo},
    {.name = "metallicFactor", .form = Form::Number},
    {.name = "roughnessFactor", .form = Form::Number},
    {.name = "metallicRoughnessTexture", .form = Form::Object, .members = kTextureInfo}};
constexpr Rule kMaterial[] = {{.name = "name", .form = Form::Text},
                              {.name = "pbrMetallicRoughness", .form = Form::Object, .members = kMetallicRoughness},
                              {.name = "normalTexture", .form = Form::Object, .members = kTextureInfo},
                              {.name = "occlusionTexture", .form = Form::Object, .members = kTextureInfo},
                              {.name = "emissiveTexture", .form = Form::Object, .members = kTextureInfo},
                              {.name = "emissiveFactor", .form = Form::Numbers, .length = 3},
                              {.name = "alphaMode", .form = Form::Text, .texts = kAlphaModes},
                              {.name = "alphaCutoff", .form = Form::Number},
                              {.name = "doubleSided", .form = Form::Boolean}};
constexpr Rule kTexture[] = {{.name = "sampler", .form = Form::Index, .target = "samplers"},
                             {.name = "source", .form = Form::Index, .target = "images"},
                             {.name = "name", .form = Form::Text}};
// The rules cannot say that exactly one of `uri` and `bufferView` is needed; Images() does.
constexpr Rule kImage[] = {{.name = "uri", .form = Form::Text},
                           {.name = "mimeType", .form = Form::Text},
                           {.name = "bufferView", .form = Form::Index, .target = "bufferViews"},
                           {.name = "name", .form = Form::Text}};
constexpr Rule kSampler[] = {{.name = "magFilter", .form = Form::Integer, .values = kMagnifications},
                             {.name = "minFilter", .form = Form::Integer, .values = kMinifications},
                             {.name = "wrapS", .form = Form::Integer, .values = kWraps},
                             {.name = "wrapT", .form = Form::Integer, .values = kWraps}};
constexpr Rule kScene[] = {{.name = "nodes", .form = Form::Indices, .target = "nodes"},
                           {.name = "name", .form = Form::Text}};
constexpr Rule kChannelTarget[] = {{.name = "node", .form = Form::Index, .target = "nodes"},
                                   {.name = "path", .form = Form::Text, .required = true, .texts = kPaths}};
// `sampler` is a plain Integer, not an Index: it counts within its own animation, while Index
// knows only the arrays at the top of the document. Animations() checks its upper bound.
constexpr Rule kChannel[] = {{.name = "sampler", .form = Form::Integer, .required = true},
                             {.name = "target", .form = Form::Object, .required = true, .members = kChannelTarget}};
constexpr Rule kAnimationSampler[] = {{.name = "input", .form = Form::Index, .required = true, .target = "accessors"},
                                      {.name = "output", .form = Form::Index, .required = true, .target = "accessors"},
                                      {.name = "interpolation", .form = Form::Text, .texts = kInterpolations}};
constexpr Rule kAnimation[] = {
    {.name = "channels", .form = Form::Objects, .required = true, .members = kChannel, .least = 1},
    {.name = "samplers", .form = Form::Objects, .required = true, .members = kAnimationSampler, .least = 1},
    {.name = "name", .form = Form::Text}};
constexpr Rule kSkin[] = {{.name = "inverseBindMatrices", .form = Form::Index, .target = "accessors"},
                          {.name = "skeleton", .form = Form::Index, .target = "nodes"},
                          {.name = "joints", .form = Form::Indices, .required = true, .target = "nodes"}};
constexpr Rule kCamera[] = {{.name = "type", .form = Form::Text, .required = true, .texts = kCameraTypes}};
// An empty array at the top is pointless but harmless, and some exporters write them.
constexpr Rule kDocument[] = {{.name = "asset", .form = Form::Object, .required = true, .members = kAsset},
                              {.name = "extensionsUsed", .form = Form::Texts},
                              {.name = "extensionsRequired", .form = Form::Texts},
                              {.name = "buffers", .form = Form::Objects, .members = kBuffer},
                              {.name = "bufferViews", .form = Form::Objects, .members = kBufferView},
                              {.name = "accessors", .form = Form::Objects, .members = kAccessor},
                              {.name = "meshes", .form = Form::Objects, .members = kMesh},
                              {.name = "nodes", .form = Form::Objects, .members = kNode},
                              {.name = "materials", .form = Form::Objects, .members = kMaterial},
                              {.name = "textures", .form = Form::Objects, .members = kTexture},
                              {.name = "images", .form = Form::Objects, .members = kImage},
                              {.name = "samplers", .form = Form::Objects, .members = kSampler},
                              {.name = "scenes", .form = Form::Objects, .members = kScene},
                              {.name = "scene", .form = Form::Index, .target = "scenes"},
                              {.name = "animations", .form = Form::Objects, .members = kAnimation},
                              {.name = "skins", .form = Form::Objects, .members = kSkin},
                              {.name = "cameras", .form = Form::Objects, .members = kCamera}};

/// Extensions whose absence would change what the reader makes of a file, but which it honours.
constexpr std::array kHonouredExtensions = {std::string_view("KHR_mesh_quantization")};

/// Accessors without a buffer view hold zeros, which cost memory but no bytes of the file: a file may ask for no
/// more of them than a model could use.
constexpr std::int64_t kMostZeroElements = std::int64_t{1} << 22;

// Bytes in one component, or 0 for an unknown type. Callers must turn the 0 away before they use
// it, since Accessors() divides by the size.
std::int64_t ComponentSize(std::int64_t componentType) {
    switch (componentType) {
        case 5120:  // byte
        case 5121:  // unsigned byte
            return 1;
        case 5122:  // short
        case 5123:  // unsigned short
            return 2;
        case 5125:  // unsigned int
        case 5126:  // float
            return 4;
        default:
            return 0;
    }
}

// Components in one element, or 0 for an unknown name. Multiplied by ComponentSize() it gives the
// element's bytes: a VEC3 of floats is 3 * 4 = 12.
std::int64_t ComponentCount(std::string_view type) {
    constexpr std::pair<std::string_view, std::int64_t> kTypes[] = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& [name, count] : kTypes) {
        if (name == type) return count;
    }
    return 0;
}

/// What each element of an array form holds; nothing for the forms of single values.
std::optional<Form> ElementForm(Form form) {
    switch (form) {
        case Form::Objects:
            return Form::Object;
        case Form::Numbers:
            return Form::Number;
        case Form::Texts:
            return Form::Text;
        case Form::Indices:
            return Form::Index;
        // A new array form needs a case of its own above. Without one, Value() would treat it as a
        // single value and, finding no case there either, accept it unread.
        default:
            return std::nullopt;
    }
}

// An empty place stands for the document itself, so its members come out without a leading dot:
// "asset", then "asset.version".
std::string Member(const std::string& place, std::string_view name) {
    return place.empty() ? std::string(name) : fmt::format("{}.{}", place, name);
}

// Together with Member() this builds paths such as "meshes[0].primitives[1]", which lead a user to
// the faulty spot in the JSON.
std::string Element(const std::string& place, std::size_t index) {
    return fmt::format("{}[{}]", place, index);
}

// Checks a parsed document in two stages. Members() first walks it by the tables, which settles
// that required members exist, that values have the right kind and that indices point at
// something. The later methods compare values with one another and read members without testing
// them again, so they may run only after that walk. The first problem throws, and nothing is
// changed or collected.
class Checker {
public:
    // Keeps a view of the path and a reference to the document, not copies, so both must outlive
    // the checker.
    Checker(std::string_view path, const Json& document, std::optional<std::size_t> binarySize)
        : file(path), root(document), binary(binarySize) {}

    void Run() {
        if (!root.is_object()) Fail("", "is not a JSON object");
        // An older version is told as such, rather than by the first of its many differences.
        if (const auto asset = root.find("asset"); asset != root.end() && asset->is_object()) {
            // Anything odd about the version itself, such as a missing one or a number in place of
            // a text, is passed over here and left for Members() to report with its place.
            const auto version = asset->find("version");
            if (version != asset->end() && version->is_string() && !version->get<std::string>().starts_with("2."))
                Fail("", "is of glTF version {}; only version 2 can be read", version->get<std::string>());
        }
        // This has to come first: the steps below use operator[] and get() on members whose
        // presence and kind only this walk has established.
        Members(root, kDocument, "");
        Extensions();
        Buffers();
        BufferViews();
        Accessors();
        Meshes();
        Images();
        Animations();
    }

private:
    // Throws an Error that reads as one sentence: file, place, problem, full stop. A mode of 9
    // gives "a.gltf: meshes[0].primitives[1].mode is 9, which is no drawing mode." With an empty
    // place the sentence speaks of the document as a whole. As it never returns, callers need no
    // else branch after it.
    template <class... Args>
    [[noreturn]] void Fail(const std::string& place, fmt::format_string<Args...> problem, Args&&... args) const {
        const std::string what = fmt::format(problem, std::forward<Args>(args)...);
        if (place.empty()) throw Error("{}: the glTF document {}.", file, what);
        throw Error("{}: {} {}.", file, place, what);
    }

    // A missing array counts as empty, so that any index into it is refused.
    std::size_t SizeOf(std::string_view array) const {
        const auto found = root.find(array);
        return found == root.end() ? 0 : found->size();
    }

    // Gives the named top-level array, or an empty one when the file leaves it out, so that loops
    // over it simply do nothing.
    const Json& Array(std::string_view name) const {
        // Static because a reference to it is returned and must stay valid after the call.
        static const Json empty = Json::array();
        const auto found = root.find(name);
        return found == root.end() ? empty : *found;
    }

    // For optional members that have passed an Integer rule. The fallback is for absence only; a
    // value of the wrong kind has been refused before.
    static std::int64_t IntegerOr(const Json& object, std::string_view name, std::int64_t fallback) {
        const auto found = object.find(name);
        return found == object.end() ? fallback : found->get<std::int64_t>();
    }

    // Goes through the rules, not through the object, so a member that no rule names, such as
    // `extras`, passes without complaint.
    void Members(const Json& object, std::span<const Rule> rules, const std::string& place) const {
        for (const Rule& rule : rules) {
            const auto found = object.find(rule.name);
            if (found == object.end()) {
                if (rule.required) Fail(Member(place, rule.name), "is missing");
                continue;
            }
            Value(*found, rule, Member(place, rule.name));
        }
    }

    // Checks an index against the size of its top-level array. That array may not have been walked
    // yet: nodes come before cameras in the document's table, though a node can name a camera. Its
    // size is enough here, as the whole walk ends before anything looks inside the elements.
    void IndexValue(const Json& value, const Rule& rule, const std::string& place) const {
        if (!value.is_number_integer()) Fail(place, "is not a whole number");
        const auto index = value.get<std::int64_t>();
        // The sign is tested before the cast, which would turn -1 into a huge number. With three
        // accessors, 0 to 2 pass and 3 fails.
        if (index < 0 || static_cast<std::uint64_t>(index) >= SizeOf(rule.target))
            Fail(place, "names {}[{}], which does not exist", rule.target, index);
    }

    // Checks one value against one rule and calls itself for arrays and, through Members(), for
    // objects. A table can name only tables declared above it, so the depth is bounded by the
    // tables, however deeply the file itself is nested.
    void Value(const Json& value, const Rule& rule, const std::string& place) const {
        if (const std::optional<Form> each = ElementForm(rule.form)) {
            if (!value.is_array()) Fail(place, "is not an array");
            // Only a `least` of 1 occurs for Objects in the tables, which is why the message can
            // say that the array is empty.
            if (rule.form == Form::Objects && value.size() < static_cast<std::size_t>(rule.least))
                Fail(place, "is empty");
            // A `rotation` with three numbers fails here, since its rule asks for four.
            if (rule.length && value.size() != rule.length) Fail(place, "does not hold {} numbers", rule.length);
            // The copy keeps the members, target and lists of the array's rule and changes only
            // the form, so `children` of form Indices checks each entry as an Index into nodes.
            // The new form is a single one, so the next call does not come back into this branch.
            Rule element = rule;
            element.form = *each;
            for (std::size_t k = 0; k < value.size(); ++k) Value(value[k], element, Element(place, k));
            return;
        }
        switch (rule.form) {
            case Form::Object:
                if (!value.is_object()) Fail(place, "is not an object");
                Members(value, rule.members, place);
                return;
            case Form::Integer:
                // A number written with a fraction or an exponent is held as floating point and
                // refused, even when its value is whole, as in 3.0.
                if (!value.is_number_integer()) Fail(place, "is not a whole number");
                // Must come before the signed reads below: an unsigned value beyond the signed
                // range would turn negative there and be reported as too small. The limit also
                // leaves ample room for the sums and products of later checks.
                if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t{1} << 53)
                    Fail(place, "is {}, far beyond what a file can hold", value.get<std::uint64_t>());
                if (value.get<std::int64_t>() < rule.least) Fail(place, "is less than {}", rule.least);
                if (!rule.values.empty() &&
                    std::ranges::find(rule.values, value.get<std::int64_t>()) == rule.values.end())
                    Fail(place, "is {}, which is none of {}", value.get<std::int64_t>(), fmt::join(rule.values, ", "));
                return;
            case Form::Number:
                if (!value.is_number()) Fail(place, "is not a number");
                return;
            case Form::Text:
                if (!value.is_string()) Fail(place, "is not a text");
                // The comparison is exact, capitals included: "opaque" is not taken for "OPAQUE".
                if (!rule.texts.empty() && std::ranges::find(rule.texts, value.get<std::string>()) == rule.texts.end())
                    Fail(place, "is \"{}\", which is none of {}", value.get<std::string>(),
                         fmt::join(rule.texts, ", "));
                return;
            case Form::Boolean:
                if (!value.is_boolean()) Fail(place, "is not true or false");
                return;
            case Form::Index:
                IndexValue(value, rule, place);
                return;
            case Form::IndexMap:
                if (!value.is_object()) Fail(place, "is not an object");
                // The key goes into the place, so a bad entry is reported as, for example,
                // "meshes[0].primitives[0].attributes.NORMAL".
                for (const auto& member : value.items()) IndexValue(member.value(), rule, Member(place, member.key()));
                return;
            // The array forms never get here, as the branch above has returned for them.
            default:
                return;
        }
    }

    // Only `extensionsRequired` can stop a file. Names in `extensionsUsed` need only be texts,
    // because a file that does not require an extension says it can be read without it.
    void Extensions() const {
        const auto required = root.find("extensionsRequired");
        if (required == root.end()) return;
        for (const Json& name : *required) {
            const auto text = name.get<std::string>();
            if (std::ranges::find(kHonouredExtensions, text) == kHonouredExtensions.end())
                Fail("", "requires the extension {}, which cannot be read here; export the model without it", text);
        }
    }

    // Settles where a buffer without a `uri` gets its bytes. Buffers that have one are passed
    // over, as their data is not part of what is checked here.
    void Buffers() const {
        const Json& buffers = Array("buffers");
        for (std::size_t k = 0; k < buffers.size(); ++k) {
            if (buffers[k].contains("uri")) continue;
            // Only the first buffer of a binary file may be its binary chunk.
            const std::string place = Element("buffers", k);
            if (k != 0 || !binary) Fail(place, "has no uri and no binary chunk to stand for it");
            const auto length = buffers[k]["byteLength"].get<std::int64_t>();
            // The chunk may be longer than the buffer, since chunks are padded: a byteLength of
            // 102 in a chunk of 104 bytes passes, one of 105 does not. The rule's minimum of 1
            // keeps the cast from changing the value.
            if (static_cast<std::uint64_t>(length) > *binary)
                Fail(Member(place, "byteLength"), "is {}, but the binary chunk holds {} bytes", length, *binary);
        }
    }

    // Makes sure that each view lies within its buffer. CheckFits() builds on this: it measures
    // elements against the view alone, so what fits in the view then fits in the buffer's declared
    // length too.
    void BufferViews() const {
        const Json& buffers = Array("buffers");
        const Json& views = Array("bufferViews");
        for (std::size_t k = 0; k < views.size(); ++k) {
            const Json& view = views[k];
            const std::string place = Element("bufferViews", k);
            const auto offset = IntegerOr(view, "byteOffset", 0);
            const auto length = view["byteLength"].get<std::int64_t>();
            const auto buffer = view["buffer"].get<std::size_t>();
            const auto bufferLength = buffers[buffer]["byteLength"].get<std::int64_t>();
            // The first test keeps the subtraction from going below zero. In a buffer of 100
            // bytes, a view from byte 90 may be 10 bytes long; with 20 it fails, as 20 > 100 - 90.
            if (offset > bufferLength || length > bufferLength - offset)
                Fail(place, "runs from byte {} for {} bytes, past the {} bytes of buffers[{}]", offset, length,
                     bufferLength, buffer);
            // 0 stands for a view without a stride, whose elements are packed, and skips the test.
            // A stride of 6 is refused and one of 252 is the largest allowed.
            if (const auto stride = IntegerOr(view, "byteStride", 0); stride && (stride > 252 || stride % 4 != 0))
                Fail(Member(place, "byteStride"), "is {}; it must be a multiple of 4 from 4 to 252", stride);
        }
    }

    /// Whether `count` elements of `elementSize` bytes, `stride` apart, from `offset` fit in the buffer view.
    void CheckFits(const std::string& place, std::size_t viewIndex, std::int64_t offset, std::int64_t count,
                   std::int64_t elementSize) const {
        const Json& view = Array("bufferViews")[viewIndex];
        const auto viewLength = view["byteLength"].get<std::int64_t>();
        const auto stride = IntegerOr(view, "byteStride", 0);
        // Without a stride the elements follow one another directly.
        const std::int64_t step = stride ? stride : elementSize;
        // A narrower stride would make neighbours overlap: a VEC3 of floats takes 12 bytes and
        // cannot stand 8 apart.
        if (stride && stride < elementSize)
            Fail(place, "has elements of {} bytes, wider than the stride {} of bufferViews[{}]", elementSize, stride,
                 viewIndex);
        // In this order nothing overflows: every figure is below the buffer's length once the one before fits.
        const bool fits = offset <= viewLength && elementSize <= viewLength - offset &&
                          (count - 1) <= (viewLength - offset - elementSize) / std::max<std::int64_t>(step, 1);
        // The last element needs only its own bytes, not a full stride. In a view of 100 bytes,
        // elements of 12 bytes from byte 4 with a stride of 16 leave (100 - 4 - 12) / 16 = 5
        // steps, so six fit: the sixth runs from byte 84 to 96, and a seventh would begin at 100.
        if (!fits)
            Fail(place, "needs {} elements of {} bytes from byte {}, more than the {} bytes of bufferViews[{}]", count,
                 elementSize, offset, viewLength, viewIndex);
    }

    // Checks type, alignment and extent of each accessor, then the same for its sparse part. Sizes
    // must be known to be nonzero before the offset is divided and before CheckFits() is called.
    void Accessors() const {
        const Json& accessors = Array("accessors");
        for (std::size_t k = 0; k < accessors.size(); ++k) {
            const Json& accessor = accessors[k];
            const std::string place = Element("accessors", k);
            const auto componentType = accessor["componentType"].get<std::int64_t>();
            const std::int64_t componentSize = ComponentSize(componentType);
            if (!componentSize)
                Fail(Member(place, "componentType"), "is {}, which is no component type", componentType);
            const std::int64_t components = ComponentCount(accessor["type"].get<std::string>());
            if (!components)
                Fail(Member(place, "type"), "is \"{}\", which is no accessor type",
                     accessor["type"].get<std::string>());
            const auto count = accessor["count"].get<std::int64_t>();
            const auto offset = IntegerOr(accessor, "byteOffset", 0);
            // Floats are 4 bytes, so an offset of 6 is refused, as 6 % 4 is 2, while 8 passes.
            if (offset % componentSize != 0)
                Fail(Member(place, "byteOffset"), "is {}, which is no multiple of the component size {}", offset,
                     componentSize);
            if (accessor.contains("bufferView")) {
                CheckFits(place, accessor["bufferView"].get<std::size_t>(), offset, count, componentSize * components);
            } else if (count > kMostZeroElements) {
                Fail(Member(place, "count"), "is {} with no buffer view to hold them; at most {} can be read", count,
                     kMostZeroElements);
            }
            // A sparse part may come with or without a buffer view underneath, so both cases above
            // go on to this point.
            if (!accessor.contains("sparse")) continue;
            const Json& sparse = accessor["sparse"];
            const std::string sparsePlace = Member(place, "sparse");
            const auto sparseCount = sparse["count"].get<std::int64_t>();
            // Sparse entries replace elements of the accessor, so there can be no more of them
            // than elements.
            if (sparseCount > count)
                Fail(Member(sparsePlace, "count"), "is more than the accessor's {} elements", count);
            const Json& indices = sparse["indices"];
            const auto indexType = indices["componentType"].get<std::int64_t>();
            // The same three unsigned types as for a primitive's indices. The check also makes
            // sure that ComponentSize() below is not 0.
            if (indexType != 5121 && indexType != 5123 && indexType != 5125)
                Fail(Member(Member(sparsePlace, "indices"), "componentType"),
                     "is {}; indices are unsigned whole numbers", indexType);
            // One index for each replaced element: 10 entries of unsigned short need 20 bytes
            // here.
            CheckFits(Member(sparsePlace, "indices"), indices["bufferView"].get<std::size_t>(),
                      IntegerOr(indices, "byteOffset", 0), sparseCount, ComponentSize(indexType));
            const Json& values = sparse["values"];
            // The values have the accessor's own element type, so 10 entries of a VEC3 of floats
            // need 10 * 12 = 120 bytes.
            CheckFits(Member(sparsePlace, "values"), values["bufferView"].get<std::size_t>(),
                      IntegerOr(values, "byteOffset", 0), sparseCount, componentSize * components);
        }
    }

    /// The accessor that `value` names must have one of `types`.
    void AccessorType(const std::string& place, const Json& value,
                      std::initializer_list<std::string_view> types) const {
        // `value` must have passed as an index into accessors, as it is used here without a test.
        // The reference avoids a copy of the text and stays valid while the document lives.
        const auto& type = Array("accessors")[value.get<std::size_t>()]["type"].get_ref<const std::string&>();
        if (std::ranges::find(types, type) == types.end())
            Fail(place, "names accessors[{}] of type {}, but needs {}", value.get<std::size_t>(), type,
                 fmt::join(types, " or "));
    }

    // Checks how each primitive uses its accessors: the element types its attributes need, the
    // kind of its indices, and a corner count that suits its drawing mode.
    void Meshes() const {
        const Json& meshes = Array("meshes");
        const Json& accessors = Array("accessors");
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const Json& primitives = meshes[m]["primitives"];
            for (std::size_t p = 0; p < primitives.size(); ++p) {
                const Json& primitive = primitives[p];
                const std::string place = Element(Member(Element("meshes", m), "primitives"), p);
                // A primitive that names no mode gets 4, the one that the triangle check at the
                // end of this loop is for.
                const auto mode = IntegerOr(primitive, "mode", 4);
                // The Integer rule has already refused negative modes, so the upper bound is
                // enough.
                if (mode > 6) Fail(Member(place, "mode"), "is {}, which is no drawing mode", mode);
                for (const auto& [name, accessor] : primitive["attributes"].items()) {
                    const std::string attributePlace = Member(Member(place, "attributes"), name);
                    if (name == "POSITION" || name == "NORMAL") AccessorType(attributePlace, accessor, {"VEC3"});
                    if (name == "TANGENT") AccessorType(attributePlace, accessor, {"VEC4"});
                    if (name.starts_with("TEXCOORD_")) AccessorType(attributePlace, accessor, {"VEC2"});
                    // Colours may come with or without alpha, hence two types.
                    if (name.starts_with("COLOR_")) AccessorType(attributePlace, accessor, {"VEC3", "VEC4"});
                }
                // The number of corners drawn: the index count when there are indices, otherwise
                // the number of positions. It stays 0 when a primitive has neither, and that
                // passes the division by 3 below.
                std::int64_t count = 0;
                if (const auto indices = primitive.find("indices"); indices != primitive.end()) {
                    const Json& accessor = accessors[indices->get<std::size_t>()];
                    AccessorType(Member(place, "indices"), *indices, {"SCALAR"});
                    const auto type = accessor["componentType"].get<std::int64_t>();
                    if (type != 5121 && type != 5123 && type != 5125)
                        Fail(Member(place, "indices"),
                             "names accessors[{}], whose components are not unsigned whole "
                             "numbers",
                             indices->get<std::size_t>());
                    // With indices, the number of positions no longer matters: a box with 24
                    // positions and 36 indices has 36 corners, which make 12 triangles.
                    count = accessor["count"].get<std::int64_t>();
                } else if (const auto positions = primitive["attributes"].find("POSITION");
                           positions != primitive["attributes"].end()) {
                    count = accessors[positions->get<std::size_t>()]["count"].get<std::int64_t>();
                }
                // Only mode 4 is held to this. Ten corners would leave one over after three
                // triangles, so they are refused.
                if (mode == 4 && count % 3 != 0)
                    Fail(place, "has {} corners, which is no whole number of triangles", count);
            }
        }
    }

    void Images() const {
        const Json& images = Array("images");
        for (std::size_t k = 0; k < images.size(); ++k) {
            const bool uri = images[k].contains("uri");
            const bool view = images[k].contains("bufferView");
            // The two flags are equal when the image has both sources or neither, and both cases
            // are refused.
            if (uri == view) Fail(Element("images", k), "needs either a uri or a bufferView");
            // An image in a buffer view has no file name to tell its format by, so the type must
            // be stated.
            if (view && !images[k].contains("mimeType")) Fail(Element("images", k), "has a bufferView but no mimeType");
        }
    }

    // Checks the one reference that the tables cannot: from a channel to a sampler of the same
    // animation.
    void Animations() const {
        const Json& animations = Array("animations");
        for (std::size_t a = 0; a < animations.size(); ++a) {
            const Json& channels = animations[a]["channels"];
            // Counted afresh for each animation, because sampler numbers start again at 0 in each.
            const std::size_t samplers = animations[a]["samplers"].size();
            for (std::size_t c = 0; c < channels.size(); ++c) {
                const auto sampler = channels[c]["sampler"].get<std::int64_t>();
                // The value is not negative, by its rule, so the cast leaves it as it is. With two
                // samplers, 0 and 1 pass and 2 fails.
                if (static_cast<std::uint64_t>(sampler) >= samplers)
                    Fail(Member(Element(Member(Element("animations", a), "channels"), c), "sampler"),
                         "names samplers[{}], which the animation does not have", sampler);
            }
        }
    }

    std::string_view file;
    const Json& root;
    // Empty when there is no binary chunk, which differs from a chunk of 0 bytes: Buffers()
    // reports the first as missing and the second as too small.
    std::optional<std::size_t> binary;
};

/// The JSON of a glTF file and, for a .glb file, the size of its binary chunk.
struct GltfParts {
    // A view into the file's bytes, not a copy, so it is valid only as long as they are.
    std::string_view json;
    std::optional<std::size_t> binarySize;  ///< Empty for a .gltf file or a .glb file without one.
};

// Reads four bytes as a number. There is no bounds check: the caller must know that `at` + 4 lies
// within the bytes.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
    std::uint32_t value;
    // Copied rather than read through a cast pointer, because the position in a text view need not
    // be aligned for a 32-bit number.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Finds the JSON in either kind of file. Without the leading "glTF" the whole text is taken as
// JSON. In a binary file the words at 4 and 8 hold version and total length, those at 12 and 16
// the length and kind of the first chunk, and the JSON begins at 20.
GltfParts SplitGltf(std::string_view path, std::string_view bytes) {
    if (!bytes.starts_with("glTF")) return {bytes, std::nullopt};
    // Makes the fixed reads below possible, the last of which takes bytes 16 to 19.
    if (bytes.size() < 20) throw Error("{}: the binary glTF file is cut short in its header.", path);
    if (Word(bytes, 4) != 2)
        throw Error("{}: the binary glTF file is of version {}; only 2 can be read.", path, Word(bytes, 4));
    const std::size_t length = std::min<std::size_t>(Word(bytes, 8), bytes.size());
    const std::size_t jsonLength = Word(bytes, 12);
    if (Word(bytes, 16) != 0x4E4F534A || jsonLength > length - 20)
        throw Error("{}: the binary glTF file does not start with a whole JSON chunk.", path);
    GltfParts parts{bytes.substr(20, jsonLength), std::nullopt};
    // With 100 bytes of JSON the next chunk starts at 120: its length stands there, its kind at
    // 124 and its data from 128.
    const std::size_t next = 20 + jsonLength;
    // Eight bytes must be left before the chunk's length and kind can be read. When there is no
    // further chunk, or it is of another kind, the size stays empty and that is no error here.
    if (next + 8 <= length && Word(bytes, next + 4) == 0x004E4942) {
        const std::size_t binaryLength = Word(bytes, next);
        // In a file of 200 bytes whose second chunk starts at 120, 200 - 120 - 8 = 72 bytes are
        // left for its data, so a stated length of 80 is refused.
        if (binaryLength > length - next - 8) throw Error("{}: the binary chunk of the glTF file is cut short.", path);
        parts.binarySize = binaryLength;
    }
    return parts;
}

}  // namespace

// Returns quietly when the file passes and throws an Error at the first problem. It reads the JSON
// and the chunk headers, not the data behind them.
void CheckGltf(std::string_view path, std::string_view bytes) {
    const GltfParts parts = SplitGltf(path, bytes);
    // The parsed document is a temporary to which the checker holds only a reference. It lives
    // until the end of this statement, so Run() has to be called within it; a checker kept in a
    // variable would need the document kept in one too.
    Checker(path, ParseJson(parts.json, path), parts.binarySize).Run();
}

}  // namespace Engine
