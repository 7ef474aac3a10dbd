/*
 * Turns the indented text form into a tree of nodes and back. Load reads a file into the calling
 * thread's pooled buffer and passes it to LoadFromString, which measures the indentation of the
 * lines and uses it to choose each node's parent. Deserialize walks such a tree and writes it as
 * text, and Write puts text on disk. The buffers sit in one process-wide pool behind a single
 * mutex, while a tree belongs to whoever loaded it.
 */
#include "foundation/scene_text/scene_text.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"

namespace EngineYAML {
namespace {

// The lock guards both lists. A buffer taken with AllocBuffer is in neither of them until
// FreeBuffer hands it in.
struct BufferPool {
    std::mutex lock;
    std::vector<ThreadBuffer::Buffer> assigned;
    std::vector<ThreadBuffer::Data> free;
};

BufferPool& Pool() {
    static BufferPool pool;
    return pool;
}

// The caller must hold pool.lock. A reused buffer still contains the bytes of its last use.
ThreadBuffer::Data AllocLocked(BufferPool& pool) {
    if (pool.free.empty()) return std::make_shared<std::vector<char>>(ThreadBuffer::kSize);
    ThreadBuffer::Data data = std::move(pool.free.back());
    pool.free.pop_back();
    return data;
}

/// "--- !u!1 &100": seven characters, the class id, a blank, "&" and the file id, at the start of a line.
const Engine::Pattern& HeaderPattern() {
    static const Engine::Pattern header(R"(^.{7}(\d+) &([^&]+))");
    return header;
}

// A lone quote passes too, being both first and last; LoadFromString relies on that to notice a
// text that continues below.
bool StartsAndEndsWithQuote(std::string_view text) {
    return !text.empty() && text.front() == '\'' && text.back() == '\'';
}

bool EndsWithQuote(std::string_view text) {
    return !text.empty() && text.back() == '\'';
}

}  // namespace

ThreadBuffer::Data ThreadBuffer::GetBuffer() {
    BufferPool& pool = Pool();
    const std::scoped_lock guard(pool.lock);
    const std::thread::id self = std::this_thread::get_id();
    for (const Buffer& buffer : pool.assigned) {
        if (buffer.id == self) return buffer.data;
    }
    pool.assigned.push_back({self, AllocLocked(pool)});
    return pool.assigned.back().data;
}

ThreadBuffer::Data ThreadBuffer::AllocBuffer() {
    BufferPool& pool = Pool();
    const std::scoped_lock guard(pool.lock);
    return AllocLocked(pool);
}

void ThreadBuffer::FreeBuffer(Data buffer) {
    if (!buffer) return;
    BufferPool& pool = Pool();
    const std::scoped_lock guard(pool.lock);
    pool.free.push_back(std::move(buffer));
}

// Call it between reads: a caller that still holds its buffer would share it with whoever takes it
// from the pool next.
void ThreadBuffer::ClearAllBuffer() {
    BufferPool& pool = Pool();
    const std::scoped_lock guard(pool.lock);
    for (Buffer& buffer : pool.assigned) pool.free.push_back(std::move(buffer.data));
    pool.assigned.clear();
}

void ThreadBuffer::DestroyAllBuffer() {
    // ClearAllBuffer takes the lock itself, and std::mutex is not recursive, so the lock is taken
    // here only afterwards.
    ClearAllBuffer();
    BufferPool& pool = Pool();
    const std::scoped_lock guard(pool.lock);
    pool.free.clear();
}

std::string YAMLClassIDReference::GetClassIDReference(std::string_view id) {
    struct Row {
        std::string_view id;
        std::string_view name;
    };
    static constexpr std::array<Row, 8> kClasses{{
        {"1", "SceneObject"},
        {"2", "Component"},
        {"3", "Behaviour"},
        {"4", "Scene"},
        {"5", "DataAsset"},
        {"6", "TextAsset"},
        {"7", "Template"},
        {"8", "ContentSource"},
    }};
    for (const Row& row : kClasses) {
        // Ids compare as text, so "01" does not match "1".
        if (row.id == id) return std::string(row.name);
    }
    return "None";
}

YAML::Node& YAML::Node::AddNode(std::string key, std::optional<std::string> val, int currentDepth,
                                std::string rootFileId, std::string classId) {
    // Climbs past every node that is indented as much or more. After a node at depth 4, a line at
    // depth 2 passes the nodes at 4 and 2 and lands under the one at 0. The root has no parent,
    // which ends the climb for top-level lines.
    Node* parent = this;
    while (currentDepth <= parent->depth && parent->Parent) parent = parent->Parent;
    auto node = std::make_unique<Node>();
    node->Name = std::move(key);
    node->Value = std::move(val);
    node->depth = currentDepth;
    node->RootFileID = std::move(rootFileId);
    node->ClassId = std::move(classId);
    node->Parent = parent;
    parent->Children.push_back(std::move(node));
    // Nodes live behind unique_ptr, so this reference and the Parent pointers stay valid when
    // Children grows.
    return *parent->Children.back();
}

YAML::Node* YAML::Node::Find(std::string_view name) {
    if (Engine::Trim(Name) == Engine::Trim(name)) return this;
    for (const auto& child : Children) {
        if (Node* found = child->Find(name)) return found;
    }
    return nullptr;
}

void YAML::Node::Find(std::string_view name, std::vector<Node*>& nodes) {
    if (Name == name) nodes.push_back(this);
    for (const auto& child : Children) child->Find(name, nodes);
}

// Returns the member list itself, which the next call rebuilds. Its pointers own nothing and last
// only as long as the nodes.
std::vector<YAML::Node*>& YAML::Node::AttributeForGenerateCode() {
    Attribute.clear();
    std::vector<Node*> named;
    for (const auto& child : Children) child->Find("m_Name", named);
    for (Node* node : named) {
        if (node->Value && !Engine::IsBlank(*node->Value)) Attribute.push_back(node);
    }
    return Attribute;
}

std::unique_ptr<YAML::Node> YAML::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(file.tellg());
    if (size == 0) return nullptr;
    if (size > ThreadBuffer::kSize) {
        throw std::invalid_argument(fmt::format("{} is {} bytes long, more than the {} bytes that a read takes.",
                                                path.string(), size, ThreadBuffer::kSize));
    }
    const ThreadBuffer::Data buffer = ThreadBuffer::GetBuffer();
    file.seekg(0);
    file.read(buffer->data(), static_cast<std::streamsize>(size));
    const auto read = static_cast<std::size_t>(file.gcount());
    file.close();
    // The view stops at the bytes just read, since an older, longer file may lie behind them. The
    // parser copies the text, so the buffer is free for the next read.
    return LoadFromString(std::string_view(buffer->data(), read));
}

