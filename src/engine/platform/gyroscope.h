#pragma once

#include <memory>

#include "engine/core/event.h"
#include "engine/core/maths/vectors.h"

namespace Engine {

/// The device's attitude: `Service<Gyroscope>()`. Where the device has a gyroscope its turning rates are added up
/// each frame while it is on; elsewhere the attitude is simulated and set by whoever plays the device (a journey,
/// a test). Several views may read it at once, so it is switched on by each user and off again only when the last
/// one lets go.
class Gyroscope {
public:
    Gyroscope();
    ~Gyroscope();

    /// One more user; the first switches the sensor on.
    void Acquire();
    /// One user less; the last switches it off. Extra releases are ignored.
    void Release();
    bool IsEnabled() const { return users > 0; }
    int Users() const { return users; }

    /// How the device is held, in its own axes; the identity until it has turned.
    Quat Attitude() const { return attitude; }
    /// Plays the device: the attitude that it reports from now on.
    void SetSimulatedAttitude(Quat value) { attitude = value; }

private:
    struct Sensor;
    void Step();

    int users = 0;
    Quat attitude{1, 0, 0, 0};
    std::unique_ptr<Sensor> sensor;
    Subscription step;
};

}  // namespace Engine
