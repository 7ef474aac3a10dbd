/*
 * Gives the walls of a plan their rendering types and fills the plan with models, walls, posts,
 * props and info layers for one assignment of rooms to items. Populate starts PopulateRoutine,
 * which destroys the last run's objects, puts back the wall types it had changed, lets WallTyping
 * decide the new ones and then furnishes room after room over several frames. propsList and
 * geometry record what was made, so that ClearProps can remove it after a stopped run too. Typing
 * has to come before building, since BuildEdge skips walls typed None.
 */
#include "spaceplanner/planning/space_factory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/maths/random.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "scene/customizer/asset_set_customizers.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/configurator_stats.h"
#include "spaceplanner/planning/planning_job.h"
#include "spaceplanner/planning/seeded_order.h"
#include "spaceplanner/planning/wizard_data.h"

namespace Morvane::SpacePlanning {
namespace {

using namespace SpacePlanner;
using EdgeType = SpacePlannerEdge::EdgeRenderingType;
using EdgePtr = std::shared_ptr<SpacePlannerEdge>;
using BlockPtr = std::shared_ptr<SpacePlannerBlock>;

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps the order of first appearance, which matters because the door passes of WallTyping take
// walls in list order.
template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (!Contains(list, value)) list.push_back(value);
}

bool AnyRoomHas(const std::vector<BlockPtr>& rooms, const char* tag) {
    return std::any_of(rooms.begin(), rooms.end(), [&](const BlockPtr& room) { return room->HasTag(tag); });
}

bool IsDoor(EdgeType type) {
    return type == EdgeType::TransparentWithDoor || type == EdgeType::OpaqueWithDoor;
}

// None and the types that already have a door come back unchanged.
EdgeType WithDoor(EdgeType type) {
    return type == EdgeType::Transparent ? EdgeType::TransparentWithDoor : type == EdgeType::Opaque ? EdgeType::OpaqueWithDoor : type;
}

/// The rooms with a tag, in plan order, and their walls once each.
std::vector<EdgePtr> ZoneEdges(const std::vector<BlockPtr>& rooms) {
    std::vector<EdgePtr> edges;
    for (const BlockPtr& room : rooms) {
        for (const EdgePtr& edge : room->GetEdges()) {
            if (edge) AddOnce(edges, edge);
        }
    }
    return edges;
}

// Tells the outline of a zone from its inside: a wall with one room of the tag lies on the
// outline, a wall between two such rooms lies within.
int RoomsWith(const std::vector<BlockPtr>& rooms, const std::string& tag) {
    return static_cast<int>(std::count_if(rooms.begin(), rooms.end(), [&](const BlockPtr& room) { return room->HasTag(tag); }));
}

}  // namespace

