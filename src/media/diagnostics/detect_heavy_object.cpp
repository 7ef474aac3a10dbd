/*
 * Measures a queue of scene objects, one routine at a time. OnStart clears old state and
 * LaunchTest queues the root; TestObjectRoutine appends the object's children, hides the object,
 * samples the frame rate and stores the result. Its exits all go through HasNewTest, which drops
 * the finished entry from the front and either starts the next routine or calls SaveData. The
 * object under test stays at the front until then, and both LaunchTest and TestsLeft count on
 * that. SaveData writes the JSON file and schedules OpenDoc.
 */
#include "media/diagnostics/detect_heavy_object.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/io/folders.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "media/documents/document_behaviour.h"

// SaveData spells the JSON keys itself, so a field added here reaches the result file only when it
// is added there too.
void DetectHeavyObject::ObjectData::Describe(Engine::TypeBuilder<ObjectData>& type) {
    type.Field("name", &ObjectData::name)
        .Field("parentName", &ObjectData::parentName)
        .Field("fpsAverage", &ObjectData::fpsAverage)
        .Field("fpsMin", &ObjectData::fpsMin)
        .Field("fpsMax", &ObjectData::fpsMax);
}

void DetectHeavyObject::FpsTestData::Describe(Engine::TypeBuilder<FpsTestData>& type) {
    type.Field("objectDatas", &FpsTestData::objectDatas);
}

void DetectHeavyObject::Describe(Engine::TypeBuilder<DetectHeavyObject>& type) {
    type.Field("root", &DetectHeavyObject::root)
        .Field("fpsTestDuration", &DetectHeavyObject::fpsTestDuration)
        .Field("routineLeftLabel", &DetectHeavyObject::routineLeftLabel)
        .Field("routineLeftTerm", &DetectHeavyObject::routineLeftTerm)
        .Field("vornDocumentBehaviour", &DetectHeavyObject::vornDocumentBehaviour)
        .Property("testsLeft", &DetectHeavyObject::TestsLeft)
        .Operation("LaunchTest", &DetectHeavyObject::LaunchTest)
        .Operation("SaveData", &DetectHeavyObject::SaveData)
        .Operation("OpenDoc", &DetectHeavyObject::OpenDoc);
}

std::string DetectHeavyObject::ResultPath() {
    return Engine::Service<Engine::Folders>().temporary.string() + "/FpsTest.txt";
}

std::string DetectHeavyObject::GetParents(const Engine::SceneObject& object) {
    std::vector<const Engine::SceneObject*> parents;
    for (const Engine::SceneObject* parent = object.Parent(); parent; parent = parent->Parent())
        parents.push_back(parent);
    std::string names;
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) names += (*it)->Name() + "/";
    return names;
}

void DetectHeavyObject::OnStart() {
    Engine::Log::Info("{}", ResultPath());
    fpsTestData = {};
    routines.clear();
    LaunchTest();
}

void DetectHeavyObject::OnUpdate() {
    if (!routineLeftLabel) return;
    const std::string count = Engine::FormatNumber(routines.size(), "N0", Engine::ReadersCulture());
    const std::optional<std::string> text =
        routineLeftTerm.empty() ? std::nullopt : Engine::Service<Engine::Localisation>().Find(routineLeftTerm);
    routineLeftLabel->SetText(text ? Engine::ReplaceAll(*text, "%%NUMBER", count) : count + " left");
}

void DetectHeavyObject::LaunchTest() {
    if (!root) {
        Engine::Log::Warning("{}: there is no root to test.", Owner().Name());
        return;
    }
    routines.push_back(root);
    // A size of 1 means that the queue was empty before the push, so no test is under way. During
    // a run the root only joins the end of the queue and is reached through HasNewTest; a second
    // routine here would hide two objects at once and mix their measurements.
    if (routines.size() == 1) running = StartRoutine(TestObjectRoutine(root));
}

Engine::Routine DetectHeavyObject::TestObjectRoutine(Engine::Handle<Engine::SceneObject> object) {
    if (!object) {
        HasNewTest();
        co_return;
    }
    // Children join at the back, which gives the breadth-first order: with A and B below the root
    // and A1 below A, the queue goes root; root, A, B; A, B; A, B, A1; B, A1; A1.
    for (Engine::SceneObject* child : object->Children()) routines.emplace_back(*child);
    co_await Engine::NextFrame();
    // The object can be destroyed during the wait, so the handle is tested again before it is
    // read.
    if (!object) {
        HasNewTest();
        co_return;
    }

    ObjectData data{.name = object->Name(), .parentName = GetParents(*object)};
    // An object that was hidden before its test stays hidden after it, so that later results are not skewed.
    const bool wasActive = object->IsActive();
    object->SetActive(false);
    co_await Engine::Seconds(1);

    float elapsed = 0;
    int count = 0;
    double sum = 0;
    while (elapsed < fpsTestDuration) {
        elapsed += Engine::Time::Delta();
        const float smoothed = Engine::Time::SmoothDelta();
        // Whole frames per second: a smoothed delta of 0.016 gives 62.5, cut to 62. A delta of 0
        // counts as a sample of 0 instead of dividing by zero.
        const float sample = smoothed > 0 ? std::trunc(1 / smoothed) : 0.0f;
        ++count;
        sum += sample;
        data.fpsMax = std::max(data.fpsMax, sample);
        data.fpsMin = std::min(data.fpsMin, sample);
        co_await Engine::NextFrame();
    }
    data.fpsAverage = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    // The object may have gone while it was measured; its name and parents were copied earlier, so
    // the result is still stored.
    if (object) object->SetActive(wasActive);
    fpsTestData.objectDatas.push_back(std::move(data));
    HasNewTest();
}

void DetectHeavyObject::HasNewTest() {
    if (!routines.empty()) routines.pop_front();
    if (routines.empty()) {
        SaveData();
        return;
    }
    Engine::Log::Info("{} left", routines.size());
    running = StartRoutine(TestObjectRoutine(routines.front()));
}

// Called in the middle of a run, it writes the measurements finished so far; a later save goes to
// the same path. A failed write is logged and OpenDoc is not scheduled.
void DetectHeavyObject::SaveData() {
    Engine::Log::Info("+++++++++ SAVE DATA");
    try {
        // An explicit array makes a run without measurements write [] where a default JSON value
        // would be null.
        Engine::Json objects = Engine::Json::array();
        for (const ObjectData& data : fpsTestData.objectDatas) {
            objects.push_back({{"name", data.name},
                               {"parentName", data.parentName},
                               {"fpsAverage", data.fpsAverage},
                               {"fpsMin", data.fpsMin},
                               {"fpsMax", data.fpsMax}});
        }
        const Engine::Json file = {{"objectDatas", std::move(objects)}};
        Engine::WriteFileAtomically(ResultPath(), file.dump(4));
    } catch (const std::exception& error) {
        Engine::Log::Error("The frame-rate results cannot be written to {}: {}", ResultPath(), error.what());
        return;
    }
    CallAfter(2, [this] { OpenDoc(); });
}

void DetectHeavyObject::OpenDoc() {
    Engine::Log::Info("+++++++++ OPEN DOC");
    if (vornDocumentBehaviour) vornDocumentBehaviour->ShareDocument(ResultPath());
}

ENGINE_REGISTER(DetectHeavyObject);
