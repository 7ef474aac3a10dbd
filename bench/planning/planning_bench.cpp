// The planner's searches: the assignment walk against a plain recursive search over index lists that visits and
// counts the same paths, the time a stop request takes to end a walk, and the sizing and capacity figures at a
// hundred rooms and twelve items.

#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "generated_plans.h"
#include "spaceplanner/planning/assignment_search.h"
#include "spaceplanner/planning/capacity.h"
#include "spaceplanner/planning/office_sizing.h"
#include "spaceplanner/planning/space_items.h"
#include "support/comparison.h"

namespace {

using namespace Morvane::SpacePlanning;

/// Items that want more rooms than there are, all suiting most rooms: no assignment exists, so both searches walk
/// the whole tree, and their counts must agree.
std::vector<RoomNeed> Crowded(int rooms) {
    std::vector<RoomNeed> needs;
    for (int item = 0; item < 4; ++item) {
        RoomNeed need{item < 3 ? 3 : rooms, {}};
        for (int r = 0; r < rooms; ++r) need.fits.push_back((r + item) % 5 != 0);
        needs.push_back(std::move(need));
    }
    return needs;
}

struct Counts {
    std::uint64_t positive = 0, negative = 0;
};

/// Every k-subset of the candidates, by recursion over copied index lists.
void Subsets(const std::vector<int>& candidates, int k, std::size_t from, std::vector<int>& chosen,
             const std::function<void(const std::vector<int>&)>& visit) {
    if (static_cast<int>(chosen.size()) == k) {
        visit(chosen);
        return;
    }
    for (std::size_t i = from; i < candidates.size(); ++i) {
        chosen.push_back(candidates[i]);
        Subsets(candidates, k, i + 1, chosen, visit);
        chosen.pop_back();
    }
}

void PlainSearch(const std::vector<int>& available, const std::vector<RoomNeed>& needs, std::size_t at, Counts& counts) {
    if (at == needs.size()) {
        ++counts.positive;
        return;
    }
    std::vector<int> candidates;
    for (int room : available) {
        if (needs[at].fits[room]) candidates.push_back(room);
    }
    if (static_cast<int>(candidates.size()) < needs[at].count) {
        ++counts.negative;
        return;
    }
    std::vector<int> chosen;
    Subsets(candidates, needs[at].count, 0, chosen, [&](const std::vector<int>& subset) {
        std::vector<int> remaining;
        for (int room : available) {
            if (std::find(subset.begin(), subset.end(), room) == subset.end()) remaining.push_back(room);
        }
        PlainSearch(remaining, needs, at + 1, counts);
    });
}

}  // namespace

int main() {
    Engine::Log::SetPrintedLevel(Engine::Log::Level::Error);
    const int roomCount = 16;
    std::vector<int> rooms(roomCount);
    std::iota(rooms.begin(), rooms.end(), 0);
    const auto needs = Crowded(roomCount);

    Counts plain;
    const double baseline = Bench::Fastest([&] {
        plain = {};
        PlainSearch(rooms, needs, 0, plain);
        benchmark::DoNotOptimize(plain.negative);
    }, 3);
    Counts walked;
    const double walk = Bench::Fastest([&] {
        SearchPaths::Reset();
        AssignmentWalk search(rooms, needs);
        benchmark::DoNotOptimize(search.Next());
        walked = {SearchPaths::positive, SearchPaths::negative};
    }, 3);
    if (walked.positive != plain.positive || walked.negative != plain.negative) {
        std::fprintf(stderr, "the searches disagree: %llu/%llu against %llu/%llu paths\n",
                     static_cast<unsigned long long>(walked.positive), static_cast<unsigned long long>(walked.negative),
                     static_cast<unsigned long long>(plain.positive), static_cast<unsigned long long>(plain.negative));
        return 1;
    }
    Bench::Report("paths walked", static_cast<double>(walked.positive + walked.negative), "paths");
    Bench::Compare("assignment walk vs plain recursion", walk, baseline, 2);

    // A stop request during a walk of hours: how long until the worker has returned.
    double cancel = 0;
    for (int round = 0; round < 5; ++round) {
        std::stop_source stop;
        std::vector<int> many(40);
        std::iota(many.begin(), many.end(), 0);
        std::chrono::steady_clock::time_point asked;
        std::thread worker([&] {
            AssignmentWalk search(many, Crowded(40), stop.get_token());
            benchmark::DoNotOptimize(search.Next());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        asked = std::chrono::steady_clock::now();
        stop.request_stop();
        worker.join();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        cancel = round == 0 ? took : std::min(cancel, took);
    }
    Bench::Limit("time to cancel a search", cancel * 1000, 50, "ms");

    // Sizing at a hundred rooms that suit every office and open space.
    SizingInput sizing{.offices = 60, .openSpaces = 30, .headcount = 190, .allowSixPlaces = true};
    sizing.compatibleRooms = {100, 100, 100, 100, 100, 100};
    if (!SizeOffices(sizing, std::chrono::seconds(120)).IsSolved()) {
        std::fprintf(stderr, "the sizing found no answer\n");
        return 1;
    }
    const double sized = Bench::Fastest([&] { benchmark::DoNotOptimize(SizeOffices(sizing, std::chrono::seconds(120)).IsSolved()); });
    Bench::Limit("sizing, 100 rooms", sized * 1000, 50, "ms");

    // The capacity test of the count controls on a generated floor of a hundred rooms and twelve items: which
    // rooms suit each item, then the rooms left to each.
    const auto plan = Testing::GeneratePlan(7, {.columns = 15, .rows = 12, .removedWalls = 0.1f});
    plan->elementRenderFactory = [](const auto&) {};
    plan->ProcessNewLoops(Morvane::SpacePlanner::SpacePlannerScene::ComputeFindEdgeLoop2023v1(*plan));
    auto blocks = plan->GetElementList<Morvane::SpacePlanner::SpacePlannerBlock>();
    blocks.resize(std::min<std::size_t>(blocks.size(), 100));
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i]->AddTag(i % 3 == 0 ? "Jour1" : i % 3 == 1 ? "Jour2" : "Jour3+");
    Bench::Report("rooms in the capacity test", static_cast<double>(blocks.size()), "rooms");
    std::vector<VornTools::RangeFloat> ranges;
    std::vector<std::vector<TagRules>> rules;
    for (int item = 0; item < 12; ++item) {
        ranges.emplace_back(4.0f + item, 40.0f);
        rules.push_back({TagRules{TagRules::CheckMode::NeedOne, {item % 2 ? "Jour1" : "Jour2", "Jour3+"}}});
    }
    const double capacity = Bench::Fastest([&] {
        std::vector<CapacityItem> items;
        std::vector<int> tags;
        for (const auto& block : blocks) tags.push_back(block->TagCount());
        for (int item = 0; item < 12; ++item) {
            CapacityItem entry{true, 3 + item % 4, item + 1, {}};
            for (std::size_t r = 0; r < blocks.size(); ++r) {
                if (IsRoomCompatible(*blocks[r], ranges[item], rules[item])) entry.rooms.push_back(static_cast<int>(r));
            }
            items.push_back(std::move(entry));
        }
        benchmark::DoNotOptimize(AvailableCapacity(std::move(items), tags, 50));
    });
    Bench::Limit("count maxima, 100 rooms and 12 items", capacity * 1000, 10, "ms");
    return Bench::ExitStatus();
}