WallTyping::Result WallTyping::Apply(const SpacePlannerScene& plan, const SpaceOptimizerSettingOutput& output) const {
    Result result;
    std::vector<EdgePtr>& W = result.walls;
    // Every type change in Apply goes through here. Only the first change of a wall is recorded,
    // so the type kept is the one from before the call: a wall that goes from Opaque to None to
    // Transparent is recorded as Opaque.
    auto set = [&](const EdgePtr& edge, EdgeType type) {
        const bool known = std::any_of(result.overwritten.begin(), result.overwritten.end(),
                                       [&](const auto& entry) { return entry.first == edge; });
        if (!known) result.overwritten.emplace_back(edge, edge->edgeRenderingType);
        edge->edgeRenderingType = type;
    };
    auto walled = [](const EdgePtr& edge) {
        return !edge->IsExteriorEdge() && !AnyRoomHas(edge->GetConnectedBlocks(), "NoEdges");
    };

    for (const auto& [room, item] : output.data) {
        if (!item || !item->drawWalls) continue;
        // Walls of these rooms start again from None, and only inner walls that touch no NoEdges
        // room enter W to be typed later. The others stay None, and so unbuilt, unless a service
        // zone or a wall tag brings them in below.
        for (const EdgePtr& edge : room->GetEdges()) {
            if (!edge || Contains(W, edge)) continue;
            set(edge, EdgeType::None);
            if (walled(edge)) W.push_back(edge);
        }
    }
    const auto rooms = plan.GetElementList<SpacePlannerBlock>();
    auto zone = [&](const std::string& tag) {
        std::vector<BlockPtr> found;
        for (const BlockPtr& room : rooms) {
            if (room->HasTag(tag)) found.push_back(room);
        }
        return found;
    };
    // A zone is walled along its outline. Where two rooms of one zone adjoin, their shared wall
    // counts two rooms and is reset without being listed, while the walls around them count one. A
    // wall that an assigned room has already put in W stays listed and is typed again below.
    for (const std::string& s : serviceTagsWithWalls) {
        for (const EdgePtr& edge : ZoneEdges(zone(s))) {
            set(edge, EdgeType::None);
            if (RoomsWith(edge->GetConnectedBlocks(), s) == 1 && walled(edge)) W.push_back(edge);
        }
    }
    std::vector<EdgePtr> T;
    for (const EdgePtr& edge : plan.GetElementList<SpacePlannerEdge>()) {
        if (edge->HasTag("StructuralWall") || edge->HasTag("Door") || edge->HasTag("NoDoor")) T.push_back(edge);
    }
    // Structural walls get their type ahead of the door pass, so that a tagged door on one is
    // already there when that pass asks the neighbouring rooms for doors.
    for (const EdgePtr& edge : T) {
        if (!edge->HasTag("StructuralWall")) continue;
        const bool door = edge->HasTag("Door");
        if (AnyRoomHas(edge->GetConnectedBlocks(), "Circulation")) set(edge, door ? EdgeType::TransparentWithDoor : EdgeType::Transparent);
        else set(edge, door ? EdgeType::OpaqueWithDoor : EdgeType::Opaque);
    }
    {
        // W can hold a wall twice where two zones meet, and T can repeat walls of W; the join
        // keeps each once, those of W first. Tagged walls come in without the exterior and NoEdges
        // tests.
        std::vector<EdgePtr> joined;
        for (const EdgePtr& edge : W) AddOnce(joined, edge);
        for (const EdgePtr& edge : T) AddOnce(joined, edge);
        W = std::move(joined);
    }
    // Doors towards the circulation. A wall tagged "Door" keeps its door, where one may go.
    for (const EdgePtr& edge : W) {
        const auto connected = edge->GetConnectedBlocks();
        const bool circulation = AnyRoomHas(connected, "Circulation");
        const bool barred = edge->HasTag("NoDoor") || AnyRoomHas(connected, "NoDoor");
        const bool wide = edge->Length() >= minDoorSize;
        const EdgeType plain = circulation ? EdgeType::Transparent : EdgeType::Opaque;
        // A tagged wall gets its door whether or not it faces the circulation and whatever doors
        // its rooms have. With minDoorSize 1, a wall of length 1.2 gets one and a wall of 0.8
        // stays plain.
        if (edge->HasTag("Door")) {
            set(edge, !barred && wide ? WithDoor(plain) : plain);
            continue;
        }
        // Limits a room to one door from this rule: of two walls towards the circulation, the
        // first in W takes the door and the second finds it through HasDoor. Circulation rooms are
        // left out of the question, or a single door on a corridor would keep all other rooms
        // along it from getting theirs.
        const bool neighbourHasDoor = std::any_of(connected.begin(), connected.end(), [](const BlockPtr& room) {
            return !room->HasTag("Circulation") && room->HasDoor();
        });
        set(edge, !barred && circulation && !neighbourHasDoor && wide ? EdgeType::TransparentWithDoor : plain);
    }
    // Second chance for assigned rooms that the pass above left without a door, such as a room
    // with no wall on the circulation.
    for (const auto& [room, item] : output.data) {
        if (!item || !item->drawWalls || room->HasDoor()) continue;
        std::vector<EdgePtr> candidates;
        for (const EdgePtr& edge : room->GetEdges()) {
            if (edge && !edge->IsExteriorEdge() && !edge->HasTag("NoDoor") && !edge->HasTag("Invisible")) candidates.push_back(edge);
        }
        if (candidates.empty()) continue;
        EdgePtr chosen = candidates.front();
        for (const EdgePtr& edge : candidates) {
            const auto connected = edge->GetConnectedBlocks();
            if (std::any_of(connected.begin(), connected.end(), [](const BlockPtr& other) { return !other->HasDoor(); })) {
                chosen = edge;
                break;
            }
        }
        // A wall typed None stays that way; a door type would make BuildEdge raise a wall there.
        if (chosen->edgeRenderingType != EdgeType::None) set(chosen, EdgeType::TransparentWithDoor);
    }
    for (const std::string& s : serviceTagsWithWalls) {
        std::vector<BlockPtr> R;
        for (const BlockPtr& room : zone(s)) {
            if (!room->HasTag("NoDoor") && !room->HasTag("NoEdges")) R.push_back(room);
        }
        std::vector<EdgePtr> B;
        for (const EdgePtr& edge : ZoneEdges(R)) {
            if (!edge->IsExteriorEdge() && RoomsWith(edge->GetConnectedBlocks(), s) == 1) B.push_back(edge);
        }
        // Counts rooms that have a door, not doors, and has to be asked again after each change.
        auto doored = [&] { return static_cast<int>(std::count_if(R.begin(), R.end(), [](const BlockPtr& r) { return r->HasDoor(); })); };
        int n = doored();
        // A zone nobody can enter gets a door on the first outline wall that is built and not
        // tagged NoDoor.
        if (n == 0) {
            for (const EdgePtr& edge : B) {
                if (!edge->HasTag("NoDoor") && edge->edgeRenderingType != EdgeType::None) {
                    set(edge, EdgeType::TransparentWithDoor);
                    break;
                }
            }
            continue;
        }
        // The zone keeps at least one door, or as many as its outline has walls tagged Door, and
        // the tagged ones are not taken. With three rooms that each have one untagged outline door
        // and no tagged wall, n is 3 and m is 1, so two doors go.
        const int m = std::max<int>(1, static_cast<int>(std::count_if(B.begin(), B.end(), [](const EdgePtr& e) { return e->HasTag("Door"); })));
        while (n > m) {
            const auto door = std::find_if(B.begin(), B.end(), [](const EdgePtr& e) { return !e->HasTag("Door") && IsDoor(e->edgeRenderingType); });
            if (door == B.end()) break;
            // Each pass takes one door away, so the loop ends; one that leaves the count as it was (a room with
            // another door) hands on to the next.
            set(*door, (*door)->edgeRenderingType == EdgeType::TransparentWithDoor ? EdgeType::Transparent : EdgeType::Opaque);
            n = doored();
        }
    }
    // Runs last, so the tags settle the material whatever the passes above chose, and a door
    // survives the change: TransparentWithDoor on an OpaqueWall becomes OpaqueWithDoor. If a wall
    // has both tags, TransparentWall wins because it is tested second.
    for (const EdgePtr& edge : W) {
        EdgeType type = edge->edgeRenderingType;
        if (edge->HasTag("OpaqueWall")) type = type == EdgeType::TransparentWithDoor ? EdgeType::OpaqueWithDoor : type == EdgeType::Transparent ? EdgeType::Opaque : type;
        if (edge->HasTag("TransparentWall")) type = type == EdgeType::OpaqueWithDoor ? EdgeType::TransparentWithDoor : type == EdgeType::Opaque ? EdgeType::Transparent : type;
        if (type != edge->edgeRenderingType) set(edge, type);
    }
    return result;
}

