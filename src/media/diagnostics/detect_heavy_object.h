#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/label.h"

class VornDocumentBehaviour;

/// A diagnostic that finds what costs a scene most to draw: it hides each object below `root` in turn, breadth
/// first and the root first, measures the frame rate meanwhile and shows the object again as it was, then writes
/// every measurement to "FpsTest.txt" in the temporary folder and shares that file. The object whose absence
/// raises the rate most is the heaviest. It sits outside its root, which it would otherwise hide with itself.
class DetectHeavyObject : public Engine::Behaviour {
public:
    /// The measurement of one object.
    struct ObjectData {
        static void Describe(Engine::TypeBuilder<ObjectData>& type);
        std::string name;
        std::string parentName;  ///< Its ancestors' names, each followed by "/".
        float fpsAverage = 0;    ///< 0 when no frame was measured.
        float fpsMin = 100;      ///< Starts at 100, so a scene that always runs faster reports 100.
        float fpsMax = 0;
    };

    struct FpsTestData {
        static void Describe(Engine::TypeBuilder<FpsTestData>& type);
        std::vector<ObjectData> objectDatas;  ///< In the order the tests finished.
    };

    static void Describe(Engine::TypeBuilder<DetectHeavyObject>& type);

    Engine::Handle<Engine::SceneObject> root;
    float fpsTestDuration = 15;  ///< Seconds measured for each object, after a second to settle.
    Engine::Handle<Engine::Label> routineLeftLabel;
    /// Optional: the term that the label shows in the visitor's language, with "%%NUMBER" for the tests left;
    /// without one, or when no table has it, the label reads "N left".
    std::string routineLeftTerm;
    Engine::Handle<VornDocumentBehaviour> vornDocumentBehaviour;

    /// Queues the test of the root and starts it.
    void LaunchTest();
    /// A test has ended: the next starts, or the results are saved.
    void HasNewTest();
    void SaveData();
    void OpenDoc();
    /// "Scene/Building/Floor1/" for an object below Floor1; empty for one without a parent.
    static std::string GetParents(const Engine::SceneObject& object);
    static std::string ResultPath();

    const FpsTestData& Results() const { return fpsTestData; }
    /// Tests still to finish, the running one included.
    int TestsLeft() const { return static_cast<int>(routines.size()); }

private:
    void OnStart() override;
    void OnUpdate() override;
    Engine::Routine TestObjectRoutine(Engine::Handle<Engine::SceneObject> object);

    std::deque<Engine::Handle<Engine::SceneObject>> routines;
    FpsTestData fpsTestData;
    Engine::RoutineHandle running;
};
