#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/services/singleton_base.h"

/// Reading and writing the indented text form in which scenes and assets can be saved: a subset of YAML, where each
/// document starts with a header line of seven characters, the decimal class id, a blank, "&" and the file id.
namespace EngineYAML {

/// Read buffers of 5 MiB, one a thread, kept for the next read. Any thread may call it.
class ThreadBuffer {
public:
    static constexpr std::size_t kSize = 5 * 1024 * 1024;
    using Data = std::shared_ptr<std::vector<char>>;

    struct Buffer {
        std::thread::id id;
        Data data;
    };

    /// The calling thread's buffer, assigned on first use.
    static Data GetBuffer();
    /// One from the free pool, or a new one.
    static Data AllocBuffer();
    /// Puts a buffer back into the free pool; null is ignored.
    static void FreeBuffer(Data buffer);
    /// Takes every thread's buffer back into the pool.
    static void ClearAllBuffer();
    /// Lets go of every buffer.
    static void DestroyAllBuffer();
};

/// Names of the engine's own classes by the ids that documents give them.
class YAMLClassIDReference {
public:
    /// "None" for an id that is no class of the engine.
    static std::string GetClassIDReference(std::string_view id);
};

class YAML : public Common::SingletonBase<YAML> {
public:
    /// A line: the key before the first colon, the value after it.
    class Node {
    public:
        std::string ClassId;     ///< Only on the first node after a header.
        std::string RootFileID;  ///< Of the document that the node belongs to.
        std::string Name;
        std::optional<std::string> Value;  ///< What follows the colon, its leading blank kept; none without a colon.
        Node* Parent = nullptr;
        std::vector<std::unique_ptr<Node>> Children;
        int depth = 0;
        std::vector<Node*> Attribute;  ///< What AttributeForGenerateCode found last.

        /// Appends under the nearest earlier node that is less indented, and returns the new node.
        Node& AddNode(std::string key, std::optional<std::string> val, int currentDepth, std::string rootFileId,
                      std::string classId);
        /// The first node, this one first and then depth first, whose name is `name` once both are trimmed.
        Node* Find(std::string_view name);
        /// Appends every node named exactly `name`, this one first and then depth first.
        void Find(std::string_view name, std::vector<Node*>& nodes);
        /// The "m_Name" nodes below this one that have a value.
        std::vector<Node*>& AttributeForGenerateCode();
        void Parse() {}
    };

    /// The text written by the last Deserialize.
    std::string outPut;

    /// None when the file is missing or empty. A file longer than the read buffer throws std::invalid_argument.
    static std::unique_ptr<Node> Load(const std::filesystem::path& path);
    /// The root of the documents in `content`.
    static std::unique_ptr<Node> LoadFromString(std::string_view content);
    /// The members of "{a: 1, b: 2}". A member without a colon, or a name given twice, throws std::invalid_argument.
    static std::map<std::string, Node> DeserializeValue(std::string_view value);
    static std::string GeneralString(int n, std::string_view par);

    /// Writes the nodes below `node` as text, into outPut too. A missing node logs "No Data".
    std::string Deserialize(const Node* node);
    /// Replaces the file with `content`, in UTF-8. Throws Engine::Error.
    void Write(const std::filesystem::path& path, std::string_view content);

private:
    void WriteChildren(const Node& node);
};

}  // namespace EngineYAML