void SpacePlannerFactory::Describe(Engine::TypeBuilder<SpacePlannerFactory>& type) {
    type.Base<Engine::Behaviour>()
        .Field("parentNode", &SpacePlannerFactory::parentNode)
        .Field("infoParentNode", &SpacePlannerFactory::infoParentNode)
        .Field("orientInBlock", &SpacePlannerFactory::orientInBlock)
        .Field("populateRate", &SpacePlannerFactory::populateRate)
        .Field("showNotification", &SpacePlannerFactory::showNotification)
        .Field("shuffleSeed", &SpacePlannerFactory::shuffleSeed)
        .Field("addWizardSeed", &SpacePlannerFactory::addWizardSeed)
        .Field("wizard", &SpacePlannerFactory::wizard)
        .Field("sceneBehaviour", &SpacePlannerFactory::sceneBehaviour)
        .Field("generator", &SpacePlannerFactory::generator)
        .Field("wallOffset", &SpacePlannerFactory::wallOffset)
        .Field("serviceTags", &SpacePlannerFactory::serviceTags)
        .Field("serviceTagSet", &SpacePlannerFactory::serviceTagSet)
        .Field("serviceTagsWithWalls", &SpacePlannerFactory::serviceTagsWithWalls)
        .Field("onFinished", &SpacePlannerFactory::onFinished)
        .Field("savedConfig", &SpacePlannerFactory::savedConfig)
        .Field("itemUpdateState", &SpacePlannerFactory::itemUpdateState)
        .Field("itemProgressLabel", &SpacePlannerFactory::itemProgressLabel)
        .Field("itemProgress", &SpacePlannerFactory::itemProgress)
        .Operation("ClearProps", &SpacePlannerFactory::ClearProps)
        .Operation("UpdateMergeList", &SpacePlannerFactory::UpdateMergeList)
        .Operation("SaveConfig", &SpacePlannerFactory::SaveConfig)
        .Operation("LoadSavedConfig", &SpacePlannerFactory::LoadSavedConfig);
}

