/*
 * Turns objects into XML and back by walking their type descriptions. Writing goes from a record
 * to its fields, then to their values and on to nested records, adding nodes to a pugixml tree
 * that is printed at the end. Reading goes the same way over the parsed tree, led by the fields
 * and not by the nodes, and fills the target in place. Both directions take names from the same
 * marker helpers, so that what one writes the other finds. Scalars without a text form of their
 * own here go through Json.
 */
#include "engine/text/xml.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"

namespace Engine {
namespace {

constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// Empty both for a missing marker and for one marked with an empty text. The view points at the
// marker's own text, so it must not outlive the type description.
std::string_view MarkerOf(const Markers& markers, std::string_view key) {
    const auto found = markers.find(key);
    return found == markers.end() ? std::string_view() : std::string_view(found->second);
}

// One value is looked up under "xml", so "attribute", "unwrapped" and "ignore" exclude one
// another.
bool IsMarked(const Field& field, std::string_view how) {
    return MarkerOf(field.markers, "xml") == how;
}

/// A class that has no form in documents.
bool HasNoForm(const TypeInfo& type) {
    return MarkerOf(type.markers, "xml") == "ignore";
}

std::string XmlName(const Field& field) {
    const std::string_view name = MarkerOf(field.markers, "xmlName");
    return name.empty() ? field.name : std::string(name);
}

// The caller's choice wins, then the marker, then the type's name. WriteXml and ReadXml both ask
// here, so a document written with the defaults is accepted with the defaults.
std::string RootName(const TypeInfo& type, std::string_view chosen) {
    if (!chosen.empty()) return std::string(chosen);
    const std::string_view marked = MarkerOf(type.markers, "xmlRoot");
    return marked.empty() ? type.name : std::string(marked);
}

/// The parts of the small maths values, as child elements.
struct Part {
    const char* name;
    std::size_t offset;
};

// The parts of a maths type by name and by position, counted in numbers and not in bytes; an empty
// span says that the type is none of them. `integral` is set on each call and tells whether the
// memory holds ints, as for IVec2, or floats.
std::span<const Part> PartsOf(const ValueType& type, bool& integral) {
    static constexpr Part xyzw[] = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3}};
    static constexpr Part rgba[] = {{"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
    static constexpr Part rect[] = {{"x", 0}, {"y", 1}, {"width", 2}, {"height", 3}};
    integral = type.Is<IVec2>();
    if (type.Is<Vec2>() || type.Is<IVec2>()) return std::span(xyzw, 2);
    if (type.Is<Vec3>()) return std::span(xyzw, 3);
    if (type.Is<Vec4>() || type.Is<Quat>()) return std::span(xyzw, 4);
    if (type.Is<Color>()) return rgba;
    if (type.Is<Rect>()) return rect;
    return {};
}

/// glm keeps a rotation as x, y, z, w, like the other four-part values; only where it starts may differ.
float* FloatParts(const ValueType& type, void* value) {
    if (type.Is<Quat>()) return &static_cast<Quat*>(value)->x;
    return static_cast<float*>(value);
}

// The default name of list items. A pointer gives its declared class, not that of the object it
// points to, so the items of one list share a name under which the reader can find them.
std::string ItemNameOf(const ValueType& type) {
    if (const auto* record = dynamic_cast<const RecordType*>(&type)) return record->Record().name;
    if (const auto* pointer = dynamic_cast<const PointerType*>(&type)) return pointer->Declared().name;
    if (type.Is<std::string>()) return "string";
    if (type.Is<bool>()) return "boolean";
    if (type.Is<float>()) return "float";
    if (type.Is<double>()) return "double";
    if (type.Is<int>()) return "int";
    if (type.Is<std::int64_t>()) return "long";
    if (dynamic_cast<const EnumType*>(&type)) return "value";
    return "item";
}

std::string ItemName(const Field& field, const ValueType& item) {
    const std::string_view marked = MarkerOf(field.markers, "xmlItem");
    return marked.empty() ? ItemNameOf(item) : std::string(marked);
}

// Adds a record to a tree: Record goes through the fields, Present decides whether a value gets an
// element at all, and Value fills that element, calling back into the other two for lists and
// nested records.
class Writer {
public:
    void Record(pugi::xml_node node, const TypeInfo& type, void* address) {
        for (const Field& field : type.fields) {
            // The first pass takes the attributes alone, the second the rest; a field that is not
            // stored or is marked to be ignored falls out of both.
            if (!field.IsStored() || IsMarked(field, "ignore") || !IsMarked(field, "attribute")) continue;
            const ValueType* scalar = field.type;
            void* value = field.locate(address);
            if (const auto* optional = dynamic_cast<const OptionalType*>(scalar)) {
                if (optional->Size(value) == 0) continue;  // a missing value leaves its attribute out
                scalar = &optional->Element();
                value = optional->At(value, 0);
            }
            const std::optional<std::string> text = ScalarText(*scalar, value);
            if (!text) throw Unfit(field, "an attribute");
            node.append_attribute(XmlName(field).c_str()).set_value(text->c_str());
        }
        for (const Field& field : type.fields) {
            if (!field.IsStored() || IsMarked(field, "ignore") || IsMarked(field, "attribute")) continue;
            void* value = field.locate(address);
            if (IsMarked(field, "unwrapped")) {
                const auto* list = dynamic_cast<const ListType*>(field.type);
                if (!list) throw Unfit(field, "an unwrapped list");
                for (std::size_t i = 0; i < list->Size(value); ++i) {
                    // The items become children of this record's own node, so an empty list leaves
                    // no trace in the document.
                    Present(node, XmlName(field), list->Element(), list->At(value, i), field);
                }
            } else {
                Present(node, XmlName(field), *field.type, value, field);
            }
        }
    }

private:
    /// An element for the value, unless it is an empty optional or a null pointer.
    void Present(pugi::xml_node parent, const std::string& name, const ValueType& type, void* value,
                 const Field& field) {
        // The optional is unpacked by a second call, so one that holds a pointer still passes the
        // null check below.
        if (const auto* optional = dynamic_cast<const OptionalType*>(&type)) {
            if (optional->Size(value) == 0) return;
            Present(parent, name, optional->Element(), optional->At(value, 0), field);
            return;
        }
        if (const auto* pointer = dynamic_cast<const PointerType*>(&type)) {
            const Instance pointee = pointer->Pointee(value);
            // A null item of a list gets no element either: a list of three with a null in the
            // middle is written as two.
            if (!pointee || HasNoForm(*pointee.type)) return;
            pugi::xml_node node = parent.append_child(name.c_str());
            // The type name is added before Record runs, which keeps it ahead of the attributes
            // that the object's own fields add.
            if (pointee.type != &pointer->Declared()) {
                node.append_attribute("xsi:type").set_value(pointee.type->name.c_str());
            }
            Record(node, *pointee.type, pointee.address);
            return;
        }
        // The element is made before its content is looked at, so an empty list or text still
        // leaves an empty element, which the reader tells from a missing one.
        Value(parent.append_child(name.c_str()), type, value, field);
    }

    // Tries the shapes in turn: list, record, maths value, single scalar. Maps and references
    // match none of them and end in the Error.
    void Value(pugi::xml_node node, const ValueType& type, void* value, const Field& field) {
        if (const auto* list = dynamic_cast<const ListType*>(&type)) {
            const std::string item = ItemName(field, list->Element());
            for (std::size_t i = 0; i < list->Size(value); ++i)
                Present(node, item, list->Element(), list->At(value, i), field);
        } else if (const auto* record = dynamic_cast<const RecordType*>(&type)) {
            Record(node, record->Record(), value);
        } else if (bool integral = false; !PartsOf(type, integral).empty()) {
            for (const Part& part : PartsOf(type, integral)) {
                const std::string text = integral ? std::to_string(static_cast<int*>(value)[part.offset])
                                                  : FormatExactly(FloatParts(type, value)[part.offset]);
                node.append_child(part.name).text().set(text.c_str());
            }
        } else if (const std::optional<std::string> text = ScalarText(type, value)) {
            if (!text->empty()) node.text().set(text->c_str());
        } else {
            throw Unfit(field, "XML");
        }
    }

    // Returns the error for the caller to throw. It names the field and the field's whole type,
    // even where an item inside a list was the trouble.
    static Error Unfit(const Field& field, std::string_view as) {
        return Error("The field \"{}\" holds a {}, which cannot be written as {}.", field.name, field.type->Name(), as);
    }

    /// Nothing for values that are not a single scalar.
    static std::optional<std::string> ScalarText(const ValueType& type, void* value) {
        if (const auto* enumeration = dynamic_cast<const EnumType*>(&type)) {
            return Detail::NameOf(enumeration->Enumerators(), enumeration->Get(value));
        }
        // Floats do not go by way of Json, which holds them as doubles: 0.1f would widen to
        // 0.10000000149011612 and be written with all those digits.
        if (type.Is<float>()) return FormatExactly(*static_cast<const float*>(value));
        if (type.Is<double>()) return FormatExactly(*static_cast<const double*>(value));
        if (dynamic_cast<const ListType*>(&type) || dynamic_cast<const RecordType*>(&type) ||
            dynamic_cast<const PointerType*>(&type) || dynamic_cast<const MapType*>(&type) ||
            dynamic_cast<const ReferenceType*>(&type)) {
            return std::nullopt;
        }
        // For the other types their own Write tells what they are: the kind of Json value that
        // comes out picks the text form.
        Json json;
        type.Write(ValueWriter(json), value);
        if (json.is_string()) return json.get<std::string>();
        if (json.is_boolean()) return json.get<bool>() ? "true" : "false";
        // Unsigned is asked first, since Json counts an unsigned number as an integer too:
        // 18446744073709551615 taken as a signed 64-bit number would come out as -1.
        if (json.is_number_unsigned()) return std::to_string(json.get<std::uint64_t>());
        if (json.is_number_integer()) return std::to_string(json.get<std::int64_t>());
        if (json.is_number()) return FormatExactly(json.get<double>());
        return std::nullopt;
    }
};

// Fills records from a parsed tree. It changes the target as it goes and throws at the first value
// that does not fit, so what was read before that stays in the target.
class Reader {
public:
    // Both views must outlive the reader. `text` has to hold the same bytes that were parsed,
    // since Fail counts lines with the parser's offsets.
    Reader(std::string_view text, std::string_view source, std::string kindAttribute)
        : text(text), source(source), kindAttribute(std::move(kindAttribute)) {}

    // Looks for the fields in the node, not for the nodes among the fields: the order in the
    // document does not matter, and a field without a match keeps its value.
    void Record(pugi::xml_node node, const TypeInfo& type, void* address) {
        for (const Field& field : type.fields) {
            if (!field.IsWritable() || !field.IsStored() || IsMarked(field, "ignore")) continue;
            void* value = field.locate(address);
            const std::string name = XmlName(field);
            if (IsMarked(field, "attribute")) {
                if (const pugi::xml_attribute attribute = node.attribute(name.c_str())) {
                    const ValueType* scalar = field.type;
                    if (const auto* optional = dynamic_cast<const OptionalType*>(scalar)) {
                        // The optional is given a value first, since Scalar asks the existing
                        // value for its kind and then writes over it.
                        optional->Resize(value, 1);
                        scalar = &optional->Element();
                        value = optional->At(value, 0);
                    }
                    Scalar(attribute.value(), *scalar, value, node, "the attribute " + name + " ");
                }
            } else if (IsMarked(field, "unwrapped")) {
                const auto* list = dynamic_cast<const ListType*>(field.type);
                if (!list) continue;
                std::vector<pugi::xml_node> items;
                for (pugi::xml_node item : node.children(name.c_str())) items.push_back(item);
                // No items looks the same as a list the document does not name, so the target
                // keeps what it had. A wrapped list whose element is there but empty is emptied
                // instead.
                if (items.empty()) continue;
                list->Resize(value, 0);  // fresh items, not the defaults' leftovers
                list->Resize(value, items.size());
                // Where the list holds fewer items than Resize was asked for, the rest are skipped
                // and not written past its end.
                const std::size_t count = std::min(items.size(), list->Size(value));
                for (std::size_t i = 0; i < count; ++i) Value(items[i], list->Element(), list->At(value, i), field);
            } else if (const pugi::xml_node child = node.child(name.c_str())) {
                // When a name occurs twice, the first element is the one read.
                Value(child, *field.type, value, field);
            }
        }
    }

private:
    // The counterpart of Present and Value in the Writer. An element that is there calls for a
    // value, so optionals are filled and pointers get an object before the content is read.
    void Value(pugi::xml_node node, const ValueType& type, void* value, const Field& field) {
        if (const auto* optional = dynamic_cast<const OptionalType*>(&type)) {
            optional->Resize(value, 1);
            Value(node, optional->Element(), optional->At(value, 0), field);
        } else if (const auto* list = dynamic_cast<const ListType*>(&type)) {
            const std::string itemName = ItemName(field, list->Element());
            std::vector<pugi::xml_node> items;
            for (pugi::xml_node item : node.children(itemName.c_str())) items.push_back(item);
            list->Resize(value, 0);  // fresh items, not the defaults' leftovers
            list->Resize(value, items.size());
            const std::size_t count = std::min(items.size(), list->Size(value));
            for (std::size_t i = 0; i < count; ++i) Value(items[i], list->Element(), list->At(value, i), field);
        } else if (const auto* pointer = dynamic_cast<const PointerType*>(&type)) {
            const TypeInfo* kind = &pointer->Declared();
            if (const pugi::xml_attribute named = node.attribute(kindAttribute.c_str())) {
                kind = FindType(named.value());
                // The named class must exist and derive from the declared one before anything is
                // made, since the pointer holds its object as the declared class. Fail does not
                // return, so `kind` is not null below this.
                if (!kind || !kind->IsA(pointer->Declared())) {
                    Fail(node, fmt::format("\"{}\" is no kind of {}.", named.value(), pointer->Declared().name));
                }
                if (HasNoForm(*kind)) Fail(node, fmt::format("{} has no form in documents.", kind->name));
            }
            if (!kind->create) Fail(node, fmt::format("{} is abstract: name its kind with xsi:type.", kind->name));
            // The element is read into a newly made object, so fields it leaves out have the
            // values of a fresh object and not those of the one held before.
            const Instance made = pointer->Emplace(value, kind);
            Record(node, *made.type, made.address);
        } else if (const auto* record = dynamic_cast<const RecordType*>(&type)) {
            Record(node, record->Record(), value);
        } else if (bool integral = false; !PartsOf(type, integral).empty()) {
            for (const Part& part : PartsOf(type, integral)) {
                const pugi::xml_node child = node.child(part.name);
                // A missing part stays as it was: an element with only an x of 3, read over (1,
                // 2), gives (3, 2).
                if (!child) continue;
                if (integral) {
                    const auto number = ParseInt(Trim(child.text().get()), Culture::Invariant());
                    if (!number) Fail(child, fmt::format("\"{}\" is not a whole number.", child.text().get()));
                    static_cast<int*>(value)[part.offset] = *number;
                } else {
                    FloatParts(type, value)[part.offset] = Float(child.text().get(), child);
                }
            }
        } else {
            Scalar(node.text().get(), type, value, node, "");
        }
    }

    float Float(std::string_view written, pugi::xml_node node) const {
        const auto number = ParseFloat(Trim(written), Culture::Invariant(), NumberStyle::Plain);
        if (!number) Fail(node, fmt::format("\"{}\" is not a number.", written));
        return *number;
    }

    /// `name` is empty for an element's text, or "the attribute id " for an attribute's.
    void Scalar(std::string_view written, const ValueType& type, void* value, pugi::xml_node node,
                std::string_view name) const {
        if (const auto* enumeration = dynamic_cast<const EnumType*>(&type)) {
            std::int64_t combined = 0;
            // Several names with spaces between them are combined as flags: names worth 1 and 4
            // give 5. An empty text gives 0.
            for (const std::string& piece : Split(written, " ", EmptyPieces::Drop)) {
                const auto number = Detail::ValueOf(enumeration->Enumerators(), piece);
                if (!number) Fail(node, fmt::format("{}\"{}\" is not one of its names.", name, piece));
                combined |= *number;
            }
            enumeration->Set(value, combined);
            return;
        }
        if (type.Is<float>()) {
            *static_cast<float*>(value) = Float(written, node);
            return;
        }
        if (type.Is<double>()) {
            const auto number = ParseDouble(Trim(written), Culture::Invariant(), NumberStyle::Plain);
            if (!number) Fail(node, fmt::format("{}\"{}\" is not a number.", name, written));
            *static_cast<double*>(value) = *number;
            return;
        }
        // The present value is written out to learn which kind of scalar the type takes, since the
        // document's text alone does not say: "1" may be a text, a flag or a number.
        Json current;
        type.Write(ValueWriter(current), value);
        Json read;
        if (current.is_string()) {
            // Not trimmed, unlike flags and numbers, since spaces belong to a text.
            read = std::string(written);
        } else if (current.is_boolean()) {
            const std::string_view flag = Trim(written);
            if (flag != "true" && flag != "false" && flag != "1" && flag != "0") {
                Fail(node, fmt::format("{}\"{}\" is neither true nor false.", name, written));
            }
            read = flag == "true" || flag == "1";
        } else if (current.is_number_integer()) {
            const auto number = ParseInt64(Trim(written), Culture::Invariant());
            if (!number) Fail(node, fmt::format("{}\"{}\" is not a whole number.", name, written));
            read = *number;
        } else {
            Fail(node, fmt::format("{}a {} cannot be read from XML.", name, type.Name()));
        }
        try {
            type.Read(ValueReader::Of(std::move(read), std::string(source)), value);
        } catch (const Error& unfit) {
            // The message may already begin with the source, which Fail puts in front again
            // together with the line. With the source "a.xml", "a.xml: too big" loses 5 + 2
            // characters and leaves "too big".
            std::string_view reason = unfit.what();
            if (reason.starts_with(source) && reason.substr(source.size()).starts_with(": ")) {
                reason.remove_prefix(source.size() + 2);
            }
            Fail(node, fmt::format("{}{}", name, reason));
        }
    }

    /// "plans/a.xml: line 3: Floor > sceneElements > look: "Glass" is not one of its names."
    [[noreturn]] void Fail(pugi::xml_node node, std::string_view problem) const {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
        const auto line = 1 + std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n');
        std::string path;
        // Climbs to the root, putting each name in front of the path; the document node above the
        // root is no element and ends the loop.
        for (pugi::xml_node step = node; step && step.type() == pugi::node_element; step = step.parent()) {
            path = path.empty() ? std::string(step.name()) : std::string(step.name()) + " > " + path;
        }
        throw Error("{}: line {}: {}: {}", source, line, path, problem);
    }

    std::string_view text;
    std::string_view source;
    std::string kindAttribute;  ///< "xsi:type", under whichever prefix the document gave that namespace.
};

}  // namespace

std::string WriteXml(Instance value, std::string_view rootName, XmlDeclaration declaration) {
    pugi::xml_document document;
    pugi::xml_node heading = document.append_child(pugi::node_declaration);
    heading.append_attribute("version").set_value("1.0");
    // Only this label depends on `declaration`: the bytes are saved as UTF-8 in both cases.
    heading.append_attribute("encoding").set_value(declaration == XmlDeclaration::Utf8 ? "utf-8" : "utf-16");

    pugi::xml_node root = document.append_child(RootName(*value.type, rootName).c_str());
    root.append_attribute("xmlns:xsi").set_value(kInstanceNamespace);
    root.append_attribute("xmlns:xsd").set_value(kSchemaNamespace);
    Writer().Record(root, *value.type, value.address);

    std::ostringstream out;
    // The flag keeps pugixml from adding a declaration of its own; the one made above is a node of
    // the tree and is printed with it.
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void ReadXml(std::string_view bytes, Instance target, std::string_view source, std::string_view rootName) {
    const std::string text = DecodeText(bytes);
    pugi::xml_document document;
    // The parser is told UTF-8 outright, so the encoding named in the document's declaration has
    // no effect. The whitespace option keeps a text of spaces alone when it is the only content of
    // its element; by default pugixml would drop it.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed) {
        const auto line =
            1 + std::count(text.begin(), text.begin() + std::min<std::size_t>(parsed.offset, text.size()), '\n');
        throw Error("{}: line {}: this is not XML: {}.", source, line, parsed.description());
    }
    const std::string expected = RootName(*target.type, rootName);
    const pugi::xml_node root = document.document_element();
    if (expected != root.name()) {
        throw Error("{}: the document holds a {} where a {} was expected.", source, root.name(), expected);
    }
    // A document may bind the instance namespace to a prefix of its own: with "xmlns:i" the
    // attribute looked for is "i:type". Only the root's bindings are searched, and "xsi" holds if
    // none is found.
    std::string prefix = "xsi";
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name.starts_with("xmlns:") && std::string_view(attribute.value()) == kInstanceNamespace) {
            prefix = name.substr(6);
        }
    }
    Reader(text, source, prefix + ":type").Record(root, *target.type, target.address);
}

void WriteXmlFile(const std::filesystem::path& file, Instance value, std::string_view rootName) {
    WriteFileAtomically(file, WriteXml(value, rootName, XmlDeclaration::Utf8));
}

void ReadXmlFile(const std::filesystem::path& file, Instance target, std::string_view rootName) {
    ReadXml(ReadFile(file), target, file.string(), rootName);
}

}  // namespace Engine
