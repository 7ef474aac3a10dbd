#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/text/xml.h"

namespace VornTools {

namespace Detail {
/// The two lines that a failed read logs: "Error can't deserialized object of type NAME" and the reason.
void LogUnreadable(std::string_view typeName, std::string_view reason, bool firstAsInfo);
std::string ReadAll(std::istream& stream);
}  // namespace Detail

/// Objects to XML and back, for the saved product list, the catalogue, the cache indexes and the plan files. The
/// element and attribute names come from the markers of the type's description (see engine/text/xml.h), so files
/// written elsewhere with those names read the same.
///
/// Writing passes its failures to the caller; a file is written beside its target and renamed, so a failure leaves
/// the earlier file whole. Reading catches every failure, logs it and gives none.
class XmlTools {
public:
    /// An object that a file points to by its id, written as the attribute "id". The owner of the file gives out the
    /// ids before writing and finds the objects again after reading.
    template <class T>
    struct SRef {
        static void Describe(Engine::TypeBuilder<SRef>& type) {
            type.Field("id", &SRef::id).Marked("xml", "attribute");
        }

        int id = -1;             ///< -1 for none.
        T* objectRef = nullptr;  ///< Not written.

        SRef() = default;
        explicit SRef(T* object) : objectRef(object) {}
    };

    /// The same reference holding its object: documents write it alike.
    template <class T>
    struct SharedRef {
        static void Describe(Engine::TypeBuilder<SharedRef>& type) {
            type.Field("id", &SharedRef::id).Marked("xml", "attribute");
        }

        int id = -1;
        std::shared_ptr<T> objectRef;  ///< Not written.

        SharedRef() = default;
        explicit SharedRef(std::shared_ptr<T> object) : objectRef(std::move(object)) {}
    };

    /// The same reference, not keeping its object alive.
    template <class T>
    struct WeakRef {
        static void Describe(Engine::TypeBuilder<WeakRef>& type) {
            type.Field("id", &WeakRef::id).Marked("xml", "attribute");
        }

        int id = -1;
        std::weak_ptr<T> objectRef;  ///< Not written.

        WeakRef() = default;
        explicit WeakRef(const std::shared_ptr<T>& object) : objectRef(object) {}
    };

    template <class T>
    static void Serialize(const T& data, std::ostream& writeStream) {
        writeStream << Engine::ToXml(data);
        writeStream.flush();
    }

    /// In UTF-8, replacing the file only once the whole document is written.
    template <class T>
    static void Serialize(const T& data, const std::filesystem::path& filePath) {
        Engine::WriteFileAtomically(filePath, Engine::ToXml(data));
    }

    /// The document as text, whose declaration names utf-16 as other tools write it.
    template <class T>
    static std::string Serialize(const T& data) {
        return Engine::ToXml(data, Engine::XmlDeclaration::Utf16);
    }

    template <class T>
    static std::optional<T> Deserialize(std::istream& readStream) {
        return Read<T>(Detail::ReadAll(readStream), true);
    }

    /// Throws Engine::Error when the file cannot be read: callers test for it first.
    template <class T>
    static std::optional<T> DeserializeFile(const std::filesystem::path& filePath) {
        return DeserializeString<T>(Engine::ReadFile(filePath), filePath.string());
    }

    /// `source` names the text in the reason logged, as a file or a download.
    template <class T>
    static std::optional<T> DeserializeString(std::string_view xmlString, std::string_view source = "an XML document") {
        return Read<T>(xmlString, false, source);
    }

    /// The same into an object that the caller made, for types that live behind a shared pointer. False when the
    /// text cannot be read, logged as above; the object may then hold part of the document and is to be dropped.
    template <class T>
    static bool DeserializeStringInto(std::string_view xmlString, T& data, std::string_view source = "an XML document") {
        try {
            Engine::ReadXml(xmlString, {&Engine::TypeOf<T>(), &data}, source);
            return true;
        } catch (const std::exception& failure) {
            Detail::LogUnreadable(Engine::ShortNameOf(typeid(T)), failure.what(), false);
            return false;
        }
    }

private:
    template <class T>
    static std::optional<T> Read(std::string_view text, bool firstAsInfo, std::string_view source = "an XML document") {
        try {
            return Engine::FromXml<T>(text, source);
        } catch (const std::exception& failure) {
            Detail::LogUnreadable(Engine::ShortNameOf(typeid(T)), failure.what(), firstAsInfo);
            return std::nullopt;
        }
    }
};

/// The same operations for types written as data contracts. They share the one XML mapper.
class DataContractTools {
public:
    template <class T>
    static void Serialize(const T& data, std::ostream& writeStream) {
        XmlTools::Serialize(data, writeStream);
    }
    template <class T>
    static void Serialize(const T& data, const std::filesystem::path& filePath) {
        XmlTools::Serialize(data, filePath);
    }
    template <class T>
    static std::string Serialize(const T& data) {
        return XmlTools::Serialize(data);
    }
    template <class T>
    static std::optional<T> Deserialize(std::istream& readStream) {
        return XmlTools::Deserialize<T>(readStream);
    }
    template <class T>
    static std::optional<T> DeserializeFile(const std::filesystem::path& filePath) {
        return XmlTools::DeserializeFile<T>(filePath);
    }
    template <class T>
    static std::optional<T> DeserializeString(std::string_view xmlString) {
        return XmlTools::DeserializeString<T>(xmlString);
    }
};

}  // namespace VornTools