ENGINE_REGISTER(SpacePlannerFactory);

SpacePlannerFactory::~SpacePlannerFactory() = default;

void SpacePlannerFactory::OnDisable() {
    ClearProps();
    StopPopulation();
    if (notif) notif->Hide();
    notif.reset();
}

void SpacePlannerFactory::StopPopulation() {
    if (currentRoutine.IsRunning()) {
        currentRoutine.Stop();
        if (itemUpdateState) itemUpdateState->Set(false);
    }
    currentRoutine = {};
}

void SpacePlannerFactory::Populate(SpaceOptimizerSettingOutput output) {
    // Stopped directly and not through StopPopulation, so itemUpdateState does not fall to false
    // between two runs. The output is moved into the routine, which outlives this call.
    currentRoutine.Stop();
    currentRoutine = StartRoutine(PopulateRoutine(std::move(output)));
    if (itemUpdateState) itemUpdateState->Set(true);
}

// Wall types changed in the plan are left as they are; undoing those is the work of
// RestoreWallTypes.
void SpacePlannerFactory::ClearProps() {
    for (const auto& prop : propsList) Engine::Destroy(prop);
    for (const auto& [element, object] : geometry) Engine::Destroy(object);
    propsList.clear();
    geometry.clear();
}

void SpacePlannerFactory::UpdateMergeList() {
    mergedServiceTags = MergeTags(serviceTags, serviceTagSet);
}

void SpacePlannerFactory::SaveConfig() {
    if (savedConfig && currentOutput && sceneBehaviour && sceneBehaviour->Scene()) savedConfig->Save(*currentOutput, *sceneBehaviour->Scene());
}

void SpacePlannerFactory::LoadSavedConfig() {
    StartRoutine(LoadSavedConfigRoutine());
}

Engine::Routine SpacePlannerFactory::LoadSavedConfigRoutine() {
    // With nothing saved the routine ends without populating. Otherwise it looks for the plan
    // every tenth of a second, because Create needs one.
    if (!savedConfig || savedConfig->configItems.empty()) co_return;
    while (!sceneBehaviour || !sceneBehaviour->Scene()) co_await Engine::Seconds(0.1);
    Populate(savedConfig->Create(*sceneBehaviour->Scene()));
}

void SpacePlannerFactory::RestoreWallTypes() {
    const auto plan = sceneBehaviour ? sceneBehaviour->Scene() : nullptr;
    for (const auto& [edge, type] : overwritten) {
        // Walls that have left the plan are passed over. The list is emptied in either case, so
        // the next run records afresh.
        if (plan && plan->Holds(edge.get())) edge->edgeRenderingType = type;
    }
    overwritten.clear();
}

Engine::Routine SpacePlannerFactory::InstanciateSpaceItem(Engine::SceneObject* parent, Engine::Asset<SpacePlannerItemVariable> item,
                                                          std::function<void(Engine::SceneObject*)> result) {
    if (!item) {
        result(nullptr);
        co_return;
    }
    // The -1 asks for no particular custom item, so the customizer is touched only when the item
    // wants a random one.
    co_await InstanciateCustomItem(parent, item->modelTemplate, -1, item->useRandomCustomItem, std::move(result));
}