std::unique_ptr<YAML::Node> YAML::LoadFromString(std::string_view content) {
    // Otherwise a line with a Windows ending would keep its "\r", and a closing quote would not be
    // its last character.
    const std::string text = Engine::ReplaceAll(content, "\r\n", "\n");
    std::vector<std::string> lines = Engine::Split(text, "\n");
    std::vector<int> depths(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t blanks = lines[i].find_first_not_of(' ');
        // A line of blanks alone is all indentation; it becomes empty here and is skipped below.
        const std::size_t count = blanks == std::string::npos ? lines[i].size() : blanks;
        depths[i] = static_cast<std::uint8_t>(count);
        lines[i].erase(0, count);
    }

    auto root = std::make_unique<Node>();
    Node* current = root.get();
    std::string classId;
    std::string fileId;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = lines[i];
        if (line.empty()) continue;

        const std::size_t colon = line.find(':');
        std::string key = line.substr(0, colon);
        // No value means no colon, and an empty value means nothing after it. WriteChildren needs
        // the difference to put the colon back.
        std::optional<std::string> value;
        if (colon != std::string::npos) value = line.substr(colon + 1);

        if (value && StartsAndEndsWithQuote(*value)) {
            if (value->size() == 1) {
                // A quoted text that runs over the next line or the next two.
                const auto next = [&](std::size_t k) -> std::string* { return k < lines.size() ? &lines[k] : nullptr; };
                std::string* first = next(i + 1);
                std::string* second = next(i + 2);
                if (first && EndsWithQuote(*first)) {
                    value = "'\n" + first->substr(0, first->size() - 1);
                    // Lines taken into the value are emptied so that the loop skips them instead
                    // of making nodes of them.
                    first->clear();
                } else if (first && second && EndsWithQuote(*second)) {
                    value = "'\n" + *first + "\n" + second->substr(0, second->size() - 1);
                    first->clear();
                    second->clear();
                } else {
                    // No closing quote within two lines: the lines below are left alone and parsed
                    // as ordinary ones.
                    value = "";
                }
            } else if (value->size() == 2) {
                Engine::Log::Error(fmt::format("YAML val.Length <= 2{} line = {} content={}", key, i, line));
                value = "";
            } else {
                value = value->substr(1, value->size() - 2);
            }
        }

        const auto header = depths[i] == 0 ? HeaderPattern().Find(line) : std::nullopt;
        // Take "--- !u!1 &100", then "SceneObject:", then "  m_Name: Cube". The header sets class
        // id 1 and file id 100, though its own node gets neither. SceneObject receives both, and
        // the exchange empties classId, so m_Name receives only the file id.
        if (header) {
            classId += header->groups[1];
            fileId = header->groups[2];
            current = &current->AddNode(std::move(key), std::move(value), depths[i], {}, {});
        } else {
            current =
                &current->AddNode(std::move(key), std::move(value), depths[i], fileId, std::exchange(classId, {}));
        }
    }
    return root;
}

