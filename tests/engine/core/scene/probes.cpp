/*
 * Holds the one journal that all probes write to, and describes the test types to the engine by
 * name. Those names are what the tests' JSON uses to set fields and what designer events use to
 * call operations.
 */
#include "probes.h"

namespace Testing {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> Heard(std::string_view what) {
    std::vector<std::string> heard;
    for (const std::string& entry : Journal()) {
        // Matches the end of the entry, so "OnDisable" finds "A.OnDisable" and "B.OnDisable"
        // alike.
        if (entry.ends_with(what)) heard.push_back(entry);
    }
    return heard;
}

void Probe::Describe(Engine::TypeBuilder<Probe>& type) {
    type.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("targets", &Probe::targets)
        .Field("onFired", &Probe::onFired)
        .Field("onPlain", &Probe::onPlain)
        .Operation("Add", &Probe::Add)
        .Operation("Reset", &Probe::Reset)
        .Operation("Fire", &Probe::Fire);
}

void Probe::Note(std::string_view callback) {
    Journal().push_back(Owner().Name() + "." + std::string(callback));
    // An empty std::function would throw when called, hence the check. The reaction may destroy
    // this probe, so nothing here touches the probe after it.
    if (react) react(*this, callback);
}

void Quiet::Describe(Engine::TypeBuilder<Quiet>& type) {
    type.Field("level", &Quiet::level);
}

void Marker::Describe(Engine::TypeBuilder<Marker>& type) {
    type.Field("text", &Marker::text).Field("other", &Marker::other).ObjectKey("mark");
}

void Tally::Describe(Engine::TypeBuilder<Tally>& type) {
    type.Field("total", &Tally::total).Operation("Add", &Tally::Add);
}

void Labelled::Describe(Engine::TypeBuilder<Labelled>& type) {
    // An object that lists only a Labelled gets a Marker as well.
    type.Requires<Marker>();
}

ENGINE_REGISTER(Probe, Quiet, Marker, Tally, Labelled);

}  // namespace Testing