// Makes one object, sets its custom item if asked, and hands it to result at the end. Without a
// template or parent, result gets null. If the object is destroyed during its first frame, result
// is not called at all, so a caller has to start from an empty handle to read both cases as
// nothing made.
Engine::Routine SpacePlannerFactory::InstanciateCustomItem(Engine::SceneObject* parent, Engine::Asset<Engine::Template> templateAsset,
                                                           int itemId, bool setRandom, std::function<void(Engine::SceneObject*)> result) {
    if (!templateAsset || !parent) {
        result(nullptr);
        co_return;
    }
    Engine::Handle<Engine::SceneObject> made = &Engine::Instantiate(*templateAsset, parent);
    // Tracked from now on, so that a stopped population leaves nothing behind.
    propsList.push_back(made);
    co_await Engine::NextFrame();
    if (!made) co_return;
    if (setRandom || itemId != -1) {
        Engine::Handle<Customizer::ABaseMorvaneCustomItemController> customizer = made->FindInChildren<Customizer::ABaseMorvaneCustomItemController>(Engine::Inactive::Include);
        if (customizer) {
            // The customizer can be disabled or destroyed during any wait, so this is asked in
            // each loop and again before a random value is set. Without it, a customizer that went
            // away before it was ready would hold up the whole population.
            auto usable = [&] { return customizer && customizer->IsActiveAndEnabled(); };
            while (usable() && !customizer->IsReady()) co_await Engine::NextFrame();
            if (!usable()) {
                Engine::Log::Error("[SpacePlannerFactory] The customizer of " + made->Name() + " went away before it was ready");
            } else if (setRandom) {
                Engine::Task<int> count = customizer->Count();
                while (usable() && count.IsRunning()) co_await Engine::NextFrame();
                // A failed count or an empty set gives 0 and leaves the customizer's value alone.
                const int n = count.Succeeded() ? count.Result() : 0;
                if (usable() && n > 0) customizer->SetValue(Engine::Service<Engine::Random>().Range(0, n));
            } else {
                customizer->SetValue(itemId);
            }
        }
    }
    result(made.Get());
}

void SpacePlannerFactory::BuildEdge(const EdgePtr& edge) {
    if (!edge || !generator || !parentNode) return;
    // The geometry list doubles as the record of what is built: a wall shared by two furnished
    // rooms, or by a room and a zone, comes up twice but is made once. Posts at corners where
    // walls meet are held to one in the same way.
    const bool built = std::any_of(geometry.begin(), geometry.end(), [&](const auto& entry) { return entry.first == edge; });
    if (built || edge->HasTag("Invisible") || edge->edgeRenderingType == EdgeType::None) return;
    if (Engine::SceneObject* wall = generator->CreateEdge(*parentNode, *edge)) geometry.emplace_back(edge, wall);
    for (const auto& vertex : {edge->StartVertice(), edge->EndVertice()}) {
        if (!vertex || vertex->IsFlatVertice()) continue;
        const bool known = std::any_of(geometry.begin(), geometry.end(), [&](const auto& entry) { return entry.first == vertex; });
        if (known) continue;
        if (Engine::SceneObject* post = generator->CreateVertice(*parentNode, *vertex)) geometry.emplace_back(vertex, post);
    }
}