std::map<std::string, YAML::Node> YAML::DeserializeValue(std::string_view value) {
    std::map<std::string, Node> members;
    // Text without an opening brace gives an empty map rather than an error.
    if (value.find('{') == std::string_view::npos) return members;
    std::string flat(value);
    std::erase(flat, '{');
    std::erase(flat, '}');
    for (const std::string& part : Engine::Split(flat, ",")) {
        const std::vector<std::string> pieces = Engine::Split(part, ":");
        if (pieces.size() < 2) throw std::invalid_argument("The member \"" + part + "\" has no colon.");
        Node node;
        node.Name = pieces[0];
        node.Value = pieces[1];
        if (!members.try_emplace(pieces[0], std::move(node)).second) {
            throw std::invalid_argument("The name \"" + pieces[0] + "\" is given twice.");
        }
    }
    return members;
}

std::string YAML::GeneralString(int n, std::string_view par) {
    std::string text;
    for (int i = 0; i < n; ++i) text += par;
    return text;
}

std::string YAML::Deserialize(const Node* node) {
    // The member is reused by every call, so it starts empty each time; the caller gets a copy.
    outPut.clear();
    if (!node) {
        Engine::Log::Warning("No Data");
        return outPut;
    }
    WriteChildren(*node);
    return outPut;
}

void YAML::WriteChildren(const Node& node) {
    for (const auto& child : node.Children) {
        // The depth counts blanks, not levels, so one blank is written for each.
        outPut += GeneralString(child->depth, " ");
        outPut += child->Name;
        if (child->Value) outPut += ":" + *child->Value;
        outPut += "\n";
        WriteChildren(*child);
    }
}

void YAML::Write(const std::filesystem::path& path, std::string_view content) {
    std::error_code ignored;
    // A file that does not exist yet is no error; trouble with the path shows when the stream is
    // checked.
    std::filesystem::remove(path, ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    // Tested after the close, because buffered bytes may fail only when flushed. A failed open
    // ends up here as well.
    if (!file) throw Engine::Error("Could not write {}.", path.string());
}

}  // namespace EngineYAML
