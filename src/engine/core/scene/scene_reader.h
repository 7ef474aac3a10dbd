#pragma once

#include "engine/core/scene/linker.h"
#include "engine/core/scene/template.h"

// Reads scene files, templates and single objects into dormant trees. Not part of the engine's public face.
namespace Engine {

/// Builds dormant objects from JSON and follows their references. On failure it throws Error and frees what it
/// made, so that nothing of a faulty file is left.
class SceneReader {
public:
    explicit SceneReader(Linker::Reach reach) : linker(reach) {}
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    /// The objects of a scene file: {"objects": [...]}.
    void ReadScene(const ValueReader& file);
    /// One object, as a root.
    SceneObject& ReadRoot(const ValueReader& object);
    /// Follows the references of all that was read.
    void Link();

    /// Hands the roots over: the reader no longer frees them.
    std::vector<SceneObject*> TakeRoots();
    /// How many objects have been read so far, for progress.
    int ObjectsRead() const { return objectsRead; }

    /// Reads a template file into a new template, on the main thread.
    static Asset<DataAsset> BuildTemplate(const ValueReader& file, const std::string& path);

    Linker linker;

private:
    struct Inherited {
        const Template* made = nullptr;
        std::vector<Component*> components;  ///< What the template gave, which the file may change.
    };

    SceneObject& ReadObject(const ValueReader& in, SceneObject* parent, int depth, bool isTemplateFile = false);
    void ApplyKeys(SceneObject& object, const ValueReader& in, const Inherited& inherited, int depth,
                   bool isTemplateFile);
    void ApplyKey(SceneObject& object, std::string_view key, const ValueReader& value);
    void ReadComponent(SceneObject& object, const ValueReader& in, std::vector<Component*>& inherited,
                       const TypeInfo* keyedType = nullptr);
    void ApplyParameter(SceneObject& root, const std::string& target, const ValueReader& value);
    SceneObject* FindOverridden(SceneObject& root, std::string_view key);

    std::vector<SceneObject*> roots;
    int objectsRead = 0;
};

}  // namespace Engine