Engine::Routine SpacePlannerFactory::PopulateRoutine(SpaceOptimizerSettingOutput output) {
    // Kept whole for SaveConfig, before rooms that have left the plan are dropped from output.
    currentOutput = output;
    ClearProps();
    UpdateMergeList();
    co_await Engine::NextFrame();

    double lastFrame = Engine::Time::Real();
    if (notif) notif->Hide();
    notif.reset();
    if (showNotification) {
        notif = PlannerNotice(Engine::Service<Engine::Localisation>().TranslateOr("Planning/FURNISHING", "Création..."),
                              InfoNotificationSingleton::NotificationType::ProgressbarNotification, true, 5);
        if (notif) notif->SetProgress(0);
    }
    Engine::Random& random = Engine::Service<Engine::Random>();
    // The generator is a shared service, so its state is copied before seeding and put back when
    // the run reaches its end.
    const Engine::Random saved = random;
    // The same seed text, company and preference give the same seed. Each draw moves the sequence
    // on, here and in InstanciateCustomItem, so adding or reordering a draw changes the choices
    // that follow it.
    std::int32_t seed = TextHash(shuffleSeed);
    if (addWizardSeed && wizard) {
        const std::string company = wizard->companyType ? wizard->companyType->Value() : std::string();
        seed = WrappingAdd(seed, WrappingAdd(TextHash(company), TextHash(Engine::FormatNumber(wizard->PrefAdjustement(), "G5"))));
    }
    random.Seed(static_cast<std::uint32_t>(seed));
    if (ConfiguratorStats* stats = ConfiguratorStats::Instance()) {
        stats->Clear("Walls");
        stats->Clear("Doors");
    }

    const auto plan = sceneBehaviour ? sceneBehaviour->Scene() : nullptr;
    // Has to come before Apply, whose result replaces the overwritten list: types still in place
    // from the last run would otherwise be recorded as the plan's own.
    RestoreWallTypes();
    // Rooms that left the plan since the search are passed over.
    std::erase_if(output.data, [&](const auto& entry) { return !plan || !plan->Holds(entry.first.get()); });
    UpdateMergeList();
    std::vector<std::string> walledZones;
    for (const std::string& tag : mergedServiceTags) {
        if (Contains(serviceTagsWithWalls, tag)) walledZones.push_back(tag);
    }
    if (plan) {
        WallTyping typing{walledZones, generator ? generator->minDoorSize : 1.0f};
        overwritten = typing.Apply(*plan, output).overwritten;
        if (wizard) {
            if (const auto* current = wizard->CurrentItem()) current->SetStyleId();
        }
        // Zone walls are built here because a service room may have no assigned item and so not
        // appear in the loop below. BuildEdge skips the walls within a zone that are typed None.
        for (const std::string& s : walledZones) {
            std::vector<BlockPtr> zone;
            for (const BlockPtr& room : plan->GetElementList<SpacePlannerBlock>()) {
                if (room->HasTag(s)) zone.push_back(room);
            }
            for (const EdgePtr& edge : ZoneEdges(zone)) BuildEdge(edge);
        }
    }

    int progress = 0;
    const int total = static_cast<int>(output.data.size());
    for (const auto& [room, assigned] : output.data) {
        // Asked again for each room, since the plan can change during the frames that pass between
        // rooms.
        if (!plan || !plan->Holds(room.get())) continue;
        Engine::Asset<SpacePlannerItemVariable> chosen = assigned;
        // An item without a template of its own stands for its collection: the first member that
        // fits the room is taken, or a random one if none fits. If only the second and third of
        // three members fit, the second is taken and no random number is drawn.
        if (assigned && !assigned->modelTemplate && !assigned->collections.empty()) {
            chosen = {};
            for (const auto& member : assigned->collections) {
                if (member && member->IsCompatibleWithBlock(*room)) {
                    chosen = member;
                    break;
                }
            }
            if (!chosen) chosen = assigned->collections[random.Range(0, static_cast<int>(assigned->collections.size()))];
        }
        Engine::Handle<Engine::SceneObject> model;
        co_await InstanciateSpaceItem(parentNode.Get(), chosen, [&](Engine::SceneObject* made) { model = made; });
        // A null item or a missing template also ends here with an empty model, so chosen can be
        // used below without a further check.
        if (!model || !plan->Holds(room.get())) continue;
        // The plan is flat: its y becomes the scene's z, and the height stays 0 unless the floor
        // raycast corrects it.
        const Engine::Vec2 centre = room->Centroid();
        Engine::Vec3 position{centre.x, 0, centre.y};
        if (generator && generator->useFloorRaycast) generator->ApplyFloorOffset(*parentNode, position);
        model->SetLocalPosition(position);
        if (orientInBlock) {
            model->SetLocalRotation(EulerOf(chosen->rotationOffset) * TurnAbout(chosen->upAxis.ToVector3(), room->NormalizedAngle() + 180));
        }
        if (chosen->drawWalls) {
            for (const EdgePtr& edge : room->GetEdges()) BuildEdge(edge);
        }
        // The walls that can carry a prop: inner, visible and without a door. A wall leaves the
        // list once drawn, so two props of one room do not share a wall.
        std::vector<EdgePtr> E;
        for (const EdgePtr& edge : room->GetEdges()) {
            if (!edge || edge->IsExteriorEdge() || edge->HasTag("Invisible")) continue;
            const EdgeType type = edge->edgeRenderingType;
            if (type == EdgeType::None || IsDoor(type)) continue;
            E.push_back(edge);
        }
        for (const auto& prop : chosen->propList) {
            // The probability is the chance to keep the prop: at 0.3, a draw of 0.5 skips it and a
            // draw of 0.2 goes on. The draw is made before the check for free walls.
            if (random.Fraction() > prop.probability) continue;
            if (E.empty()) break;
            const int drawn = random.Range(0, static_cast<int>(E.size()));
            const EdgePtr edge = E[drawn];
            E.erase(E.begin() + drawn);
            if (prop.placement != SpacePlannerItemVariable::PropItem::Placement::EdgeMiddle) continue;
            Engine::Handle<Engine::SceneObject> placed;
            co_await InstanciateCustomItem(parentNode.Get(), prop.template_, prop.itemId, prop.randomItem,
                                           [&](Engine::SceneObject* made) { placed = made; });
            if (!placed) continue;
            // Stays 0 when the prop has no spawner or no usable set item, and then no wall is too
            // short for it.
            float margin = 0;
            if (auto* spawner = placed->FindInChildren<Customizer::MorvaneCustomSceneObjectSpawnerController>(Engine::Inactive::Include)) {
                const auto* set = spawner->ItemSet();
                if (set && !set->Items.empty()) {
                    const int index = std::clamp(spawner->Value(), 0, static_cast<int>(set->Items.size()) - 1);
                    if (set->Items[index]) margin = set->Items[index]->size.x;
                }
            }
            // The wall has to offer the margin on both sides of its middle: with a margin of 0.8,
            // a wall of length 1.5 falls short of 1.6 and the prop is given up. It leaves
            // propsList as well, so ClearProps does not destroy it a second time.
            if (edge->Length() < 2 * margin) {
                std::erase(propsList, placed);
                Engine::Destroy(placed);
                continue;
            }
            const Engine::Vec2 p = edge->GetPoint(0.5f, margin, margin);
            Engine::Vec2 n = edge->Normal();
            // A negative side means that the normal points away from the room's centre, so it is
            // turned round. The prop is then shifted and faced into this room, and two rooms
            // sharing a wall get opposite directions.
            if (edge->SideOfLine(centre) < 0) n = -n;
            Engine::Vec3 at = Engine::Vec3(p.x, 0, p.y) + Engine::Vec3(n.x, 0, n.y) * wallOffset;
            if (generator && generator->useFloorRaycast) generator->ApplyFloorOffset(*parentNode, at);
            placed->SetLocalPosition(at);
            placed->SetLocalRotation(glm::quatLookAtLH(glm::normalize(Engine::Vec3(n.x, 0, n.y)), Engine::Vec3(0, 1, 0)));
        }
        ++progress;
        // Progress is shown, and an extra frame given up, only once more than populateRate of real
        // time has passed since the last time. With a rate of 0.1 and rooms that take 0.04 each,
        // that happens after the third room, at 0.12.
        if (Engine::Time::Real() - lastFrame > populateRate) {
            const float fraction = total > 0 ? static_cast<float>(progress) / static_cast<float>(total) : 1.0f;
            if (notif) notif->SetProgress(fraction);
            if (itemProgressLabel)
                itemProgressLabel->Set(std::to_string(progress) + " / " + std::to_string(total));
            if (itemProgress) itemProgress->Set(fraction);
            co_await Engine::NextFrame();
            lastFrame = Engine::Time::Real();
        }
    }

    if (generator && infoParentNode && plan) {
        // Categories keep the order in which they first appear in the output, and rooms without an
        // item share the empty name. The layers made from them go into propsList, so ClearProps
        // removes them along with the furniture.
        std::vector<std::pair<std::string, std::vector<BlockPtr>>> categories;
        for (const auto& [room, item] : output.data) {
            const std::string category = item ? item->spaceType.value : std::string();
            auto at = std::find_if(categories.begin(), categories.end(), [&](const auto& entry) { return entry.first == category; });
            if (at == categories.end()) categories.emplace_back(category, std::vector<BlockPtr>{room});
            else at->second.push_back(room);
        }
        generator->ResetInfoCategory();
        for (const auto& [category, rooms] : categories) {
            for (Engine::SceneObject* layer : generator->CreateInfoCategory(*infoParentNode, category, rooms)) propsList.emplace_back(layer);
        }
        for (Engine::SceneObject* layer : generator->CreateInfoTag(*infoParentNode, plan->GetElementList<SpacePlannerBlock>()))
            propsList.emplace_back(layer);
    }
    random = saved;
    if (notif) notif->Hide();
    notif.reset();
    onFinished.Raise();
    // The handle is emptied before itemUpdateState falls, so by the time the state reads false the
    // run no longer counts as the current one.
    currentRoutine = {};
    if (ConfiguratorStats* stats = ConfiguratorStats::Instance()) stats->SaveJson();
    if (itemUpdateState) itemUpdateState->Set(false);
}

}  // namespace Morvane::SpacePlanning
