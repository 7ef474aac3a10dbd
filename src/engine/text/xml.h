#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/types/type_builder.h"

/// XML documents made from the type descriptions, so that a class needs no XML code of its own.
///
/// Each stored field is a child element named after it, in the order of the description, the bases' fields
/// first. Markers on a field change that:
///
///   .Marked("xml", "attribute")   an attribute instead of an element; an empty optional leaves it out
///   .Marked("xml", "unwrapped")   a list whose items stand directly in the parent, each named after the field
///   .Marked("xml", "ignore")      not written, not read
///   .Marked("xmlName", "Edges")   another name for the element or attribute
///   .Marked("xmlItem", "edgeRef") the name of each item of a wrapped list; by default its type's name
///
/// Values: texts as they are; integers in decimal; booleans "true" or "false"; floats as invariant text that
/// reads back to the same value ("0.001", "10", "1E-05"); enumerations by name; vectors, rotations, colours and
/// rectangles as child elements x, y, z, w, or r, g, b, a, or x, y, width, height. An item held by a pointer
/// whose class is not the declared one carries that class's name in `xsi:type`, its first attribute. A class
/// marked `.TypeMarked("xml", "ignore")` has no form in documents: an item that points to one is left out, and a
/// document that names it is faulty.
///
/// Reading leaves a member that the document does not name as it was, so a missing element differs from an empty
/// one. Unknown elements and attributes are skipped; a value that does not fit its field is an Error that names
/// the source and the line.
namespace Engine {

/// What the declaration says. Files are UTF-8; documents held as text name utf-16 as other tools do, and readers
/// ignore the label.
enum class XmlDeclaration { Utf8, Utf16 };

/// `rootName` empty: the type's "xmlRoot" marker, or else its name. Throws Error for a field that XML cannot hold,
/// such as a reference to a scene object.
std::string WriteXml(Instance value, std::string_view rootName = {}, XmlDeclaration declaration = XmlDeclaration::Utf8);

/// Fills `target` from a document whose root is `rootName` (as for WriteXml). A byte-order mark and UTF-16 are
/// understood. Throws Error, naming `source`, for a document that is not XML, has another root, or holds a value
/// that does not fit; `target` may then be partly filled, so read into a fresh value.
void ReadXml(std::string_view text, Instance target, std::string_view source, std::string_view rootName = {});

/// The document as a file, written whole beside it and renamed: the file is either the new document or the old.
/// Throws Error.
void WriteXmlFile(const std::filesystem::path& file, Instance value, std::string_view rootName = {});
/// Throws Error, naming the file, when it cannot be read or is faulty.
void ReadXmlFile(const std::filesystem::path& file, Instance target, std::string_view rootName = {});

template <class T>
std::string ToXml(const T& value, XmlDeclaration declaration = XmlDeclaration::Utf8, std::string_view rootName = {}) {
    return WriteXml({&TypeOf<T>(), const_cast<T*>(&value)}, rootName, declaration);
}

template <class T>
T FromXml(std::string_view text, std::string_view source, std::string_view rootName = {}) {
    T value{};
    ReadXml(text, {&TypeOf<T>(), &value}, source, rootName);
    return value;
}

}  // namespace Engine
